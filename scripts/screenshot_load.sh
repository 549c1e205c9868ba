#!/usr/bin/env bash
# The main road under Xvfb: choose ВАЗ, ЭБУ, "Bosch ME17.9.7 (ВАЗ)", load the sample
# log, step a few frames; pictures of each step go to build/screenshots/.
set -euo pipefail
exec bash "$(dirname "$0")/take_pictures.sh" ui_test_log_tab_screens
