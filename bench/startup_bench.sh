#!/usr/bin/env bash
# Start-up under Wine: the time from launching a program until its first
# window is mapped, and the process's peak resident memory once that window
# has painted, for setup.exe, for an NSIS installer of the same payload (a
# peer, run for measurement only) and for an empty window program (the
# least a Win32 program does to show a window), each with 1 MiB and 1 GiB
# of payload. Start-up reads only the tail of the package and the
# setup-data cabinet, so both sizes should match.
# Each is measured warm (the prefix booted, its wineserver kept running) and
# cold (the wineserver ended before each run, so that the run starts Wine).
# Usage: bench/startup_bench.sh   (after scripts/build.sh; RUNS=7 runs of
# each, interleaved, medians printed; MODES="warm cold"; BASE_STUB=/path/to/old/setup.exe
# adds the same 1 MiB package made with an earlier stub). Needs makensis (Debian package nsis),
# a C compiler with the X11 headers, and i686-w64-mingw32-gcc.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-7}
settle_ms=${SETTLE_MS:-700}
command -v makensis >/dev/null || apt-get install -y nsis >/dev/null
export SK_WIN32_BUILD_DIR=${SK_WIN32_BUILD_DIR:-$root/build/win32} SK_NATIVE_BUILD_DIR=${SK_NATIVE_BUILD_DIR:-$root/build/native}
source "$root/tests/wine/harness.sh"
sk_wine_init
t=$SK_TEST_TMP
stub=$SK_WIN32_BUILD_DIR/setup.exe

cc -O2 -o "$t/first_window" "$root/bench/first_window.c" -lX11
i686-w64-mingw32-gcc -Os -mwindows -s -o "$t/empty.exe" "$root/bench/empty_window.c"

mib=1048576
# Every wizard page, the license and readme texts of the example package.
mkdir -p "$t/pkg"
head -c $mib /dev/urandom >"$t/pkg/payload.bin"
cp "$root/examples/demo/L(Default).rtf" "$root/examples/demo/R(Default).rtf" "$t/pkg/"
{
    printf '[Setup]\r\nAppName=Bench\r\nDisableUpdate=0\r\nAppVersion=1.0\r\nInstallationPath=<ProgramFiles>\\Bench\r\nProgramGroup=Bench\r\n'
    for page in Welcome License Readme UserInfo DestinationFolder ProgramGroup Ready Finish; do
        printf 'Dialog%s=1\r\n' $page
    done
    printf '[Files]\r\n0=<InstallDir>\\payload.bin??Overwrite?Yes\r\n[Sources]\r\n0=payload.bin\r\n'
} >"$t/pkg/setup.ini"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/setup-1.exe" "$t/pkg/setup.ini" >/dev/null
if [ -n "${BASE_STUB:-}" ]; then
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$BASE_STUB" -o "$t/base-1.exe" "$t/pkg/setup.ini" >/dev/null
fi
# The large package: the same setup data, then 1 GiB of payload bytes (start-up
# never reads them, so they need not form a cabinet).
# The program image's size from the trailer: the builder may add resources to the stub.
n=$((10#$(tail -c 10 "$t/setup-1.exe")))
c=$((10#$(dd if="$t/setup-1.exe" bs=1 skip="$n" count=10 2>/dev/null)))
head -c $((n + 10 + c)) "$t/setup-1.exe" >"$t/setup-1024.exe"
truncate -s $((n + 10 + c + 1024 * mib)) "$t/setup-1024.exe"
printf 'ZYX%010d' "$n" >>"$t/setup-1024.exe"

# NSIS with a directory page, its payload stored as it is (random bytes do
# not compress, and storing keeps makensis quick); the CRC check is off, so
# that its start-up reads its header only, as the setup's does.
truncate -s $((1024 * mib)) "$t/payload-1024.bin"
cp "$t/pkg/payload.bin" "$t/payload-1.bin"
for size in 1 1024; do
    cat >"$t/nsis-$size.nsi" <<NSI
Unicode false
CRCCheck off
SetCompress off
Name "Bench"
OutFile "$t/nsis-$size.exe"
InstallDir "C:\\NsisBench"
RequestExecutionLevel admin
Page directory
Page instfiles
Section
  SetOutPath "\$INSTDIR"
  File "$t/payload-$size.bin"
SectionEnd
NSI
    makensis -V1 "$t/nsis-$size.nsi" >/dev/null
done
rm -f "$t/payload-1024.bin"
cat "$t"/*.exe >/dev/null  # in the page cache, as a downloaded file would be

temp=$(sk_wine_temp)
read -r -a modes <<<"${MODES:-warm cold}"
measure() {  # MODE TITLE EXE: prints "MS KIB"
    sk_wine_settle
    rm -rf "$temp"/QSTMP*  # the work folders of the killed setups
    if [ "$1" = cold ]; then
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
    fi
    "$t/first_window" "$2" "$settle_ms" 120 wine "$3"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

kinds=(setup-1 nsis-1 empty setup-1024 nsis-1024)
[ -z "${BASE_STUB:-}" ] || kinds+=(base-1)
declare -A title=([setup-1]="Setup - Bench" [setup-1024]="Setup - Bench" [nsis-1]="Bench Setup"
    [nsis-1024]="Bench Setup" [empty]="Empty window" [base-1]="Setup - Bench")
declare -A ms kib
measure warm "${title[setup-1]}" "$t/setup-1.exe" >/dev/null  # Wine warmed up
measure warm "${title[empty]}" "$t/empty.exe" >/dev/null
for mode in "${modes[@]}"; do
    for run in $(seq "$runs"); do
        for k in "${kinds[@]}"; do
            out=$(measure "$mode" "${title[$k]}" "$t/$k.exe") || sk_fail "$k: no window"
            read -r m r <<<"$out"
            ms[$k-$mode]+="$m " kib[$k-$mode]+="$r "
        done
    done
done

printf 'setup.exe stub: %d bytes; medians of %d interleaved runs; memory read %d ms after the window is mapped\n' \
    "$n" "$runs" "$settle_ms"
for mode in "${modes[@]}"; do
    declare -A T M
    for k in "${kinds[@]}"; do
        # shellcheck disable=SC2086
        T[$k]=$(median ${ms[$k-$mode]})
        # shellcheck disable=SC2086
        M[$k]=$(median ${kib[$k-$mode]})
    done
    echo "$mode:"
    printf 'empty window program: first window %5d ms (runs: %s), peak resident %6.1f MiB\n' \
        "${T[empty]}" "${ms[empty-$mode]% }" "$(echo "${M[empty]} / 1024" | bc -l)"
    for size in 1 1024; do
        label=$([ $size = 1 ] && echo "1 MiB" || echo "1 GiB")
        for who in setup nsis; do
            k=$who-$size
            awk -v who="$([ $who = setup ] && echo setup.exe || echo NSIS)" -v label="$label" -v t="${T[$k]}" \
                -v e="${T[empty]}" -v nt="${T[nsis-$size]}" -v m="${M[$k]}" -v em="${M[empty]}" \
                -v nm="${M[nsis-$size]}" -v runs="${ms[$k-$mode]% }" 'BEGIN {
                printf "%-9s %s payload: first window %5d ms, %.2fx the empty window, %.2fx NSIS (runs: %s); ", who, label, t, t / e, t / nt, runs
                printf "peak resident %6.1f MiB, %+.1f MiB over the empty window, %.2fx NSIS\n", m / 1024, (m - em) / 1024, m / nm }'
        done
    done
    if [ -n "${BASE_STUB:-}" ]; then
        awk -v t="${T[base-1]}" -v now="${T[setup-1]}" -v nt="${T[nsis-1]}" -v runs="${ms[base-1-$mode]% }" 'BEGIN {
            printf "base stub 1 MiB payload: first window %5d ms, %.2fx NSIS, now / base %.2f (runs: %s)\n", t, t / nt, now / t, runs }'
    fi
    unset T M
done
