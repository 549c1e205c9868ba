#!/usr/bin/env bash
# Runs a test program as an unprivileged user, so that the tests of file and folder
# rights (which root ignores) run for real: as nobody when started by root, as the
# user itself otherwise. The program's temporary folders go to a folder that user owns.
#
# Started by root, the program runs from a folder of its own that nobody can reach
# wherever the build lies (a checkout in root's home folder or under any folder of mode
# 0700): a copy of the program (same name, its libraries are the system's), a copy of
# the folder KORVANTA_TEST_DATA names, and a working folder of nobody's, which the death
# tests' children change to before they start the program again.
#   run_unprivileged.sh PROGRAM [ARGUMENT...]
set -euo pipefail
program=$1
shift
work=$(mktemp -d)
holders=()
trap 'for p in "${holders[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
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
  # Files of another user (root's) that anybody may write: a settings file with a key of
  # its own, and a trace file.
  printf '[Params]\r\nPlanted=1\r\n' > "$work/foreign/planted.ini"
  for i in 1 2; do printf 'their trace\r\n' > "$work/foreign/their-trace-$i.log"; done
  chmod 0666 "$work/foreign/planted.ini" "$work/foreign"/their-trace-*.log
  # Files of another user (root's) that anybody may write, some of them set-id: one for
  # each writer that replaces a file and each row of tests/core/support/replaced_modes.h.
  for writer in export settings trace; do
    for mode in 0666 6777; do
      for mask in 022 077; do
        printf '[Params]\r\nPlanted=1\r\n' > "$work/foreign/their-$mode-$writer-$mask"
        chmod "$mode" "$work/foreign/their-$mode-$writer-$mask"
      done
    done
  done
  # Settings folders of the user's (0755) whose lock another user (root) holds for the
  # whole run: one on the folder itself, one on the settings file in it.
  mkdir -p "$work/locks/folder-locked" "$work/locks/file-locked"
  for f in folder-locked file-locked; do printf '[Params]\r\nParam02=0\r\n' > "$work/locks/$f/Korvanta.ini"; done
  chown -R 65534:65534 "$work/locks"
  chmod 0755 "$work/locks" "$work/locks/folder-locked" "$work/locks/file-locked"
  chmod 0644 "$work/locks/folder-locked/Korvanta.ini" "$work/locks/file-locked/Korvanta.ini"
  # Each holder is the process that holds the lock, so that ending it lets the lock go.
  ( exec 9<"$work/locks/folder-locked"; flock 9; exec sleep 3600 ) &
  holders+=($!)
  ( exec 9<"$work/locks/file-locked/Korvanta.ini"; flock 9; exec sleep 3600 ) &
  holders+=($!)
  # A shared folder of another user's (root's), sticky like /tmp, that anybody may write
  # into, with files of that user's: one only they may write, one anybody may.
  mkdir "$work/sticky"
  printf 'their export\r\n' > "$work/sticky/their-0644.csv"
  printf 'their export\r\n' > "$work/sticky/their-0666.csv"
  chmod 0644 "$work/sticky/their-0644.csv"
  chmod 0666 "$work/sticky/their-0666.csv"
  chmod 1777 "$work/sticky"
  chown 65534:65534 "$work/foreign"
  # What the program needs, copied where nobody can read it but not change it (root's,
  # 0755), and a working folder of nobody's.
  mkdir "$work/bin" "$work/run"
  cp "$program" "$work/bin/"
  program="$work/bin/$(basename -- "$program")"
  chmod 0755 "$work/bin" "$program"
  if [ -n "${KORVANTA_TEST_DATA:-}" ]; then
    cp -R -- "$KORVANTA_TEST_DATA" "$work/data"
    chmod -R a+rX,go-w "$work/data"
    export KORVANTA_TEST_DATA="$work/data"
  fi
  chown 65534:65534 "$work/run" "$work"
  export TMPDIR="$work" HOME="$work" KORVANTA_UNPRIVILEGED_PASS=1 KORVANTA_FOREIGN_LINK="$work/planted/foreign.csv" \
    KORVANTA_FOREIGN_LINKS="$work/foreign" KORVANTA_FOREIGN_LOCKS="$work/locks" \
    KORVANTA_STICKY_FOLDER="$work/sticky"
  cd "$work/run"
  # The folder above the work folder (TMPDIR as root saw it) must let nobody through, and
  # its file system must let programs run (a file system mounted noexec refuses them).
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -r "$program"; then
    echo "run_unprivileged.sh: nobody cannot reach $work (make TMPDIR a folder others may enter)" >&2
    exit 1
  fi
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "$program"; then
    echo "run_unprivileged.sh: programs cannot run from $work: its file system is mounted noexec (make TMPDIR a folder on a file system that lets programs run)" >&2
    exit 1
  fi
  setpriv --reuid=65534 --regid=65534 --clear-groups -- "$program" "$@"
else
  export TMPDIR="$work" HOME="$work" KORVANTA_UNPRIVILEGED_PASS=1
  "$program" "$@"
fi
