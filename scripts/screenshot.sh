#!/usr/bin/env bash
# Builds the screenshot program and takes pictures of the main window (its
# pages, the settings tab among them) at the default size, at 1280 x 800, at 1600 x 1000 and at the
# smallest size,
# under Xvfb with a real X connection. PNGs go to build/screenshots/, emptied first.
set -euo pipefail
exec bash "$(dirname "$0")/take_pictures.sh" --fresh ui_test_screenshots
