#!/usr/bin/env bash
# Builds one picture-taking test program and runs it under Xvfb with a real X
# connection; its PNGs go to build/screenshots/. With --fresh the folder is emptied
# once the program is built, so a failed build leaves the last pictures in place.
# Usage: take_pictures.sh [--fresh] TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=false
if [ "${1:-}" = "--fresh" ]; then
  fresh=true
  shift
fi
target=$1
bash scripts/deps.sh xvfb xauth
cmake -S . -B build/screens -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANTA_TESTS=ON > /dev/null
cmake --build build/screens --target "$target"
out="$PWD/build/screenshots"
if $fresh; then rm -rf "$out"; fi
mkdir -p "$out"
KORVANTA_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1920x1080x24" "build/screens/tests/$target"
ls "$out"
