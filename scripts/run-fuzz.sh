#!/usr/bin/env bash
# run-fuzz.sh BUILD_DIR TARGET [SECONDS]: runs one libFuzzer target briefly over a
# scratch copy of its seed corpus, so the repository's corpus stays as committed.
set -euo pipefail
build=$(cd "$1" && pwd) target=$2 seconds=${3:-${VEXOR_FUZZ_SECONDS:-20}}
src=$(cd "$(dirname "$0")/.." && pwd)
bin=$build/fuzz/$target
[ -x "$bin" ] || { echo "fuzz target $bin not built"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
if [ -d "$src/fuzz/corpus/$target" ]; then cp -r "$src/fuzz/corpus/$target/." "$work/corpus/"; fi
cd "$work"
exec "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work/corpus"
