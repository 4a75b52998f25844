#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and one
# with AddressSanitizer + UndefinedBehaviorSanitizer. Fuzz targets get a bounded run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$(mktemp -d)"; chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" | tee build/ctest-summary.txt

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSW_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" | tee build-asan/ctest-summary.txt

if ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  echo "== fuzz targets"
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSW_FUZZ=ON -DSW_SANITIZE=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" --target $(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
  for f in fuzz/fuzz_*.cpp; do
    n=$(basename "$f" .cpp)
    corpus="fuzz/corpus/$n"; mkdir -p "build-fuzz/corpus-$n"
    ./build-fuzz/fuzz/"$n" -runs=20000 -seed=1 "build-fuzz/corpus-$n" $( [ -d "$corpus" ] && echo "$corpus" )
  done
fi

# One closing line for both test runs (ctest stops the script above on any failure).
total=0
for f in build/ctest-summary.txt build-asan/ctest-summary.txt; do
  n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$f" | tail -n 1)
  total=$((total + ${n:-0}))
done
echo "ctest: ${total} passed, 0 failed"
