#!/usr/bin/env bash
# ./test.sh [--sanitize] [--no-fuzz] [extra ctest arguments]
# Installs what is missing, builds, and runs every test headless under Xvfb,
# with APPDATA, HOME and TMPDIR in a fresh temporary folder.
set -uo pipefail
cd "$(dirname "$0")"
src=$(pwd)

sanitize=0 fuzz=1 ctest_args=()
for a in "$@"; do
  case "$a" in
    --sanitize) sanitize=1 ;;
    --no-fuzz) fuzz=0 ;;
    *) ctest_args+=("$a") ;;
  esac
done

scripts/install-deps.sh || { echo "dependency install failed"; exit 1; }
jobs=$(nproc)

build=build cmake_args=()
# A compiler cache makes a rebuild of unchanged sources nearly free; paths are
# taken relative to the tree, so another clone of it hits the same cache.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$src
  cmake_args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ $sanitize -eq 1 ]; then
  build=build-san; cmake_args+=(-DVEXOR_SANITIZE=ON)
  [ $fuzz -eq 1 ] && echo "== --sanitize: the fuzz targets are skipped (./fuzz.sh runs them)"
  fuzz=0
elif [ $fuzz -eq 0 ]; then
  echo "== --no-fuzz: the fuzz targets are skipped"
fi

fuzz_dir=""
if [ $fuzz -eq 1 ] && ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ missing after the dependency install: the fuzz targets cannot be built"; exit 1
fi
if [ $fuzz -eq 1 ] && [ -n "$(ls fuzz/*.cpp 2>/dev/null)" ]; then
  echo "== building fuzz targets (clang)"
  if cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DVEXOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" >/dev/null &&
     cmake --build build-fuzz --target fuzz_all -j"$jobs"; then
    fuzz_dir=$src/build-fuzz
  else
    echo "fuzz build failed"; exit 1
  fi
fi

echo "== building ($build)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXOR_FUZZ_BUILD_DIR="$fuzz_dir" \
  "${cmake_args[@]}" >/dev/null || exit 1
cmake --build "$build" -j"$jobs" || exit 1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/appdata" "$tmp/home" "$tmp/tmp"
export APPDATA=$tmp/appdata HOME=$tmp/home TMPDIR=$tmp/tmp NO_AT_BRIDGE=1
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
. scripts/pin-fonts.sh
pin_fonts "$tmp"
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1

echo "== testing"
xvfb-run -a -s "-screen 0 1920x1200x24" \
  ctest --test-dir "$build" --output-on-failure -j"$jobs" "${ctest_args[@]}"
