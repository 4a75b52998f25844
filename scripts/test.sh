#!/usr/bin/env bash
# Installs what is missing, then builds and tests the program twice:
#  1. the normal build (gcc, RelWithDebInfo, warnings in src/ are errors), its
#     tests, and an installed copy that must start and find its data;
#  2. a clang build with AddressSanitizer and UndefinedBehaviorSanitizer
#     (dynamic-type checks included), precompiled headers off so that a
#     missing include fails, with the fuzz targets: its tests, then a bounded
#     run of every fuzz target.
# Any failure stops the script; the last line counts the tests of both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
# ccache (when installed) shares its objects between clones in other folders.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export XDG_RUNTIME_DIR="$(mktemp -d)"; chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)
fuzz_runs=${SW_FUZZ_RUNS:-20000}
start=$SECONDS
stamp() { echo "   ($(( SECONDS - start )) s since the start)"; }

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSW_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
stamp
ctest --test-dir build --output-on-failure -j "$jobs" | tee build/ctest-summary.txt
stamp

echo "== installed program"
bash scripts/smoke_install.sh build
stamp

echo "== sanitizer build (clang, ASan + UBSan, no precompiled headers, fuzz targets)"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSW_SANITIZE=ON -DSW_FUZZ=ON -DSW_WERROR=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
cmake --build build-asan -j "$jobs"
stamp
ctest --test-dir build-asan --output-on-failure -j "$jobs" | tee build-asan/ctest-summary.txt
stamp

if ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  echo "== fuzz targets (${fuzz_runs} runs each)"
  for f in fuzz/fuzz_*.cpp; do
    n=$(basename "$f" .cpp)
    corpus="fuzz/corpus/$n"; mkdir -p "build-asan/corpus-$n"
    ./build-asan/fuzz/"$n" -runs="$fuzz_runs" -seed=1 -rss_limit_mb=2048 "build-asan/corpus-$n" \
      $( [ -d "$corpus" ] && echo "$corpus" )
  done
  stamp
fi

# One closing line for both test runs (ctest stops the script above on any failure).
total=0
for f in build/ctest-summary.txt build-asan/ctest-summary.txt; do
  n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$f" | tail -n 1)
  total=$((total + ${n:-0}))
done
echo "ctest: ${total} passed, 0 failed"
