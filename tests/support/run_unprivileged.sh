#!/usr/bin/env bash
# Runs a test program as an unprivileged user, so that the tests of file and folder
# rights (which root ignores) run for real: as nobody when started by root, as the
# user itself otherwise. The program's temporary folders go to a folder that user owns.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  # A link of another user (root's) in a folder of nobody's own, to a file of nobody's:
  # the one case of a planted link that needs two users, made before root is given up.
  mkdir "$work/planted"
  printf 'precious\n' > "$work/planted/victim.txt"
  ln -s "$work/planted/victim.txt" "$work/planted/foreign.csv"
  chown 65534:65534 "$work/planted/victim.txt" "$work/planted"
  chmod 0755 "$work/planted"
  # Links of another user (root's) with relative texts, which the tests move (a rename
  # keeps a link's owner) into the paths they attack, as that user would between a
  # check and a write.
  mkdir "$work/foreign"
  ln -s ../docs "$work/foreign/to-docs-1"
  ln -s ../docs "$work/foreign/to-docs-2"
  ln -s ../logs "$work/foreign/to-logs"
  ln -s ../../docs/notes.txt "$work/foreign/to-notes"
  for i in 1 2 3 4; do ln -s ../trap "$work/foreign/to-trap-$i"; done
  # A file of another user (root's) that anybody may write, with a key of its own.
  printf '[Params]\r\nPlanted=1\r\n' > "$work/foreign/planted.ini"
  chmod 0666 "$work/foreign/planted.ini"
  chown 65534:65534 "$work/foreign"
  chown 65534:65534 "$work"
  export TMPDIR="$work" HOME="$work" KORVANTA_UNPRIVILEGED_PASS=1 KORVANTA_FOREIGN_LINK="$work/planted/foreign.csv" \
    KORVANTA_FOREIGN_LINKS="$work/foreign"
  setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
else
  export TMPDIR="$work" HOME="$work" KORVANTA_UNPRIVILEGED_PASS=1
  "$@"
fi
