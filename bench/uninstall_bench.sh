#!/usr/bin/env bash
# A silent removal under Wine: Uninstall.exe /S against the uninstaller of an
# NSIS installer of the same files, which deletes each file by name and then
# each folder, as a log-driven removal does. Each run installs into a fresh
# prefix (not timed), then times the removal from its start until every
# program of the prefix has ended (both uninstallers hand the work to a
# copy of themselves in the temporary folder), and checks that the folder
# is gone. Runs alternate (A B A B ...); prints both medians and the ratio.
#
# Usage: bench/uninstall_bench.sh   (after scripts/build.sh; needs makensis,
# Debian package nsis)
#   RUNS=5          runs of each per payload (median quoted)
#   FILES="2000"    payload sizes in files (1 KiB each, folders of 100)
#   BASE_UNINSTALLER=FILE   a third column: the same package with another
#                   Uninstall.exe (an earlier build), to measure a change
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
read -r -a counts <<<"${FILES:-2000}"
command -v makensis >/dev/null || apt-get install -y nsis >/dev/null
export SK_WIN32_BUILD_DIR=$root/build/win32 SK_NATIVE_BUILD_DIR=$root/build/native
source "$root/tests/wine/harness.sh"
sk_wine_init
sk_x_start
t=$SK_TEST_TMP
goal=0.8
kinds=(setup nsis)
[ -z "${BASE_UNINSTALLER:-}" ] || kinds+=(base)

# Wall seconds from the start of the command until no program of the prefix
# runs any more (the harness's "wineserver -w"), and the command's exit code.
measure() {  # CMD..
    wineserver -w
    local start end code=0
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || code=$?
    wineserver -w
    end=$(date +%s.%N)
    echo "$(echo "$end - $start" | bc -l) $code"
}

make_payload() {  # FILES
    local n=$1 src=$t/src-$1 i
    for ((i = 0; i < n; i++)); do
        mkdir -p "$src/d$((i / 100))"
        printf '%01024d' "$i" >"$src/d$((i / 100))/f$i.txt"
    done
    local list
    list=$(cd "$src" && find . -type f | LC_ALL=C sort | sed 's|^\./||')
    {
        printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Bench\r\nAppVersion=1\r\nInstallationPath=C:\\SkBench\r\n'
        printf 'Uninstall=1\r\nShowAddRemove=1\r\n[Files]\r\n'
        awk '{ f = $0; gsub("/", "\\", f); printf "%d=<InstallDir>\\%s??Overwrite?Yes\r\n", NR - 1, f }' <<<"$list"
        printf '[Sources]\r\n'
        awk -v s="$src" '{ printf "%d=%s/%s\r\n", NR - 1, s, $0 }' <<<"$list"
    } >"$t/bench-$n.ini"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$SK_WIN32_BUILD_DIR/setup.exe" \
        --uninstaller "$SK_WIN32_BUILD_DIR/Uninstall.exe" -q -o "$t/setup-$n.exe" "$t/bench-$n.ini" 2>/dev/null
    if [ -n "${BASE_UNINSTALLER:-}" ]; then
        "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$SK_WIN32_BUILD_DIR/setup.exe" \
            --uninstaller "$BASE_UNINSTALLER" -q -o "$t/base-$n.exe" "$t/bench-$n.ini" 2>/dev/null
    fi
    {
        printf 'Unicode false\nSetCompressor zlib\nName "Bench"\nOutFile "%s"\n' "$t/nsis-$n.exe"
        printf 'InstallDir "C:\\NsisBench"\nRequestExecutionLevel admin\nSilentInstall silent\nSilentUnInstall silent\n'
        printf 'Section\n  SetOutPath "$INSTDIR"\n  File /r "%s/*.*"\n  WriteUninstaller "$INSTDIR\\uninst.exe"\nSectionEnd\n' "$src"
        printf 'Section "Uninstall"\n'
        awk '{ f = $0; gsub("/", "\\", f); printf "  Delete \"$INSTDIR\\%s\"\n", f }' <<<"$list"
        (cd "$src" && find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g') |
            awk '{ printf "  RMDir \"$INSTDIR\\%s\"\n", $0 }'
        printf '  Delete "$INSTDIR\\uninst.exe"\n  RMDir "$INSTDIR"\nSectionEnd\n'
    } >"$t/bench-$n.nsi"
    makensis -V1 "$t/bench-$n.nsi" >/dev/null
}

run_one() {  # KIND FILES
    local kind=$1 n=$2 dir exe wall code
    sk_wine_prefix "prefix-$kind"
    if [ "$kind" = nsis ]; then dir=NsisBench exe='C:\NsisBench\uninst.exe'; else dir=SkBench exe='C:\SkBench\Uninstall.exe'; fi
    wine "$t/$kind-$n.exe" /S >/dev/null 2>&1 || sk_fail "$kind: installing failed"
    wineserver -w
    [ "$(find "$WINEPREFIX/drive_c/$dir" -type f | wc -l)" -gt "$n" ] || sk_fail "$kind: not installed"
    read -r wall code < <(measure wine "$exe" /S)
    [ "$code" = 0 ] || sk_fail "$kind $n: exit code $code"
    [ ! -e "$WINEPREFIX/drive_c/$dir" ] || sk_fail "$kind $n: left $(find "$WINEPREFIX/drive_c/$dir" | head -3)"
    echo "$wall" >>"$t/times-$kind-$n"
    rm -rf "$WINEPREFIX"
}

median() { sort -n | awk '{ a[NR] = $1 } END { m = int((NR + 1) / 2); print (NR % 2 ? a[m] : (a[m] + a[m + 1]) / 2) }'; }

echo "uninstall_bench: $(nproc) cores, $(wine --version), NSIS $(makensis -VERSION), load $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each, interleaved"
printf '%6s %10s %10s %12s %6s' files setup_s nsis_s setup/nsis goal
[ -z "${BASE_UNINSTALLER:-}" ] && echo || printf ' %10s %12s\n' base_s setup/base
for n in "${counts[@]}"; do
    make_payload "$n"
    for run in $(seq "$runs"); do
        for kind in "${kinds[@]}"; do run_one "$kind" "$n"; done
    done
    s=$(median <"$t/times-setup-$n")
    m=$(median <"$t/times-nsis-$n")
    printf '%6s %10.2f %10.2f %12.2f %6s' "$n" "$s" "$m" "$(echo "$s / $m" | bc -l)" "$goal"
    if [ -n "${BASE_UNINSTALLER:-}" ]; then
        b=$(median <"$t/times-base-$n")
        printf ' %10.2f %12.2f\n' "$b" "$(echo "$s / $b" | bc -l)"
    else
        echo
    fi
done
