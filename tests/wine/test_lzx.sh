#!/usr/bin/env bash
# A package that mksetup writes with LZX (large and small window) installs
# under the real setup.exe, every file byte for byte: text, noise, a file with
# a repeat far back, a file of many frames, a table of 16-byte records (coded as
# an aligned-offset block), a count (a verbatim block), an empty file, a
# one-byte file, a stored block whose repeat the next block goes on with and
# repeats at the whole window's distance.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
mk=$SK_NATIVE_BUILD_DIR/mksetup
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c

mkdir -p "$t/pkg/files"
for i in $(seq 1 12000); do echo "row $i: $((i * 31 % 1009)) items, state $((i % 7))"; done >"$t/pkg/files/text.txt"
head -c 400000 /dev/urandom >"$t/pkg/files/noise.bin"
cat "$t/pkg/files/noise.bin" "$t/pkg/files/text.txt" "$t/pkg/files/noise.bin" >"$t/pkg/files/mixed.bin"
/usr/bin/python3 - "$t/pkg/files/records.bin" <<'PY'
import random, sys
r = random.Random(7)
with open(sys.argv[1], "wb") as f:
    for i in range(30000):
        f.write(bytes([r.randrange(4), 0, 0, 0]) + r.randbytes(2) + bytes([0, 0, r.randrange(256), r.randrange(3), 0, 0]) + b"ABCD")
PY
: >"$t/pkg/files/empty.txt"
printf 'z' >"$t/pkg/files/one.txt"
seq 1 20000 >"$t/pkg/files/count.txt"
# across.bin: noise (a stored block) ending in a repeat 1000 bytes back that the
# next frame goes on with, then text: the stored block's header hands that
# offset on. edge.bin: repeats 32,765 to 32,768 bytes back, at the reach of a
# 2^15 window.
/usr/bin/python3 - "$t/pkg/files" <<'PY'
import random, sys
r = random.Random(11)
frame = 32768
d = bytearray(r.randbytes(2 * frame))
for i in range(frame - 20, frame + 300):
    d[i] = d[i - 1000]
for i in range(frame + 300, 2 * frame):
    d[i] = ord("b") if r.random() < 0.1 else ord("a")
open(sys.argv[1] + "/across.bin", "wb").write(d)
e = bytearray(r.randbytes(2 * frame + 12000))
at = frame
for dist in (32765, 32766, 32767, 32768):
    for _ in range(3000):
        e[at] = e[at - dist]
        at += 1
open(sys.argv[1] + "/edge.bin", "wb").write(e + e)
PY
names=(text.txt noise.bin mixed.bin records.bin count.txt empty.txt one.txt across.bin edge.bin)

# The block types the installs below go through, as cabextract reads them: the
# first block's type sits in bits 1 to 3 of its first 16-bit word.
skcab=$SK_NATIVE_BUILD_DIR/tools/mksetup/skcab
block_type() {
    "$skcab" "$t/probe.cab" --lzx 21 "x=$1" || sk_fail "skcab refused $1"
    cabextract -t "$t/probe.cab" >/dev/null || sk_fail "cabextract rejects the LZX cabinet of $1"
    local at=$(($(od -An -tu4 -j 36 -N 4 "$t/probe.cab") + 8))
    echo $((($(od -An -tu1 -j $((at + 1)) -N 1 "$t/probe.cab") >> 4) & 7))
}
sk_expect_eq "records: an aligned-offset block" 2 "$(block_type "$t/pkg/files/records.bin")"
sk_expect_eq "noise: a stored block" 3 "$(block_type "$t/pkg/files/noise.bin")"
sk_expect_eq "count: a verbatim block" 1 "$(block_type "$t/pkg/files/count.txt")"
sk_expect_eq "across: the noise is a stored block" 3 "$(block_type "$t/pkg/files/across.bin")"

for w in 21 15; do
    {
        printf '[Setup]\nUpgradeMode=1\nAppName=LZX %s\nInstallationPath=C:\\LZX%s\n[Files]\n' "$w" "$w"
        for i in "${!names[@]}"; do printf '%d=<InstallDir>\\sub\\%s??Overwrite?Yes?No\n' "$i" "${names[$i]}"; done
        printf '[Sources]\n'
        for i in "${!names[@]}"; do printf '%d=files/%s\n' "$i" "${names[$i]}"; done
    } >"$t/pkg/setup.ini"
    "$mk" --quiet --compression lzx:$w --stub "$stub" -o "$t/lzx$w.exe" "$t/pkg/setup.ini" >/dev/null ||
        sk_fail "mksetup refused LZX $w"
    rc=0
    sk_wine_run 120 "$t/lzx$w.exe" /S || rc=$?
    sk_expect_eq "LZX $w: exit code" 0 "$rc"
    for n in "${names[@]}"; do
        [ -f "$c/LZX$w/sub/$n" ] || sk_fail "LZX $w: $n was not installed"
        sk_expect_eq "LZX $w: the checksum of $n" "$(sha256sum <"$t/pkg/files/$n")" "$(sha256sum <"$c/LZX$w/sub/$n")"
    done
done
echo "LZX installation checks passed"
