#!/usr/bin/env bash
# bench/ingest.sh [--runs N] [--idle SECONDS] [--bytes N] [--huge N] [--flood BYTES]
#                 [--tries N] [--quick] [--build DIR] [--client PATH] [--out FILE]
# End-to-end figures of the real client under its own Xvfb: the benchmark
# transcript (seeded, see the README) is served over TLS on loopback by
# vexor-ingest, which starts the client with fresh user folders and times it.
# Each figure is the median of N runs; MB are 10^6 bytes.
#   start-up: process start until a 2 KB transcript is decoded and painted
#             (also as the client's processor time, steadier on a busy machine)
#   floor:    the same run's bare toolkit frame (vexor-bare-frame: menu bar,
#             drawn panel, text control) from exec to its first paint, and
#             its RSS after --idle seconds; start-up and idle RSS over it
#   ingest:   the same for the big transcript (--bytes) and the huge one
#             (--huge, where start-up's noise is small), with and without
#             start-up
#   memory:   peak RSS (VmHWM) of the big run, RSS of an idle client after the
#             small one, RSS growth per transcript byte between the two
#   idle:     processor share of the connected, quiet client over --idle seconds
#   flood:    during a --flood of text (at least that much, until every try is
#             done), the worst time from typing a line (XTest key presses) until
#             it reaches the server, over --tries lines; and the worst and
#             median time from typing a 'W' (XTest) until its glyph is drawn
#             in the command line (screen read back), over --tries keys,
#             also for the quiet client before the flood; the flood runs
#             with the accessibility bridge on, over a bus of its own
# --client measures another build of the client (e.g. an older one).
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$self")/.."

runs=5 idle=60 bytes=20000000 huge=100000000 flood=100000000 tries=20 build=build out="" client=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    --idle) idle=$2; shift ;;
    --bytes) bytes=$2; shift ;;
    --huge) huge=$2; shift ;;
    --flood) flood=$2; shift ;;
    --tries) tries=$2; shift ;;
    --build) build=$2; shift ;;
    --out) out=$(readlink -m "$2"); shift ;;
    --client) client=$(readlink -m "$2"); shift ;;
    --quick) runs=3 idle=5 ;;
    *) sed -n '2,22p' "$self"; exit 2 ;;
  esac
  shift
done

if [ -z "${VEXOR_INGEST_IN_XVFB:-}" ]; then
  cmake --build "$build" --target vexor vexor-ingest vexor-bare-frame >/dev/null
  export VEXOR_INGEST_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$self" --runs "$runs" --idle "$idle" \
    --bytes "$bytes" --huge "$huge" --flood "$flood" --tries "$tries" --build "$build" ${out:+--out "$out"} ${client:+--client "$client"}
fi

[ -n "$client" ] || client=$(pwd)/$build/vexor
ingest=$(pwd)/$build/bench/vexor-ingest
bare=$(pwd)/$build/bench/vexor-bare-frame
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp NO_AT_BRIDGE=1
. scripts/pin-fonts.sh
pin_fonts "$tmp"

# value KEY FILE: the figure KEY of one run's output.
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
# median KEY FILES...: the median of KEY over the runs.
median() {
  local key=$1; shift
  for f in "$@"; do value "$key" "$f"; done | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# A first client start warms the font cache and the page cache for all runs.
"$ingest" --client "$client" --bytes 2048 >/dev/null

"$ingest" --bare "$bare" >/dev/null

small=() big=() huge_runs=() bare_runs=()
for i in $(seq "$runs"); do
  "$ingest" --bare "$bare" --idle "$idle" > "$tmp/bare$i"
  bare_runs+=("$tmp/bare$i")
  "$ingest" --client "$client" --bytes 2048 --idle "$idle" > "$tmp/small$i"
  small+=("$tmp/small$i")
  "$ingest" --client "$client" --bytes "$bytes" > "$tmp/big$i"
  big+=("$tmp/big$i")
  if [ "$huge" -gt 0 ]; then
    "$ingest" --client "$client" --bytes "$huge" > "$tmp/huge$i"
    huge_runs+=("$tmp/huge$i")
  fi
  echo "run $i: bare frame $(value painted_s "$tmp/bare$i") s, start-up $(value shown_s "$tmp/small$i") s," \
    "$bytes bytes in $(value shown_s "$tmp/big$i") s" \
    "${huge_runs:+, $huge bytes in $(value shown_s "$tmp/huge$i") s}" >&2
done

small_bytes=$(median bytes "${small[@]}")
big_bytes=$(median bytes "${big[@]}")
startup=$(median shown_s "${small[@]}")
connect=$(median connect_s "${small[@]}")
big_s=$(median shown_s "${big[@]}")
{
  bare_startup=$(median painted_s "${bare_runs[@]}")
  echo "startup_s $startup"
  echo "bare_startup_s $bare_startup"
  awk -v a="$startup" -v b="$bare_startup" 'BEGIN { printf "startup_over_bare_s %.3f\n", a - b }'
  echo "connect_s $connect"
  echo "startup_cpu_s $(median shown_cpu_s "${small[@]}")"
  awk -v b="$big_bytes" -v t="$big_s" 'BEGIN { printf "ingest_total_mb_s %.2f\n", b / 1e6 / t }'
  awk -v b="$big_bytes" -v s="$small_bytes" -v t="$big_s" -v t0="$startup" \
    'BEGIN { printf "ingest_net_mb_s %.2f\n", (b - s) / 1e6 / (t - t0) }'
  if [ "$huge" -gt 0 ]; then
    awk -v b="$(median bytes "${huge_runs[@]}")" -v s="$small_bytes" \
      -v t="$(median shown_s "${huge_runs[@]}")" -v t0="$startup" \
      'BEGIN { printf "ingest_net_huge_mb_s %.2f\n", (b - s) / 1e6 / (t - t0) }'
    awk -v k="$(median peak_rss_kb "${huge_runs[@]}")" 'BEGIN { printf "peak_rss_huge_mb %.1f\n", k / 1024 }'
  fi
  awk -v b="$big_bytes" -v s="$small_bytes" -v t="$(median shown_cpu_s "${big[@]}")" \
    -v t0="$(median shown_cpu_s "${small[@]}")" \
    'BEGIN { printf "ingest_net_mb_per_cpu_s %.2f\n", (b - s) / 1e6 / (t - t0) }'
  awk -v k="$(median peak_rss_kb "${big[@]}")" 'BEGIN { printf "peak_rss_mb %.1f\n", k / 1024 }'
  idle_key=idle_rss_kb; [ "$idle" = 0 ] && idle_key=rss_kb
  awk -v k="$(median $idle_key "${small[@]}")" 'BEGIN { printf "idle_rss_mb %.1f\n", k / 1024 }'
  awk -v k="$(median $idle_key "${bare_runs[@]}")" 'BEGIN { printf "bare_idle_rss_mb %.1f\n", k / 1024 }'
  awk -v k="$(median $idle_key "${small[@]}")" -v b="$(median $idle_key "${bare_runs[@]}")" \
    'BEGIN { printf "idle_rss_over_bare_mb %.1f\n", (k - b) / 1024 }'
  awk -v a="$(median rss_kb "${big[@]}")" -v z="$(median rss_kb "${small[@]}")" \
    -v b="$big_bytes" -v s="$small_bytes" \
    'BEGIN { printf "rss_growth_b_per_b %.2f\n", (a - z) * 1024 / (b - s) }'
  [ "$idle" = 0 ] || echo "idle_cpu_percent $(median idle_cpu_percent "${small[@]}")"
  if [ "$flood" -gt 0 ]; then
    # The bridge on, as a player's desktop has it, over a bus of this run's.
    dbus-run-session -- sh -c '/usr/libexec/at-spi-bus-launcher --launch-immediately &
      exec "$@"' sh "$ingest" --client "$client" --bridge --flood "$flood" --tries "$tries" \
      > "$tmp/flood" || echo "flood run incomplete" >&2
    echo "flood_typed_line_worst_ms $(value flood_typed_line_worst_ms "$tmp/flood")"
    echo "quiet_typed_line_worst_ms $(value quiet_typed_line_worst_ms "$tmp/flood")"
    for key in flood_key_echo_p95_ms flood_key_echo_worst_ms flood_key_echo_median_ms quiet_key_echo_worst_ms \
      quiet_key_echo_median_ms; do
      echo "$key $(value $key "$tmp/flood")"
    done
  fi
} > "$tmp/figures"
echo "runs $runs, idle $idle s, transcripts $big_bytes and $huge bytes, flood $flood bytes x $tries lines"
cat "$tmp/figures"
[ -n "$out" ] && cp "$tmp/figures" "$out"
exit 0
