#!/usr/bin/env bash
# Building a package: mksetup (MSZIP on every core, and LZX) against makensis
# with SetCompressor zlib, a peer run for measurement only, on the same
# payload: FILES files, MB megabytes in all, half text and half noise. Prints
# the core count, the wall times of mksetup MSZIP (from 2,000 lines and from
# one folder line, which must give the same package), mksetup LZX:21 and
# makensis (median of RUNS) with their ratio, the package sizes against NSIS
# zlib's, the LZX size for every window with the best one, and the text and
# noise halves packed apart. Usage: bench/mksetup_vs_nsis.sh [FILES [MB]]
# (after the build; default 2000 files, 200 MB). Needs makensis (Debian
# package nsis).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-2000} mb=${2:-200} runs=${RUNS:-3}
mk=${MKSETUP:-$root/build/native/mksetup}
stub=${STUB:-$root/build/win32/setup.exe}
command -v makensis >/dev/null || apt-get install -y nsis >/dev/null
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
src=$t/payload

/usr/bin/python3 - "$src" "$files" "$mb" <<'PY'
import os, random, sys
dst, n, mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
size = mb * 1024 * 1024 // n
rng = random.Random(mb)
# Words with a skewed frequency, numbers and line breaks: closer to source
# text and logs than a handful of words repeated.
letters = "etaoinshrdlcumwfgypbvkjxqz"
vocab = ["".join(rng.choice(letters[: rng.randint(6, 26)]) for _ in range(rng.randint(2, 10))) for _ in range(3000)]
weights = [1 / (r + 1) for r in range(len(vocab))]
for i in range(n):
    d = os.path.join(dst, "d%02d" % (i // 100))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "f%04d.%s" % (i, "bin" if i % 2 else "txt")), "wb") as f:
        if i % 2:
            f.write(rng.randbytes(size))
            continue
        out, length = [], 0
        while length < size:
            line = " ".join(rng.choices(vocab, weights, k=rng.randint(3, 14)))
            if rng.random() < 0.3:
                line += " = %d" % rng.randint(0, 100000)
            out.append(line)
            length += len(line) + 1
        f.write(("\n".join(out)).encode()[:size])
PY
# A script for the files whose names match PATTERN: NAME.ini and NAME.nsi.
scripts() {
    local name=$1 pattern=$2
    {
        printf '[Setup]\r\nAppName=Bench\r\nInstallationPath=C:\\SkBench\r\n[Files]\r\n'
        (cd "$src" && find . -type f -name "$pattern" | sort | sed 's|^\./||') |
            awk '{ f = $0; gsub("/", "\\", f); printf "%d=<InstallDir>\\%s??Overwrite?No\r\n", NR - 1, f }'
        printf '[Sources]\r\n'
        (cd "$src" && find . -type f -name "$pattern" | sort | sed 's|^\./||') |
            awk -v s="$src" '{ printf "%d=%s/%s\r\n", NR - 1, s, $0 }'
    } >"$t/$name.ini"
    cat >"$t/$name.nsi" <<NSI
Unicode false
SetCompressor zlib
Name "Bench"
OutFile "$t/$name-nsis.exe"
InstallDir "C:\\NsisBench"
SilentInstall silent
Section
  SetOutPath "\$INSTDIR"
  File /r "$src/$pattern"
SectionEnd
NSI
}
scripts bench '*.*'
# The same package from one folder line, expanded by mksetup.
printf '[Setup]\r\nAppName=Bench\r\nInstallationPath=C:\\SkBench\r\n[Files]\r\n0=<InstallDir>\\??Overwrite?No\r\n[Sources]\r\n0=%s/\r\n' \
    "$src" >"$t/folder.ini"
scripts text '*.txt'
scripts noise '*.bin'

# The median wall time of RUNS runs of a command.
median() {
    local i s times=()
    for ((i = 0; i < runs; i++)); do
        s=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        times+=("$(echo "$(date +%s.%N) - $s" | bc)")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}
build() { "$mk" --quiet --stub "$stub" "$@" >/dev/null 2>&1; }
size() { stat -c %s "$1"; }
pct() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.2f%%", (a / b - 1) * 100 }'; }
cat "$src"/*/* >/dev/null  # every build reads from the page cache
mszip=$(median build -o "$t/mszip.exe" "$t/bench.ini")
mszip1=$(median build -j1 -o "$t/mszip1.exe" "$t/bench.ini")
folder=$(median build -o "$t/folder.exe" "$t/folder.ini")
cmp -s "$t/mszip.exe" "$t/folder.exe" || { echo "the folder line gave another package than the 2,000 lines" >&2; exit 1; }
lzx=$(median build --compression lzx:21 -o "$t/lzx21.exe" "$t/bench.ini")
nsis=$(median makensis -V1 "$t/bench.nsi")
ns=$(size "$t/bench-nsis.exe")
raw=$(du -sb "$src" | cut -f1)
printf 'payload: %d files, %d bytes; %d cores; median of %d runs\n' "$files" "$raw" "$(nproc)" "$runs"
printf '%-28s %8.2f s\n' "mksetup MSZIP, all cores" "$mszip" "mksetup MSZIP, -j1" "$mszip1" \
    "mksetup MSZIP, a folder line" "$folder" \
    "mksetup LZX:21, all cores" "$lzx" "makensis zlib" "$nsis"
awk -v m="$mszip" -v n="$nsis" 'BEGIN { printf "makensis / mksetup MSZIP time: %.2fx\n", n / m }'
printf '%-28s %12s bytes\n' "NSIS zlib" "$ns"
printf '%-28s %12s bytes %s\n' "mksetup MSZIP" "$(size "$t/mszip.exe")" "$(pct "$(size "$t/mszip.exe")" "$ns")"
best=21
for w in 15 16 17 18 19 20 21; do
    [ $w = 21 ] || build --compression lzx:$w -o "$t/lzx$w.exe" "$t/bench.ini"
    printf '%-28s %12s bytes %s\n' "mksetup LZX:$w" "$(size "$t/lzx$w.exe")" "$(pct "$(size "$t/lzx$w.exe")" "$ns")"
    [ "$(size "$t/lzx$w.exe")" -ge "$(size "$t/lzx$best.exe")" ] || best=$w
done
echo "best LZX window: $best"
echo "(the mksetup packages include the $(size "$stub")-byte setup.exe)"
# The halves apart: what each method makes of text, and what it adds to noise.
for half in text noise; do
    build -o "$t/$half-mszip.exe" "$t/$half.ini"
    build --compression lzx:21 -o "$t/$half-lzx.exe" "$t/$half.ini"
    makensis -V1 "$t/$half.nsi" >/dev/null
    hn=$(size "$t/$half-nsis.exe") hm=$(size "$t/$half-mszip.exe") hl=$(size "$t/$half-lzx.exe")
    printf '%-6s half: NSIS zlib %11s, MSZIP %11s (%s), LZX:21 %11s (%s) bytes\n' "$half" "$hn" \
        "$hm" "$(pct "$hm" "$hn")" "$hl" "$(pct "$hl" "$hn")"
done
