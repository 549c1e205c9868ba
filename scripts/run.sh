#!/usr/bin/env bash
# Builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target korvanta
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Korvanta is built (build/release/ui/korvanta) but there is no display to show it on:" >&2
  echo "DISPLAY and WAYLAND_DISPLAY are both unset. Run this from a desktop session, or under Xvfb:" >&2
  echo "  xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
exec build/release/ui/korvanta "$@"
