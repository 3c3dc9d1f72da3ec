#!/usr/bin/env bash
# A silent installation under Wine: setup.exe against an NSIS installer of
# the same files (zlib, /S) as the peer, and a plain Win32 writer of the same
# tree as the floor, run in turn (A B C A B C ...) so that the load of a
# shared machine falls on all alike, each both warm and cold:
#   warm  the prefix booted and its wineserver kept running between runs
#   cold  the wineserver ended before each run, so the run starts Wine
# Each installer has a prefix of its own; the installed tree is removed
# before each run and checked after it file by file by MD5 against the
# payload (the floor's by its file count). Prints, per payload, the medians
# side by side with their ratios beside the goal, and the peak memory; then
# a least-squares fit of the time per file and per MiB for each; then the
# start-up benchmark and the stub's size.
#
# Usage: bench/install_bench.sh   (after scripts/build.sh; needs makensis,
# Debian package nsis, and i686-w64-mingw32-gcc)
#   RUNS=5               runs of each installer per payload and mode (median quoted)
#   PAYLOADS="M1 P20 P U200 S2K S20K F1 F20 F200"   which payloads (table below)
#   MODES="warm cold"    which modes
#   BASE_STUB=FILE       a fourth column: the same packages on another stub
#                        (an earlier build), to measure a change
#   STARTUP=0            leave out the start-up benchmark
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
read -r -a payloads <<<"${PAYLOADS:-M1 P20 P U200 S2K S20K F1 F20 F200}"
read -r -a modes <<<"${MODES:-warm cold}"
command -v makensis >/dev/null || apt-get install -y nsis >/dev/null
export SK_WIN32_BUILD_DIR=${SK_WIN32_BUILD_DIR:-$root/build/win32} SK_NATIVE_BUILD_DIR=${SK_NATIVE_BUILD_DIR:-$root/build/native}
source "$root/tests/wine/harness.sh"
sk_wine_init
t=$SK_TEST_TMP
stub=$SK_WIN32_BUILD_DIR/setup.exe
kinds=(setup nsis floor)
[ -z "${BASE_STUB:-}" ] || kinds+=(base)
i686-w64-mingw32-gcc -O2 -s -o "$t/floor.exe" "$root/bench/plain_writer.c"

# name -> "files MiB [goal]": the goal is the highest setup/NSIS ratio wanted.
declare -A payload_def=(
    [M1]="1 1 1.0"        # the fixed cost of a run: one file of 1 MiB
    [P20]="2000 20 0.8"   # many small files: almost all per-file cost
    [P]="2000 200 0.7"    # the same count, ten times the bytes
    [U200]="200 200 0.7"  # fewer, larger files: almost all per-byte cost
    [S2K]="2000 1.953125"        # 2,000 files of 1 KiB: beside S20K, what grows with the count
    [S20K]="20000 19.53125 0.7"  # 20,000 files of 1 KiB; its peak memory is a row of its own
    [F1]="1 20"           # F*: the same 20 MiB in 1 to 200 files, for the fit
    [F20]="20 20"
    [F200]="200 20"
)
declare -A folder=([setup]=SkBench [base]=SkBench [nsis]=NsisBench [floor]=FloorBench)

# One booted prefix per installer, each with a server of its own.
for kind in "${kinds[@]}"; do
    p=$t/prefix-$kind
    sk__copy_prefix "$SK_TEMPLATE_USED" "$p"
    SK_AT_EXIT+=("WINEPREFIX='$p' wineserver -k >/dev/null 2>&1")
done
boot() {  # KIND: the prefix's server kept running, the prefix booted
    WINEPREFIX=$t/prefix-$1 wineserver -p </dev/null >/dev/null 2>&1
    WINEPREFIX=$t/prefix-$1 wine reg query 'HKCU\Environment' </dev/null >/dev/null 2>&1
}
stop() {  # KIND: the prefix's server and everything of it ended
    WINEPREFIX=$t/prefix-$1 wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$t/prefix-$1 wineserver -w >/dev/null 2>&1 || true
}

# Wall seconds, peak RSS (KiB) and exit code of one process and what it waited for.
measure() {  # CMD..
    /usr/bin/python3 - "$@" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(p.pid, 0)
wall = time.monotonic() - start
print(f"{wall:.3f} {usage.ru_maxrss} {os.waitstatus_to_exitcode(status)}")
PY
}

# "MD5  relative/path" of every file under a folder, sorted, "/" as separator.
tree_md5() {  # DIR
    (cd "$1" && find . -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 -r md5sum)
}

make_payload() {  # NAME
    local name=$1 files mib goal
    read -r files mib goal <<<"${payload_def[$name]}"
    local src=$t/src-$name
    # Each file half text, half noise, in folders of 100 files: the mix stays
    # the same whatever the count, so the fit sees files and bytes apart.
    /usr/bin/python3 - "$src" "$files" "$mib" <<'PY'
import os, random, sys
dst, n, mib = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
size = int(mib * 1024 * 1024) // n
rng = random.Random(n * 1000 + int(mib * 1000))
words = [b"setup", b"install", b"folder", b"registry", b"shortcut", b"cabinet", b"value", b"file"]
for i in range(n):
    d = os.path.join(dst, "d%02d" % (i // 100))
    os.makedirs(d, exist_ok=True)
    half = size // 2
    text = b" ".join(rng.choice(words) for _ in range(half // 6 + 1))[:half]
    with open(os.path.join(d, "f%04d.bin" % i), "wb") as f:
        f.write(text)
        f.write(rng.randbytes(size - half))
PY
    tree_md5 "$src" >"$t/sums-$name"
    stat -c %s "$(find "$src" -type f | head -1)" >"$t/size-$name"
    local list
    list=$(cd "$src" && find . -type f | LC_ALL=C sort | sed 's|^\./||')
    {
        printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Bench\r\nAppVersion=1\r\nInstallationPath=C:\\SkBench\r\n[Files]\r\n'
        awk '{ f = $0; gsub("/", "\\", f); printf "%d=<InstallDir>\\%s??Overwrite?No\r\n", NR - 1, f }' <<<"$list"
        printf '[Sources]\r\n'
        awk -v s="$src" '{ printf "%d=%s/%s\r\n", NR - 1, s, $0 }' <<<"$list"
    } >"$t/bench-$name.ini"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/setup-$name.exe" "$t/bench-$name.ini" 2>&1 >/dev/null | { grep -v "warning: no Dialog" >&2 || true; }
    if [ -n "${BASE_STUB:-}" ]; then
        "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$BASE_STUB" -o "$t/base-$name.exe" "$t/bench-$name.ini" >/dev/null 2>&1
    fi
    cat >"$t/bench-$name.nsi" <<NSI
Unicode false
SetCompressor zlib
Name "Bench"
OutFile "$t/nsis-$name.exe"
InstallDir "C:\\NsisBench"
RequestExecutionLevel admin
SilentInstall silent
Section
  SetOutPath "\$INSTDIR"
  File /r "$src/*.*"
SectionEnd
NSI
    makensis -V1 "$t/bench-$name.nsi" >/dev/null
    rm -rf "$src"
}

# One run of one installer; appends "wall rss" to its record.
run_one() {  # KIND NAME MODE [count]
    local kind=$1 name=$2 mode=$3 dir wall rss code files
    export WINEPREFIX=$t/prefix-$kind
    dir=$WINEPREFIX/drive_c/${folder[$kind]}
    rm -rf "$dir"
    if [ "$mode" = cold ]; then stop "$kind"; fi
    read -r files _ <<<"${payload_def[$name]}"
    if [ "$kind" = floor ]; then
        read -r wall rss code < <(measure wine "$t/floor.exe" 'C:\FloorBench' "$files" "$(cat "$t/size-$name")")
    else
        cat "$t/$kind-$name.exe" >/dev/null  # in the page cache, as a downloaded file would be
        read -r wall rss code < <(measure wine "$t/$kind-$name.exe" /S)
    fi
    [ "$code" = 0 ] || sk_fail "$kind $name $mode: exit code $code"
    [ "$mode" = warm ] || stop "$kind"
    if [ "$kind" = floor ]; then
        [ "$(find "$dir" -type f | wc -l)" = "$files" ] || sk_fail "floor $name: not every file written"
    else
        tree_md5 "$dir" | cmp -s - "$t/sums-$name" ||
            sk_fail "$kind $name $mode: the installed tree differs from the payload"
    fi
    [ "${4:-}" = count ] && echo "$wall $rss" >>"$t/times-$kind-$name-$mode"
    return 0
}

median() { sort -n | awk '{ a[NR] = $1 } END { m = int((NR + 1) / 2); print (NR % 2 ? a[m] : (a[m] + a[m + 1]) / 2) }'; }

echo "install_bench: $(nproc) cores, $(wine --version), load $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each, interleaved, modes ${modes[*]}"
for name in "${payloads[@]}"; do
    [ -n "${payload_def[$name]:-}" ] || sk_fail "unknown payload $name (one of ${!payload_def[*]})"
    make_payload "$name"
    for mode in "${modes[@]}"; do
        if [ "$mode" = warm ]; then
            for kind in "${kinds[@]}"; do boot "$kind" && run_one "$kind" "$name" warm; done
        fi
        for run in $(seq "$runs"); do
            for kind in "${kinds[@]}"; do run_one "$kind" "$name" "$mode" count; done
        done
    done
    for kind in "${kinds[@]}"; do rm -rf "$t/prefix-$kind/drive_c/${folder[$kind]}"; done
    rm -f "$t"/*-"$name".exe
done
for kind in "${kinds[@]}"; do stop "$kind"; done

# The table, the fit.
{
    for name in "${payloads[@]}"; do
        read -r files mib goal <<<"${payload_def[$name]}"
        for mode in "${modes[@]}"; do
            line="$name $mode $files $mib ${goal:--}"
            for kind in "${kinds[@]}"; do
                line+=" $(cut -d' ' -f1 "$t/times-$kind-$name-$mode" | median)"
                line+=" $(cut -d' ' -f2 "$t/times-$kind-$name-$mode" | median)"
            done
            echo "$line"
        done
    done
} >"$t/summary"
/usr/bin/python3 - "$t/summary" "${kinds[@]}" <<'PY'
import sys
rows = [l.split() for l in open(sys.argv[1])]
kinds = sys.argv[2:]
modes = []
for r in rows:
    if r[1] not in modes:
        modes.append(r[1])
def cols(r):
    return {k: (float(r[5 + 2 * i]), int(float(r[6 + 2 * i]))) for i, k in enumerate(kinds)}
by = {(r[0], r[1]): r for r in rows}
names = []
for r in rows:
    if r[0] not in names:
        names.append(r[0])
print("seconds, medians; ratio setup/NSIS " + " (".join(modes) + (")" if len(modes) > 1 else "")
      + "; peak resident MiB of the warm runs (median)")
head = f"{'payload':8} {'files':>5} {'MiB':>6} "
for m in modes:
    head += " ".join(f"{k[:5] + ' ' + m[0]:>8}" for k in kinds) + " "
head += f"{'setup/nsis':>14} {'goal':>5} {'':7}" + f"{'setup MiB':>10} {'nsis MiB':>9} {'floor MiB':>9}"
if "base" in kinds:
    head += f" {'base MiB':>9}"
if "base" in kinds:
    head += f" {'setup/base':>10}"
print(head)
for name in names:
    r0 = by[(name, modes[0])]
    files, mib, goal = r0[2], float(r0[3]), r0[4]
    line = f"{name:8} {files:>5} {mib:6.1f} "
    ratios = []
    for m in modes:
        c = cols(by[(name, m)])
        line += " ".join(f"{c[k][0]:8.3f}" for k in kinds) + " "
        ratios.append(c["setup"][0] / c["nsis"][0])
    text = f"{ratios[0]:.2f}" + "".join(f" ({x:.2f})" for x in ratios[1:])
    worst = max(ratios)
    mark = "" if goal == "-" else ("ok" if worst <= float(goal) else "MISSED")
    cw = cols(by[(name, modes[0])])
    line += f"{text:>14} {goal:>5} {mark:7}{cw['setup'][1] / 1024:10.1f} {cw['nsis'][1] / 1024:9.1f}"
    line += f" {cw['floor'][1] / 1024:9.1f}"
    if "base" in kinds:
        line += f" {cw['base'][1] / 1024:9.1f}"
    if "base" in kinds:
        line += f" {cw['setup'][0] / cw['base'][0]:10.2f}"
    print(line)

# time = a + b * files + c * MiB, least squares over every payload.
def fit(points):
    n = 3
    ata = [[0.0] * n for _ in range(n)]
    aty = [0.0] * n
    for x, y in points:
        for i in range(n):
            aty[i] += x[i] * y
            for j in range(n):
                ata[i][j] += x[i] * x[j]
    m = [row + [v] for row, v in zip(ata, aty)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        if abs(m[c][c]) < 1e-12:
            return None
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                m[r] = [a - f * b for a, b in zip(m[r], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]

print()
if len({(r[2], r[3]) for r in rows}) < 3:
    print("fit: needs three payloads of different shape")
    sys.exit(0)
print(f"fit over {len(names)} payloads: time = fixed + per file x files + per MiB x MiB")
for m in modes:
    for i, k in enumerate(kinds):
        pts = [((1.0, float(r[2]), float(r[3])), float(r[5 + 2 * i])) for r in rows if r[1] == m]
        c = fit(pts)
        if c is None:
            print(f"{m:4} {k:6} (payloads do not separate files from bytes)")
            continue
        print(f"{m:4} {k:6} fixed {c[0]:6.3f} s   per file {c[1] * 1000:6.3f} ms   per MiB {c[2] * 1000:6.2f} ms")
PY

echo
if [ "${STARTUP:-1}" != 0 ]; then
    echo "start-up (bench/startup_bench.sh):"
    bash "$root/bench/startup_bench.sh" || echo "bench/startup_bench.sh failed with $?"
    echo
fi
echo "stub build/win32/setup.exe: $(stat -c %s "$stub") bytes"
