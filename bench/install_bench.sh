#!/usr/bin/env bash
# A silent installation under Wine: setup.exe against an NSIS installer of
# the same files (zlib, /S) as the peer, run in turn (A B A B ...) so that
# the load of a shared machine falls on both alike. Every run gets a fresh
# prefix and its installed tree is checked file by file by MD5 against the
# payload. Prints, per payload, both medians and their ratio beside the
# goal; then a least-squares fit of the time per file and per MiB over all
# payloads; then the start-up benchmark and the stub's size.
#
# Usage: bench/install_bench.sh   (after scripts/build.sh; needs makensis,
# Debian package nsis)
#   RUNS=7               runs of each installer per payload (median quoted)
#   PAYLOADS="P P20 U200 F1 F20 F200"   which payloads (table below)
#   BASE_STUB=FILE       a third column: the same packages on another stub
#                        (an earlier build), to measure a change
#   STARTUP=0            leave out the start-up benchmark
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-7}
read -r -a payloads <<<"${PAYLOADS:-P P20 U200 F1 F20 F200}"
command -v makensis >/dev/null || apt-get install -y nsis >/dev/null
export SK_WIN32_BUILD_DIR=$root/build/win32 SK_NATIVE_BUILD_DIR=$root/build/native
source "$root/tests/wine/harness.sh"
sk_wine_init
sk_x_start
t=$SK_TEST_TMP
stub=$SK_WIN32_BUILD_DIR/setup.exe
kinds=(setup nsis)
[ -z "${BASE_STUB:-}" ] || kinds+=(base)

# name -> "files MiB [goal]": the goal is the highest setup/NSIS ratio wanted.
declare -A payload_def=(
    [P]="2000 200 1.0"   # many small files
    [P20]="2000 20 1.1"  # the same count, a tenth of the bytes: almost all per-file cost
    [U200]="200 200 0.9" # fewer, larger files: almost all per-byte cost
    [F1]="1 20"          # F*: the same 20 MiB in 1 to 200 files, for the fit
    [F20]="20 20"
    [F200]="200 20"
)

# Wall seconds, peak RSS (KiB) and exit code of one process and what it waited for.
measure() {  # CMD..
    wineserver -w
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
dst, n, mib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
size = mib * 1024 * 1024 // n
rng = random.Random(n * 1000 + mib)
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

# One run of one installer on a fresh prefix; appends "wall rss" to its record.
run_one() {  # KIND NAME
    local kind=$1 name=$2 exe=$t/$1-$2.exe dir wall rss code
    dir=$([ "$kind" = nsis ] && echo NsisBench || echo SkBench)
    sk_wine_prefix "prefix-$kind"
    cat "$exe" >/dev/null  # in the page cache, as a downloaded file would be
    read -r wall rss code < <(measure wine "$exe" /S)
    wineserver -w
    [ "$code" = 0 ] || sk_fail "$kind $name: exit code $code"
    # The setup leaves nothing but the payload when the script asks for no
    # uninstaller; NSIS leaves nothing else either.
    tree_md5 "$WINEPREFIX/drive_c/$dir" | cmp -s - "$t/sums-$name" ||
        sk_fail "$kind $name: the installed tree differs from the payload"
    echo "$wall $rss" >>"$t/times-$kind-$name"
    rm -rf "$WINEPREFIX"
}

median() { sort -n | awk '{ a[NR] = $1 } END { m = int((NR + 1) / 2); print (NR % 2 ? a[m] : (a[m] + a[m + 1]) / 2) }'; }

echo "install_bench: $(nproc) cores, $(wine --version), load $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each, interleaved"
for name in "${payloads[@]}"; do
    [ -n "${payload_def[$name]:-}" ] || sk_fail "unknown payload $name (one of ${!payload_def[*]})"
    make_payload "$name"
    for run in $(seq "$runs"); do
        for kind in "${kinds[@]}"; do run_one "$kind" "$name"; done
    done
done

# The table, the fit.
{
    for name in "${payloads[@]}"; do
        read -r files mib goal <<<"${payload_def[$name]}"
        line="$name $files $mib ${goal:--}"
        for kind in "${kinds[@]}"; do
            line+=" $(cut -d' ' -f1 "$t/times-$kind-$name" | median)"
            line+=" $(cut -d' ' -f2 "$t/times-$kind-$name" | sort -n | tail -1)"
            line+=" $(stat -c %s "$t/$kind-$name.exe")"
        done
        echo "$line"
    done
} >"$t/summary"
/usr/bin/python3 - "$t/summary" "${kinds[@]}" <<'PY'
import sys
rows = [l.split() for l in open(sys.argv[1])]
kinds = sys.argv[2:]
head = f"{'payload':8} {'files':>5} {'MiB':>4} "
head += " ".join(f"{k + ' s':>8}" for k in kinds)
head += f" {'setup/nsis':>10} {'goal':>5}" + (f" {'setup/base':>10}" if "base" in kinds else "")
head += " " + " ".join(f"{k + ' MiB peak':>13}" for k in kinds)
print(head)
for r in rows:
    name, files, mib, goal = r[:4]
    cols = {k: r[4 + 3 * i: 7 + 3 * i] for i, k in enumerate(kinds)}
    t = {k: float(c[0]) for k, c in cols.items()}
    ratio = t["setup"] / t["nsis"]
    mark = "" if goal == "-" else ("  ok" if ratio <= float(goal) else "  MISSED")
    line = f"{name:8} {files:>5} {mib:>4} " + " ".join(f"{t[k]:8.2f}" for k in kinds)
    line += f" {ratio:10.2f} {goal:>5}{mark:7}"
    if "base" in kinds:
        line += f" {t['setup'] / t['base']:10.2f}"
    line += " " + " ".join(f"{int(cols[k][1]) / 1024:13.1f}" for k in kinds)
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
if len({(r[1], r[2]) for r in rows}) < 3:
    print("fit: needs three payloads of different shape")
    sys.exit(0)
print(f"fit over {len(rows)} payloads: time = fixed + per file x files + per MiB x MiB")
for i, k in enumerate(kinds):
    pts = [((1.0, float(r[1]), float(r[2])), float(r[4 + 3 * i])) for r in rows]
    c = fit(pts)
    if c is None:
        print(f"{k:6} (payloads do not separate files from bytes)")
        continue
    print(f"{k:6} fixed {c[0]:6.2f} s   per file {c[1] * 1000:6.3f} ms   per MiB {c[2] * 1000:6.2f} ms")
PY

echo
if [ "${STARTUP:-1}" != 0 ]; then
    echo "start-up (bench/startup_bench.sh):"
    bash "$root/bench/startup_bench.sh" || echo "bench/startup_bench.sh failed with $?"
    echo
fi
echo "stub build/win32/setup.exe: $(stat -c %s "$stub") bytes"
