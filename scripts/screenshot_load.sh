#!/usr/bin/env bash
# The main road under Xvfb: choose ВАЗ, ЭБУ, "Bosch ME17.9.7 (ВАЗ)", load the sample
# log, step a few frames; pictures of each step go to build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh xvfb xauth
cmake -S . -B build/screens -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANTA_TESTS=ON > /dev/null
cmake --build build/screens --target ui_test_log_tab_screens
out="$PWD/build/screenshots"
mkdir -p "$out"
KORVANTA_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1920x1080x24" build/screens/tests/ui_test_log_tab_screens
ls "$out"
