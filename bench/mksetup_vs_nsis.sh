#!/usr/bin/env bash
# Building a package: mksetup (MSZIP on every core, and LZX) against makensis
# with SetCompressor zlib, a peer run for measurement only, on the same
# payload: FILES files, MB megabytes in all, half text and half noise. Prints
# the wall time of each build (median of RUNS), the package sizes and the core
# count. Usage: bench/mksetup_vs_nsis.sh [FILES [MB]] (after the build;
# default 2000 files, 200 MB). Needs makensis (Debian package nsis).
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
{
    printf '[Setup]\r\nAppName=Bench\r\nInstallationPath=C:\\SkBench\r\n[Files]\r\n'
    (cd "$src" && find . -type f | sort | sed 's|^\./||') |
        awk '{ f = $0; gsub("/", "\\", f); printf "%d=<InstallDir>\\%s??Overwrite?No\r\n", NR - 1, f }'
    printf '[Sources]\r\n'
    (cd "$src" && find . -type f | sort | sed 's|^\./||') | awk -v s="$src" '{ printf "%d=%s/%s\r\n", NR - 1, s, $0 }'
} >"$t/bench.ini"
cat >"$t/bench.nsi" <<NSI
Unicode false
SetCompressor zlib
Name "Bench"
OutFile "$t/nsis.exe"
InstallDir "C:\\NsisBench"
SilentInstall silent
Section
  SetOutPath "\$INSTDIR"
  File /r "$src/*.*"
SectionEnd
NSI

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
cat "$src"/*/* >/dev/null  # both read from the page cache
mszip=$(median "$mk" --quiet --stub "$stub" -o "$t/mszip.exe" "$t/bench.ini")
mszip1=$(median "$mk" --quiet -j1 --stub "$stub" -o "$t/mszip1.exe" "$t/bench.ini")
lzx=$(median "$mk" --quiet --compression lzx --stub "$stub" -o "$t/lzx.exe" "$t/bench.ini")
nsis=$(median makensis -V1 "$t/bench.nsi")
size() { stat -c %s "$1"; }
stubSize=$(size "$stub")
raw=$(du -sb "$src" | cut -f1)
printf 'payload: %d files, %d bytes; %d cores; median of %d runs\n' "$files" "$raw" "$(nproc)" "$runs"
printf '%-28s %8s s %12s bytes\n' "mksetup MSZIP, all cores" "$mszip" "$(size "$t/mszip.exe")"
printf '%-28s %8s s %12s bytes\n' "mksetup MSZIP, -j1" "$mszip1" "$(size "$t/mszip1.exe")"
printf '%-28s %8s s %12s bytes\n' "mksetup LZX:21, all cores" "$lzx" "$(size "$t/lzx.exe")"
printf '%-28s %8s s %12s bytes\n' "makensis zlib" "$nsis" "$(size "$t/nsis.exe")"
echo "(the mksetup packages include the $stubSize-byte setup.exe)"
awk -v m="$mszip" -v n="$nsis" -v ms="$(size "$t/mszip.exe")" -v ls="$(size "$t/lzx.exe")" -v ns="$(size "$t/nsis.exe")" 'BEGIN {
    printf "makensis / mksetup time: %.2fx\n", n / m
    printf "MSZIP size vs NSIS zlib: %+.2f%%\n", (ms / ns - 1) * 100
    printf "LZX size vs NSIS zlib:   %+.2f%%\n", (ls / ns - 1) * 100 }'
