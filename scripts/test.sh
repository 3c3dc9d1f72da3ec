#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test: the
# native ones and those of the real Windows programs under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"
cd "$root/build/native"
ctest --output-on-failure -j "$(nproc)" "$@"
