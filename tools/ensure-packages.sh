#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only when missing.
set -euo pipefail
pkgs=(cmake g++ make ninja-build qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite
      fonts-dejavu-core fonts-dejavu-extra
      libgl-dev libgtest-dev libgmock-dev sqlite3 poppler-utils
      clang libclang-rt-dev lld)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
