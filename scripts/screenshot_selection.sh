#!/usr/bin/env bash
# The selection window after loading the sample log, under Xvfb: a tab with ticked
# parameters, their order and the set buttons, and the set-saving dialog. PNGs go
# to build/screenshots/.
set -euo pipefail
exec bash "$(dirname "$0")/take_pictures.sh" ui_test_selection_screens
