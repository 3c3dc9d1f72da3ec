#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test: the
# native ones and those of the real Windows programs under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"
# The committed .clang-format is the layout of every source file.
(cd "$root" && git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror) ||
    { echo "test.sh: sources differ from .clang-format (run clang-format -i on them)" >&2; exit 1; }
cd "$root/build/native"
ctest --output-on-failure -j "$(nproc)" "$@"
