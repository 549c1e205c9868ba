#!/usr/bin/env bash
# Runs a test program as an unprivileged user, so that the tests of file and folder
# rights (which root ignores) run for real: as nobody when started by root, as the
# user itself otherwise. The program's temporary folders go to a folder that user owns.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$work"
  export TMPDIR="$work" HOME="$work" KORVANTA_UNPRIVILEGED_PASS=1
  setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
else
  export TMPDIR="$work" HOME="$work" KORVANTA_UNPRIVILEGED_PASS=1
  "$@"
fi
