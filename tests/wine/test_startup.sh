#!/usr/bin/env bash
# Start-up of the real setup.exe under Wine: a package unpacks into
# <TempDir>\QSTMPnnn and shows the window; closed, it leaves no work folder.
# A damaged package shows "The setup file is corrupt." with its stage code
# and leaves nothing behind. The package's font is on the window.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
mk=$SK_NATIVE_BUILD_DIR/mksetup
skcab=$SK_NATIVE_BUILD_DIR/tools/mksetup/skcab
data=$SK_SOURCE_DIR/data
sk_wine_init
temp=$(sk_wine_temp)
[ -d "$temp" ] || sk_fail "no temporary folder in the prefix"
t=$SK_TEST_TMP

work_folders() { find "$temp" -maxdepth 1 -name 'QSTMP[0-9][0-9][0-9]' | wc -l; }
# The wizard picture is drawn: its blue band on the left of the window.
drawn() {
    import -window root "$t/window.png"
    colours=$(convert "$t/window.png" -format '%k' info:)
    [ "$colours" -gt 20 ]
}

# A package from parts: image, setup-data cabinet, payload bytes.
assemble() {  # out image cab [payload]
    local out=$1 image=$2 cab=$3 payload=${4:-/dev/null}
    {
        cat "$image"
        printf '%010d' "$(stat -c %s "$cab")"
        cat "$cab" "$payload"
        printf 'ZYX%010d' "$(stat -c %s "$image")"
    } >"$out"
}

# 1. A good package, under its own name and under another one. The title
# comes from the English language file.
title="Setup - Demo Notes 1.0"
"$mk" --stub "$stub" -o "$t/demo-setup.exe" "$SK_SOURCE_DIR/examples/demo/setup.ini" >/dev/null
cp "$t/demo-setup.exe" "$t/Another Name.exe"
for pkg in "$t/demo-setup.exe" "$t/Another Name.exe"; do
    sk_wine_start 90 "$pkg"
    pid=$SK_WINE_PID
    sk_drive "wait-window \"$title\" 60
text \"$title\" \"Next >\"
state \"$title\" Cancel"
    sk_expect_eq "$(basename "$pkg"): work folders in Temp" 1 "$(work_folders)"
    work=$(find "$temp" -maxdepth 1 -name 'QSTMP[0-9][0-9][0-9]')
    for f in qssetup.cab qssetup.ini Englishqs.lng qswizard.bmp qsheader.bmp 'L(Default).rtf' 'R(Default).rtf'; do
        [ -f "$work/$f" ] || sk_fail "$(basename "$pkg"): $f not unpacked"
    done
    grep -q '^FilesCount=4' "$work/qssetup.ini" || sk_fail "the packaged script (three files and the uninstaller) was not unpacked whole: no FilesCount=4 in
$(cat "$work/qssetup.ini")"
    if [ "$pkg" = "$t/demo-setup.exe" ]; then
        sk_wait_until 30 "a screenshot of more than 20 colours (the window drawn)" drawn
        if [ -n "${SK_SCREENSHOT_DIR:-}" ]; then cp "$t/window.png" "$SK_SCREENSHOT_DIR/startup-window.png"; fi
    fi
    # Closing asks first; Yes ends the setup.
    sk_drive "close \"$title\"
answer Yes 30
wait-gone \"$title\" 30"
    rc=0
    sk_wine_wait "$pid" || rc=$?
    sk_expect_eq "$(basename "$pkg"): exit code (2: cancelled)" 2 "$rc"
    sk_wine_settle
    sk_expect_eq "$(basename "$pkg"): work folders left in Temp" 0 "$(work_folders)"
done

# 2. Damaged packages: the message with its stage code, nothing left behind.
printf 'MZ' >"$t/image"
mkdir -p "$t/parts"
cp "$data/qswizard.bmp" "$data/qsheader.bmp" "$data/Englishqs.lng" "$t/parts/"
printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Damaged\r\n' >"$t/parts/qssetup.ini"
printf 'BM but no bitmap follows' >"$t/parts/broken.bmp"
p=$t/parts
"$skcab" "$t/good.cab" "qssetup.ini=$p/qssetup.ini" "Englishqs.lng=$p/Englishqs.lng" \
    "qswizard.bmp=$p/qswizard.bmp" "qsheader.bmp=$p/qsheader.bmp"
"$skcab" "$t/noheader.cab" "qssetup.ini=$p/qssetup.ini" "Englishqs.lng=$p/Englishqs.lng" "qswizard.bmp=$p/qswizard.bmp"
"$skcab" "$t/badheader.cab" "qssetup.ini=$p/qssetup.ini" "Englishqs.lng=$p/Englishqs.lng" \
    "qswizard.bmp=$p/qswizard.bmp" "qsheader.bmp=$p/broken.bmp"
n=$(stat -c %s "$stub")
assemble "$t/good.exe" "$stub" "$t/good.cab"
c=$(stat -c %s "$t/good.cab")
cp "$stub" "$t/no-trailer.exe"
cp "$t/good.exe" "$t/bad-prefix.exe"
printf '00000x1234' | dd of="$t/bad-prefix.exe" bs=1 seek="$n" conv=notrunc 2>/dev/null
head -c $((n + 10 + c / 2)) "$t/good.exe" >"$t/cut-short.exe"
printf 'ZYX%010d' "$n" >>"$t/cut-short.exe"
cp "$t/good.exe" "$t/damaged-data.exe"
printf '\x55\xaa\x55\xaa' | dd of="$t/damaged-data.exe" bs=1 seek=$((n + 10 + c - 200)) conv=notrunc 2>/dev/null
assemble "$t/no-header.exe" "$stub" "$t/noheader.cab"
assemble "$t/bad-header.exe" "$stub" "$t/badheader.cab"

for case in no-trailer:1 bad-prefix:1 cut-short:1 damaged-data:1 no-header:2 bad-header:2; do
    name=${case%:*} code=${case#*:}
    before=$(sk_wine_c_listing)
    sk_wine_start 90 "$t/$name.exe"
    pid=$SK_WINE_PID
    sk_drive "wait-msgbox 60"
    want="caption: Error
| The setup file is corrupt.
| 
| Code: $code
button: OK"
    sk_expect_eq "$name: the message box" "$want" "$SK_DRIVEN"
    if [ "$name" = no-header ] && [ -n "${SK_SCREENSHOT_DIR:-}" ]; then
        import -window root "$SK_SCREENSHOT_DIR/damaged-package.png"
    fi
    sk_drive "answer OK 30"
    rc=0
    sk_wine_wait "$pid" || rc=$?
    sk_expect_eq "$name: exit code (6: damaged package)" 6 "$rc"
    sk_wine_settle
    sk_expect_eq "$name: work folders left in Temp" 0 "$(work_folders)"
    [ "$(sk_wine_c_listing)" = "$before" ] || sk_fail "$name wrote outside the temporary folder:
$(diff <(echo "$before") <(sk_wine_c_listing))"
done
echo "start-up checks passed"
