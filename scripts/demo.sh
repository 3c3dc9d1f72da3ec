#!/usr/bin/env bash
# Builds the example package from examples/demo and shows what it holds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"
mkdir -p "$root/build/demo"
pkg="$root/build/demo/demo-setup.exe"
"$root/build/native/mksetup" -o "$pkg" "$root/examples/demo/setup.ini"
"$root/build/native/mksetup" --list "$pkg"
echo
echo "Package: $pkg"
