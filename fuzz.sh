#!/usr/bin/env bash
# ./fuzz.sh [SECONDS]: builds every libFuzzer target with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for SECONDS (default 600). Findings
# land in build-fuzz/fuzz-artifacts/<target>/; copy one into
# fuzz/regressions/<target>/ to keep it as a permanent case.
set -uo pipefail
cd "$(dirname "$0")"
seconds=${1:-600}
scripts/install-deps.sh || { echo "dependency install failed"; exit 1; }
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVEXOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build build-fuzz --target fuzz_all -j"$(nproc)" || exit 1
failed=()
for src in fuzz/*.cpp; do
  target=$(basename "$src" .cpp)
  echo "== $target ($seconds s)"
  start=$(date +%s)
  if scripts/run-fuzz.sh build-fuzz "$target" "$seconds" > "build-fuzz/$target.log" 2>&1; then
    result=ok
  else
    result=FAILED; failed+=("$target")
  fi
  echo "   $result in $(( $(date +%s) - start )) s: $(grep -E '^(#[0-9]+|stat::number_of_executed_units)' "build-fuzz/$target.log" | tail -1)"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (see build-fuzz/<target>.log and build-fuzz/fuzz-artifacts/)"
  exit 1
fi
echo "all fuzz targets ran clean"
