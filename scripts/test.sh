#!/usr/bin/env bash
# Checks the formatting of every C++ file, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs every test, the oracle ones included, then builds the fuzz targets with Clang's
# libFuzzer and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check_format.sh
# How a value cell is laid out is known to core/intake alone: the rest of the tree makes
# and reads cells through its public vocabulary (core/intake/value_cell.h).
if grep -rn --include='*.h' --include='*.cpp' 'intake::detail' core ui tests bench tools | grep -v '^core/intake/'; then
  echo "intake::detail is named outside core/intake (use core/intake/value_cell.h)" >&2
  exit 1
fi
# The window's thread makes its file-system calls through one place, which makes none on
# a path that may wait (ui/common/window_file_calls.h): no other file of ui/ calls the file
# system by itself. The file dialogs and the export's files wait beside the window on
# their own. Comments and includes are left out; the home folder is read from the
# environment, with no call.
fsCalls='std::filesystem::(exists|is_directory|is_regular_file|is_symlink|status|symlink_status|canonical|weakly_canonical|absolute|directory_iterator|recursive_directory_iterator|file_size|last_write_time|create_director(y|ies)|remove(_all)?|rename|copy(_file)?|space|read_symlink|equivalent|current_path)\b|\bQ(FileInfo|File|SaveFile|StorageInfo|DirIterator|Dir|FileSystemWatcher|FileSystemModel)\b|(^|[^.>[:alnum:]_])::(stat|lstat|fstatat|statx|open|openat|access|faccessat|opendir|readlink|realpath|mkdir|unlink|rename)\(|\bstd::(i|o)?fstream\b|\bfopen\(|\b(pathKindOf|fileIdentity)\(|\bRegularFile(::readAhead)?\('
fsFound=$(find ui -name '*.cpp' -o -name '*.h' | sort |
  grep -vE '^ui/common/(window_file_calls\.(h|cpp)|file_dialog/(folder_list_model|places)\.cpp)|^ui/tables/csv_export_command\.|^ui/app/waiting_export\.' |
  while read -r f; do
    sed -E -e 's@//.*$@@' -e 's@^[[:space:]]*#[[:space:]]*include.*$@@' -e 's@QDir::(homePath|cleanPath)\(@(@g' "$f" |
      grep -nE "$fsCalls" | sed "s@^@$f:@" || true
  done)
if [ -n "$fsFound" ]; then
  echo "$fsFound"
  echo "a file-system call in ui/ outside ui/common/window_file_calls.h" >&2
  exit 1
fi
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANTA_SANITIZE=ON -DKORVANTA_TESTS=ON -DKORVANTA_BENCH=ON -DKORVANTA_WERROR=ON
cmake --build build/test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
cd build/test
ctest --output-on-failure -j "$jobs" --timeout 600

# The fuzz targets under libFuzzer: the core libraries only, built again with Clang.
cd ../..
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANTA_FUZZ=ON -DKORVANTA_SANITIZE=ON -DKORVANTA_UI=OFF -DKORVANTA_FUZZ_SECONDS="${FUZZ_SECONDS:-10}"
cmake --build build/fuzz -j "$jobs"
cd build/fuzz
ctest --output-on-failure -j "$jobs" -R '^fuzz_'
