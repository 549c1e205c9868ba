#!/usr/bin/env bash
# Rewrites every golden file of the decoder tests from the one table of cases,
# tests/data/goldens.txt (GOLDEN  LOG  ARGUMENTS per line, paths under tests/data):
#   korvanta_decode ARGUMENTS tests/data/LOG > tests/data/GOLDEN
# Usage: scripts/regenerate_goldens.sh [BUILD-DIR]   (default build/dev; the tool is
# built there first). Read `git diff tests/data` before committing the result.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
cmake --build "$build" --target korvanta_decode
tool="$build/tools/korvanta_decode"
count=0
while read -r golden log args; do
  case "$golden" in '' | '#'*) continue ;; esac
  # shellcheck disable=SC2086  # the arguments are words of the table
  "$tool" $args "tests/data/$log" > "tests/data/$golden.new"
  mv "tests/data/$golden.new" "tests/data/$golden"
  count=$((count + 1))
done < tests/data/goldens.txt
echo "regenerate_goldens: $count golden files written"
