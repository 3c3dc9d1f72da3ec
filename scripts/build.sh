#!/usr/bin/env bash
# Builds both targets: build/win32 (MinGW: setup.exe, test programs, the UI
# driver) and build/native (mksetup, the core's tests, the Wine test runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${BUILD_TYPE:-Release}
jobs=$(nproc)

cmake -S "$root" -B "$root/build/win32" -DCMAKE_BUILD_TYPE="$type" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$root/build/win32" -j "$jobs"

cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE="$type" \
  -DSK_WIN32_BUILD_DIR="$root/build/win32" >/dev/null
cmake --build "$root/build/native" -j "$jobs"
