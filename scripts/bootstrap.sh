#!/usr/bin/env bash
# Installs what building and testing need. Idempotent: when everything is
# present it only checks and returns.
set -euo pipefail

PKGS=(cmake g++ make ninja-build git pkg-config
      g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686 clang lld llvm
      wine wine64 wine32:i386 xvfb xauth x11-utils imagemagick
      libmspack-dev zlib1g-dev libz-mingw-w64-dev cabextract gcab liblnk-utils
      googletest libgtest-dev libbenchmark-dev clang-format tzdata
      fonts-dejavu-core fonts-wqy-microhei python3-fonttools osslsigncode openssl)

missing=()
for p in "${PKGS[@]}"; do
  if ! grep -q 'install ok installed' <<<"$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
  $SUDO dpkg --add-architecture i386
fi
echo "bootstrap: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
