#!/usr/bin/env bash
# Builds the screenshot program and takes pictures of the main window (its
# pages, the settings tab among them) at the default size and at 1280 x 800,
# under Xvfb with a real X connection. PNGs go to build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh xvfb xauth
cmake -S . -B build/screens -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANTA_TESTS=ON > /dev/null
cmake --build build/screens --target ui_test_screenshots
out="$PWD/build/screenshots"
rm -rf "$out"
mkdir -p "$out"
KORVANTA_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1920x1080x24" build/screens/tests/ui_test_screenshots
ls "$out"
