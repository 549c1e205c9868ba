#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; figures are printed, never asserted.
# bench_ui_window and bench_ui_long_names run the main window on an X server (their own
# Xvfb when DISPLAY is unset) and take no benchmark arguments; the others run offscreen.
# Then runs each fuzz target under libFuzzer for FUZZ_SECONDS (default 600; 0 skips).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANTA_BENCH=ON
cmake --build build/release -j "$(nproc)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for b in build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in bench_ui_window | bench_ui_long_names) continue ;; esac
  echo "== $(basename "$b")"
  "$b" "$@"
done
for b in bench_ui_window bench_ui_long_names; do
  if [ -x "build/release/bench/$b" ]; then
    echo "== $b"
    "build/release/bench/$b"
  fi
done

fuzz_seconds=${FUZZ_SECONDS:-600}
if [ "$fuzz_seconds" -gt 0 ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVANTA_FUZZ=ON -DKORVANTA_SANITIZE=ON -DKORVANTA_UI=OFF
  cmake --build build/fuzz -j "$(nproc)"
  for f in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    reader=${name#fuzz_}
    echo "== $name, $fuzz_seconds s"
    mkdir -p "build/fuzz/tests/fuzz/corpus/$reader"
    "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      "build/fuzz/tests/fuzz/corpus/$reader" "tests/fuzz/seeds/$reader"
  done
fi
