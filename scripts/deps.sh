#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
need=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libxcb1-dev libgl-dev
      libgtest-dev libgmock-dev libbenchmark-dev libicu-dev fonts-dejavu-core fonts-liberation
      qt6-translations-l10n clang-format clang libclang-rt-14-dev "$@")  # Clang and its libFuzzer run the fuzz targets
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}. Run this command as root, or install them with apt-get." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}"
fi
