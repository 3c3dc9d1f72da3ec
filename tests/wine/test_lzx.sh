#!/usr/bin/env bash
# A package that mksetup writes with LZX (large and small window) installs
# under the real setup.exe, every file byte for byte: text, noise, a file with
# a repeat far back, a file of many frames, an empty file and a one-byte file.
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
: >"$t/pkg/files/empty.txt"
printf 'z' >"$t/pkg/files/one.txt"
names=(text.txt noise.bin mixed.bin empty.txt one.txt)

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
