#!/usr/bin/env bash
# bench/check.sh [bench/ingest.sh options, e.g. --quick]
# Runs the micro-benchmarks (vexor-bench, JSON) and the end-to-end figures
# (bench/ingest.sh), prints each figure against its target with PASS or FAIL,
# and exits non-zero when one is missed. Not part of ./test.sh: the figures
# depend on the machine and on what else it runs.
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$self")/.."
build=build

cmake --build "$build" --target vexor vexor-bench vexor-ingest >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== vexor-bench (full repaint)"
xvfb-run -a -s "-screen 0 1920x1200x24" env NO_AT_BRIDGE=1 "$build/bench/vexor-bench" \
  --benchmark_filter='display_full_repaint_1920x1080/1000000' --benchmark_repetitions=5 \
  --benchmark_format=json > "$tmp/bench.json"
# The median repetition in milliseconds.
repaint_ms=$(python3 - "$tmp/bench.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
medians = [b for b in runs if b.get("aggregate_name") == "median"] or runs
b = medians[0]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
print(b["real_time"] * scale)
PY
)

echo "== vexor-bench (find in the scrollback)"
xvfb-run -a -s "-screen 0 1920x1200x24" env NO_AT_BRIDGE=1 "$build/bench/vexor-bench" \
  --benchmark_filter='display_find_(next|count)_1m_lines' --benchmark_repetitions=5 \
  --benchmark_format=json > "$tmp/find.json"
# The median of each find figure in milliseconds, as "name value" lines.
python3 - "$tmp/find.json" > "$tmp/find_figures" <<'PY'
import json, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        print(b["run_name"].split("/")[0], b["real_time"] * scale[b["time_unit"]])
PY
find_ms() { awk -v k="$1" '$1 == k { print $2 }' "$tmp/find_figures"; }
echo "== vexor-bench (journal against ingest)"
"$build/bench/vexor-bench" --benchmark_filter='display_ingest_20mb|journal_' \
  --benchmark_repetitions=5 --benchmark_format=json > "$tmp/journal.json"
# The median repetition of each case in milliseconds, as NAME VALUE lines.
python3 - "$tmp/journal.json" > "$tmp/journal" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
for b in runs:
    if b.get("aggregate_name") == "median":
        name = b["run_name"].split("/")[0]
        print(name, b["real_time"] * scale[b["time_unit"]])
        if "bytes_per_second" in b:
            print(name + "_mb_s", b["bytes_per_second"] / 1e6)
PY
journal_figure() { awk -v k="$1" '$1 == k { print $2 }' "$tmp/journal"; }
ingest_ms=$(journal_figure display_ingest_20mb)
display_ingest_mb_s=$(journal_figure display_ingest_20mb_mb_s)
journal_write_share=$(awk -v a="$(journal_figure journal_write_20mb)" -v b="$ingest_ms" \
  'BEGIN { if (b > 0) print 100 * a / b }')
journal_replay_ratio=$(awk -v a="$(journal_figure journal_replay_instant_20mb)" -v b="$ingest_ms" \
  'BEGIN { if (b > 0) print a / b }')

echo "== bench/ingest.sh $*"
bench/ingest.sh --build "$build" --out "$tmp/figures" "$@"
figure() { awk -v k="$1" '$1 == k { print $2 }' "$tmp/figures"; }

failed=0
# check NAME VALUE OP LIMIT UNIT
check() {
  local verdict=PASS
  if [ -z "$2" ] || ! awk -v v="$2" -v l="$4" -v op="$3" \
      'BEGIN { exit !((op == "<=" && v <= l) || (op == ">=" && v >= l)) }'; then
    verdict=FAIL failed=1
  fi
  printf '%-46s %10s %-5s (target %s %s)  %s\n' "$1" "$(printf '%.3g' "${2:-0}")" "$5" "$3" "$4" \
    "$verdict"
}
echo "== figures against targets"
check "ingest, net of start-up" "$(figure ingest_net_mb_s)" ">=" 120 "MB/s"
if [ -n "$(figure ingest_net_huge_mb_s)" ]; then
  check "100 MB ingest net / display_ingest_20mb" \
    "$(awk -v a="$(figure ingest_net_huge_mb_s)" -v b="$display_ingest_mb_s" \
      'BEGIN { if (b > 0) print a / b }')" ">=" 0.8 "x"
fi
check "RSS growth per transcript byte" "$(figure rss_growth_b_per_b)" "<=" 1.3 "B/B"
check "RSS of an idle client" "$(figure idle_rss_mb)" "<=" 60 "MB"
check "idle RSS over the bare frame's" "$(figure idle_rss_over_bare_mb)" "<=" 10 "MB"
check "start-up to a connected, painted window" "$(figure startup_s)" "<=" 0.3 "s"
check "start-up over the bare frame's first paint" "$(figure startup_over_bare_s)" "<=" 0.03 "s"
check "idle processor share" "$(figure idle_cpu_percent)" "<=" 0.5 "%"
check "full repaint 1920x1080, 1,000,000 lines" "$repaint_ms" "<=" 5 "ms"
check "find the next match, 1,000,000 lines" "$(find_ms display_find_next_1m_lines)" "<=" 20 "ms"
check "count every match, 1,000,000 lines" "$(find_ms display_find_count_1m_lines)" "<=" 200 "ms"
check "journal recording, share of display ingest" "$journal_write_share" "<=" 5 "%"
check "journal replay at instant speed / ingest" "$journal_replay_ratio" "<=" 2 "x"
if [ -n "$(figure flood_typed_line_worst_ms)" ]; then
  check "typed line reaches the server during a flood" "$(figure flood_typed_line_worst_ms)" \
    "<=" 100 "ms"
fi
if [ -n "$(figure flood_key_echo_worst_ms)" ]; then
  check "typed key drawn in the command line, flood" "$(figure flood_key_echo_worst_ms)" \
    "<=" 100 "ms"
  check "typed key drawn, flood, p95, bridge on" "$(figure flood_key_echo_p95_ms)" "<=" 16 "ms"
fi
echo "== also: ingest with start-up $(figure ingest_total_mb_s) MB/s," \
  "peak RSS $(figure peak_rss_mb) MB ($(figure peak_rss_huge_mb) MB on the huge transcript)," \
  "bare frame: first paint $(figure bare_startup_s) s, idle RSS $(figure bare_idle_rss_mb) MB," \
  "display_ingest_20mb $display_ingest_mb_s MB/s"
if [ -n "$(figure flood_key_echo_worst_ms)" ]; then
  echo "== also: typed key drawn, flood median $(figure flood_key_echo_median_ms) ms," \
    "quiet worst $(figure quiet_key_echo_worst_ms) ms, median $(figure quiet_key_echo_median_ms) ms"
fi
exit $failed
