#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format makes of it
# (the style is .clang-format at the top). `--fix` rewrites the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2> "$log"; then
  head -n 40 "$log" >&2
  echo "Formatting differs from .clang-format: run 'bash scripts/check_format.sh --fix'." >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format asks."
