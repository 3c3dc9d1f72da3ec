#!/usr/bin/env bash
# Time from launching setup.exe until its window is shown, for a package
# with 1 MB of payload and one with 1 GB: start-up reads only the tail of
# the package and the setup-data cabinet, so both should match.
# Usage: bench/startup_bench.sh [RUNS]   (after scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
export SK_WIN32_BUILD_DIR=$root/build/win32 SK_NATIVE_BUILD_DIR=$root/build/native
source "$root/tests/wine/harness.sh"
trap - EXIT
sk_wine_init
sk_x_start
t=$SK_TEST_TMP
stub=$SK_WIN32_BUILD_DIR/setup.exe
mkdir -p "$t/pkg"
printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Bench\r\n[Files]\r\n0=<InstallDir>\\payload.bin??Overwrite?Yes\r\n[Sources]\r\n0=payload.bin\r\n' >"$t/pkg/setup.ini"
head -c 1000000 /dev/urandom >"$t/pkg/payload.bin"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/small.exe" "$t/pkg/setup.ini" >/dev/null
# The large package: the same setup data, then 1 GB of payload bytes (start-up
# never reads them, so they need not form a cabinet).
n=$(stat -c %s "$stub")
c=$((10#$(dd if="$t/small.exe" bs=1 skip="$n" count=10 2>/dev/null)))
head -c $((n + 10 + c)) "$t/small.exe" >"$t/large.exe"
truncate -s $((n + 10 + c + 1000000000)) "$t/large.exe"
printf 'ZYX%010d' "$n" >>"$t/large.exe"
cat "$t/large.exe" >/dev/null  # into the page cache, as a downloaded file would be

measure() {
    local pkg=$1 start end
    start=$(date +%s%N)
    sk_wine_start 120 "$pkg"
    local pid=$SK_WINE_PID
    sk_drive "wait-window \"Setup - Bench \" 60"
    end=$(date +%s%N)
    sk_drive "close \"Setup - Bench \""
    sk_wine_wait "$pid" || true
    wineserver -w
    echo $(((end - start) / 1000000))
}
measure "$t/small.exe" >/dev/null  # warm Wine up
for kind in small large; do
    times=()
    for i in $(seq "$runs"); do times+=("$(measure "$t/$kind.exe")"); done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    printf '%-5s %13s bytes: median %5d ms until the window is shown (runs: %s)\n' \
        "$kind" "$(stat -c %s "$t/$kind.exe")" "$median" "${times[*]}"
done
sk_wine_cleanup
