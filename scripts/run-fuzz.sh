#!/usr/bin/env bash
# run-fuzz.sh BUILD_DIR TARGET [SECONDS]: runs one libFuzzer target over a scratch
# copy of its seed corpus, so the repository's corpus stays as committed. With
# SECONDS = 0 it only replays the corpus and fuzz/regressions/TARGET once.
# Crash and leak artefacts are kept in BUILD_DIR/fuzz-artifacts/TARGET/.
set -euo pipefail
build=$(cd "$1" && pwd) target=$2 seconds=${3:-${VEXOR_FUZZ_SECONDS:-20}}
src=$(cd "$(dirname "$0")/.." && pwd)
bin=$build/fuzz/$target
[ -x "$bin" ] || { echo "fuzz target $bin not built"; exit 1; }
artifacts=$build/fuzz-artifacts/$target
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
if [ -d "$src/fuzz/corpus/$target" ]; then cp -r "$src/fuzz/corpus/$target/." "$work/corpus/"; fi
cd "$work"
common=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
if [ "$seconds" = 0 ]; then
  inputs=("$work/corpus")
  [ -d "$src/fuzz/regressions/$target" ] && inputs+=("$src/fuzz/regressions/$target")
  exec "$bin" "${common[@]}" -runs=0 "${inputs[@]}"
fi
exec "$bin" "${common[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work/corpus"
