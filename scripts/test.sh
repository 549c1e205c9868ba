#!/usr/bin/env bash
# Checks the formatting of every C++ file, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs every test, the oracle ones included, then builds the fuzz targets with Clang's
# libFuzzer and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check_format.sh
# How a value cell is laid out is known to core/intake alone: the rest of the tree makes
# and reads cells through its public vocabulary (core/intake/value_cell.h).
if grep -rn --include='*.h' --include='*.cpp' 'intake::detail' core ui tests bench tools | grep -v '^core/intake/'; then
  echo "intake::detail is named outside core/intake (use core/intake/value_cell.h)" >&2
  exit 1
fi
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANTA_SANITIZE=ON -DKORVANTA_TESTS=ON -DKORVANTA_BENCH=ON -DKORVANTA_WERROR=ON
cmake --build build/test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
cd build/test
ctest --output-on-failure -j "$jobs" --timeout 600

# The fuzz targets under libFuzzer: the core libraries only, built again with Clang.
cd ../..
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANTA_FUZZ=ON -DKORVANTA_SANITIZE=ON -DKORVANTA_UI=OFF -DKORVANTA_FUZZ_SECONDS="${FUZZ_SECONDS:-10}"
cmake --build build/fuzz -j "$jobs"
cd build/fuzz
ctest --output-on-failure -j "$jobs" -R '^fuzz_'
