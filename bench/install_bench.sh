#!/usr/bin/env bash
# A silent installation of many files under Wine: setup.exe against an NSIS
# installer of the same files (zlib, /S) as the peer. For each payload size
# it prints the wall time and the installer process's peak resident memory;
# the setup's memory should not grow with the payload.
# Usage: bench/install_bench.sh [FILES [MB...]]   (after scripts/build.sh;
# default 2000 files, 20 and 200 MB; RUNS=3 runs each, the median time and
# the highest peak are printed). Needs makensis (Debian package nsis).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-2000}
runs=${RUNS:-3}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(20 200)
command -v makensis >/dev/null || apt-get install -y nsis >/dev/null
export SK_WIN32_BUILD_DIR=$root/build/win32 SK_NATIVE_BUILD_DIR=$root/build/native
source "$root/tests/wine/harness.sh"
sk_wine_init
sk_x_start
t=$SK_TEST_TMP
stub=$SK_WIN32_BUILD_DIR/setup.exe

# Wall seconds and peak RSS (KiB) of one process and what it waited for.
measure() {  # CMD..
    wineserver -w
    /usr/bin/python3 - "$@" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(p.pid, 0)
wall = time.monotonic() - start
code = os.waitstatus_to_exitcode(status)
print(f"{wall:.2f} {usage.ru_maxrss} {code}")
PY
}

for mb in "${sizes[@]}"; do
    src=$t/payload-$mb
    # Half text, half noise, in folders of 100 files, the same for both installers.
    /usr/bin/python3 - "$src" "$files" "$mb" <<'PY'
import os, random, sys
dst, n, mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
size = mb * 1000 * 1000 // n
rng = random.Random(mb)
words = [b"setup", b"install", b"folder", b"registry", b"shortcut", b"cabinet", b"value", b"file"]
for i in range(n):
    d = os.path.join(dst, "d%02d" % (i // 100))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "f%04d.bin" % i), "wb") as f:
        if i % 2:
            f.write(rng.randbytes(size))
        else:
            text = b" ".join(rng.choice(words) for _ in range(size // 6 + 1))
            f.write(text[:size])
PY
    {
        printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Bench\r\nAppVersion=1\r\nInstallationPath=C:\\SkBench\r\n[Files]\r\n'
        (cd "$src" && find . -type f | sort | sed 's|^\./||') | awk '{ f = $0; gsub("/", "\\", f); printf "%d=<InstallDir>\\%s??Overwrite?No\r\n", NR - 1, f }'
        printf '[Sources]\r\n'
        (cd "$src" && find . -type f | sort | sed 's|^\./||') | awk -v s="$src" '{ printf "%d=%s/%s\r\n", NR - 1, s, $0 }'
    } >"$t/bench-$mb.ini"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/setup-$mb.exe" "$t/bench-$mb.ini" >/dev/null
    cat >"$t/bench-$mb.nsi" <<NSI
Unicode false
SetCompressor zlib
Name "Bench"
OutFile "$t/nsis-$mb.exe"
InstallDir "C:\\NsisBench"
RequestExecutionLevel admin
SilentInstall silent
Section
  SetOutPath "\$INSTDIR"
  File /r "$src/*.*"
SectionEnd
NSI
    makensis -V1 "$t/bench-$mb.nsi" >/dev/null

    for kind in setup nsis; do
        exe=$t/$kind-$mb.exe
        walls=() peak=0
        for run in $(seq "$runs"); do
            sk_wine_prefix "prefix-$kind-$mb"
            cat "$exe" >/dev/null  # in the page cache, as a downloaded file would be
            read -r wall rss code < <(measure wine "$exe" /S)
            wineserver -w
            dir=$([ $kind = setup ] && echo SkBench || echo NsisBench)
            got=$(find "$WINEPREFIX/drive_c/$dir" -type f | wc -l)
            [ "$code" = 0 ] && [ "$got" -ge "$files" ] || sk_fail "$kind $mb MB: exit $code, $got files installed"
            walls+=("$wall")
            [ "$rss" -gt "$peak" ] && peak=$rss
            rm -rf "$WINEPREFIX"
        done
        median=$(printf '%s\n' "${walls[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
        printf '%-6s %4d MB %5d files  package %6.1f MB  %7.2f s (median of %d: %s)  peak %6.1f MiB\n' "$kind" "$mb" \
            "$files" "$(echo "$(stat -c %s "$exe") / 1000000" | bc -l)" "$median" "$runs" "${walls[*]}" \
            "$(echo "$peak / 1024" | bc -l)"
    done
    rm -rf "$src"
done
