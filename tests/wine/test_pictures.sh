#!/usr/bin/env bash
# The wizard pictures as the builder, --list and the real setup.exe see them:
# a PNG renamed qswizard.bmp or a bitmap with a header of no known size
# stops the build, and when
# built anyway (--lax) --list calls the package damaged and the setup shows
# "The setup file is corrupt. Code: 2"; a loadable bitmap of another size
# builds with a warning, lists OK and installs.
source "$(dirname "$0")/harness.sh"
mk=$SK_NATIVE_BUILD_DIR/mksetup
data=$SK_SOURCE_DIR/data
sk_wine_init
t=$SK_TEST_TMP

project() {  # NAME PICTURE-FILE SOURCE
    mkdir -p "$t/$1"
    printf '[Setup]\r\nAppName=Pictures\r\nAppVersion=1\r\nUpgradeMode=1\r\nSilentInstall=1\r\nDialogReady=1\r\nInstallationPath=<ProgramFiles>\\Pictures\r\n[Files]\r\n0=<InstallDir>\\a.txt??Overwrite?Yes\r\n[Sources]\r\n0=a.txt\r\n' >"$t/$1/setup.ini"
    echo a >"$t/$1/a.txt"
    cp "$3" "$t/$1/$2"
}
build() {  # NAME [OPTION]: status; messages in $t/out
    "$mk" --stub "$SK_WIN32_BUILD_DIR/setup.exe" --no-uninstaller "${@:2}" -o "$t/$1.exe" \
        "$t/$1/setup.ini" >"$t/out" 2>&1
}

# A PNG: eight bytes of signature and a header, no bitmap.
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\1\xf4\0\0\1\x3a\x08\x02\0\0\0' >"$t/wizard.png"
project png qswizard.bmp "$t/wizard.png"
{ printf 'BM'; head -c 200 /dev/zero; } >"$t/header.bmp"
project header qsheader.bmp "$t/header.bmp"
# A bitmap cut short: the system's loader would read past its end.
python3 - "$t/short.bmp" <<'PY'
import struct, sys
w, h = 498, 55
row = (w * 3 + 3) // 4 * 4
open(sys.argv[1], "wb").write(b"BM" + struct.pack("<IHHI", 54 + row * h, 0, 0, 54) +
    struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, row * h, 0, 0, 0, 0) + bytes(row * 2))
PY
project short qsheader.bmp "$t/short.bmp"

for name in png:qswizard.bmp header:qsheader.bmp short:qsheader.bmp; do
    case=${name%:*} picture=${name#*:}
    if build "$case"; then sk_fail "$case: built without --lax"; fi
    grep -qF "error: $picture is " "$t/out" || sk_fail "$case: the build said: $(cat "$t/out")"
    grep -qF "the setup would report the package damaged at start-up" "$t/out" ||
        sk_fail "$case: the build said: $(cat "$t/out")"
    build "$case" --lax || sk_fail "$case: --lax did not build: $(cat "$t/out")"
    rc=0
    "$mk" --list "$t/$case.exe" >"$t/list" 2>&1 || rc=$?
    sk_expect_eq "$case: exit code of --list" 1 "$rc"
    grep -qF "is damaged: $picture " "$t/list" || sk_fail "$case: --list said: $(cat "$t/list")"
    sk_wine_start 90 "$t/$case.exe"
    pid=$SK_WINE_PID
    sk_drive "wait-msgbox 60"
    sk_expect_eq "$case: the setup's message box" "caption: Error
| The setup file is corrupt.
| 
| Code: 2
button: OK" "$SK_DRIVEN"
    sk_drive "answer OK 30"
    rc=0
    sk_wine_wait "$pid" || rc=$?
    sk_expect_eq "$case: exit code of the setup (6: damaged package)" 6 "$rc"
    sk_wine_settle
done

# A small bitmap that loads: stretched, so only a warning, and the setup runs.
python3 - "$t/small.bmp" <<'PY'
import struct, sys
w, h = 40, 30
row = (w * 3 + 3) // 4 * 4
pixels = bytes(row * h)
open(sys.argv[1], "wb").write(b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) +
    struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 0, 0, 0, 0) + pixels)
PY
project small qswizard.bmp "$t/small.bmp"
build small || sk_fail "small: $(cat "$t/out")"
grep -qF "warning: qswizard.bmp is 40 x 30, not 500 x 314: the setup stretches it to that" "$t/out" ||
    sk_fail "small: the build said: $(cat "$t/out")"
"$mk" --list "$t/small.exe" | tail -1 | grep -qx OK || sk_fail "small: --list is not OK"
rc=0
sk_wine_run 120 "$t/small.exe" /S || rc=$?
sk_expect_eq "small: exit code of the setup" 0 "$rc"
wineserver -w
[ -f "$WINEPREFIX/drive_c/Program Files (x86)/Pictures/a.txt" ] || sk_fail "small: nothing installed"
echo PASS
