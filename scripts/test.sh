#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANTA_SANITIZE=ON -DKORVANTA_TESTS=ON -DKORVANTA_BENCH=ON
cmake --build build/test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
cd build/test
ctest --output-on-failure -j "$jobs" --timeout 600
