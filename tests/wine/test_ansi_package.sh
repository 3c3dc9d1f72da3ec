#!/usr/bin/env bash
# A package whose script is Windows-1252 without the UTF-8 mark, naming
# Grüße in its AppName, folder and file names, a registry key, value name
# and data, an INI file, section, key and value, and a shortcut: the real
# setup.exe installs byte for byte what the setup installed while it read
# and wrote texts in the ANSI code page (fixtures/ansi_package, made by that
# setup with this script: SK_FIXTURE_OUT=DIR writes this run's results there
# instead). Then the new Uninstall.exe removes all of it, reading the log
# that setup wrote; and an update from a UTF-8 script carries that log on.
# The same package built for code page 1252 on systems of pages 1251 and 932.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
uninstaller=$SK_WIN32_BUILD_DIR/Uninstall.exe
fixture=$SK_SOURCE_DIR/tests/wine/fixtures/ansi_package
# Wine's ANSI code page follows the locale: 1252 for this one.
export LC_ALL=C.UTF-8
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
g=$'Gr\xc3\xbc\xc3\x9fe'  # what Linux calls the names: UTF-8
arp='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
mkdir -p "$t/pkg" "$t/got" "$c/Conf"
printf 'payload\r\n' >"$t/pkg/a.txt"
printf 'app\r\n' >"$t/pkg/app.exe"
printf '[Other]\r\nX=1\r\n' >"$c/Conf/$g.ini"
G=$'Gr\xfc\xdfe'  # the script's: Windows-1252
printf '%s\r\n' '[Setup]' UpgradeMode=1 "AppName=$G App" AppVersion=1 "InstallationPath=C:\\$G" \
    Uninstall=1 ShowAddRemove=1 SilentInstall=1 \
    '[Files]' "0=<InstallDir>\\$G.txt??Overwrite?Yes" '1=<InstallDir>\app.exe??Overwrite?Yes' \
    '[Sources]' 0=a.txt 1=app.exe \
    '[Registry]' "0=HKEY_LOCAL_MACHINE\\SOFTWARE\\$G*?$G*?REG_SZ*?$G <InstallDir>*?NO*?YES" \
    '[INI]' "0=C:\\Conf\\$G.ini*?$G*?$G*?$G*?YES*?YES" \
    '[Shortcuts]' "0=<CommonDesktop>\\$G.lnk*?<InstallDir>\\app.exe*?*?*?*?*?0*?Normal" \
    >"$t/pkg/setup.ini"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -q -o "$t/s.exe" \
    "$t/pkg/setup.ini" >/dev/null || sk_fail "mksetup failed"
rc=0
sk_wine_run 120 "$t/s.exe" /S || rc=$?
wineserver -w
sk_expect_eq "the setup's exit code" 0 "$rc"

# The results, as bytes: the names that landed, the two files the setup
# wrote as text, reg's output (in the console's code page) for the key and
# for the Add/Remove entry without its date and its size (which counts the
# uninstaller's).
results() {
(cd "$c" && find "$g" Conf "users/Public/Desktop/$g.lnk" | LC_ALL=C sort) >"$t/got/names"
cp "$c/$g/Uninstall.ini" "$t/got/Uninstall.ini"
cp "$c/Conf/$g.ini" "$t/got/ini"
wine reg query "HKLM\\SOFTWARE\\$g" /reg:32 >"$t/got/reg" 2>&1 || true
wine reg query "$arp\\$g App" /reg:32 2>&1 | grep -avE 'InstallDate|EstimatedSize' >"$t/got/arp" || true
}
results
if [ -n "${SK_FIXTURE_OUT:-}" ]; then
    mkdir -p "$SK_FIXTURE_OUT"
    cp "$t/got/"* "$SK_FIXTURE_OUT/"
    echo "results written to $SK_FIXTURE_OUT"
    exit 0
fi
compare() {  # WHAT
    for f in names Uninstall.ini ini reg arp; do
        cmp -s "$fixture/$f" "$t/got/$f" ||
            sk_fail "$1: $f differs from what the setup wrote before (od -c, before and now):
$(od -c "$fixture/$f")
--- now ---
$(od -c "$t/got/$f")"
    done
}
compare "the package in UTF-8"

# The log that setup wrote, in the code page, in the place of this run's,
# with its digest.
todays_log() {
    cp "$fixture/Uninstall.ini" "$c/$g/Uninstall.ini"
    wine reg add "$arp\\$g App" /v UninstallLogSha256 /d "$(sha256sum <"$fixture/Uninstall.ini" | cut -d' ' -f1)" \
        /reg:32 /f >/dev/null 2>&1 || sk_fail "reg add of the digest failed"
}
uninstall() {  # WHAT
    local rc=0 left
    timeout --kill-after=5 120 wine start /wait "C:\\$g\\Uninstall.exe" /S || rc=$?
    wineserver -w
    sk_expect_eq "$1: the uninstaller's exit code" 0 "$rc"
    left=$(cd "$c" && find "$g" "users/Public/Desktop/$g.lnk" 2>/dev/null || true)
    sk_expect_eq "$1: what is left of the installation" "" "$left"
    sk_expect_eq "$1: $g.ini after the removal (od -c)" "$(printf '[Other]\r\nX=1\r\n' | od -c)" \
        "$(od -c "$c/Conf/$g.ini")"
    for key in "HKLM\\SOFTWARE\\$g" "$arp\\$g App"; do
        if wine reg query "$key" /reg:32 >/dev/null 2>&1; then sk_fail "$1: $key is left"; fi
    done
}
# The new uninstaller reads it and removes everything.
todays_log
uninstall "today's log"

# The same script packaged in the code page (--codepage 1252, no mark): the
# setup reads it, [Files] lines and all, through the ANSI code page, and
# installs the same bytes; its own log then removes it all.
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -q --codepage 1252 \
    -o "$t/s1252.exe" "$t/pkg/setup.ini" >/dev/null || sk_fail "mksetup --codepage 1252 failed"
rc=0
sk_wine_run 120 "$t/s1252.exe" /S || rc=$?
wineserver -w
sk_expect_eq "the ANSI package's exit code" 0 "$rc"
results
compare "the package in code page 1252"
uninstall "the ANSI package's own log"

# An update in place from a UTF-8 script over an installation with today's
# log carries the log on: a record the code page lacks makes all of it
# UTF-8 after the mark, the earlier records kept. Then it is all removed.
rc=0
sk_wine_run 120 "$t/s.exe" /S || rc=$?
wineserver -w
sk_expect_eq "the setup's exit code, again" 0 "$rc"
todays_log
f=$'\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb'  # файл
printf '%s\r\n' '[Setup]' "AppName=$g App" AppVersion=2 "InstallationPath=C:\\Elsewhere" Uninstall=1 \
    ShowAddRemove=1 SilentInstall=1 PromptUninstall=0 \
    '[Files]' "0=<InstallDir>\\$f.txt??Overwrite?Yes" '[Sources]' 0=a.txt >"$t/pkg/update.ini"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -q -o "$t/u0.exe" \
    "$t/pkg/update.ini" >/dev/null 2>&1 || sk_fail "mksetup failed on the update"
python3 "$(dirname "$0")/repack_package.py" "$t/u0.exe" "$t/u.exe" \
    "$SK_NATIVE_BUILD_DIR/tools/mksetup/skcab" --bom qssetup.ini
rc=0
sk_wine_run 120 "$t/u.exe" /S || rc=$?
wineserver -w
sk_expect_eq "the update's exit code" 0 "$rc"
[ -f "$c/$g/$f.txt" ] || sk_fail "the update did not install into the earlier folder"
log=$c/$g/Uninstall.ini
[ "$(head -c 3 "$log" | od -An -tx1 | tr -d ' ')" = efbbbf ] || sk_fail "the updated log is not UTF-8 after the mark:
$(od -c "$log" | head)"
files=$(tail -c +4 "$log" | tr -d '\r' | awk '/^\[/ { on = ($0 == "[Files]"); next } on')
want=$(iconv -f CP1252 -t UTF-8 "$fixture/Uninstall.ini" | tr -d '\r' | awk '/^\[/ { on = ($0 == "[Files]"); next } on')
n=$(printf '%s\n' "$want" | wc -l)  # the new records follow, the uninstaller's again too
want+=$'\n'"$n=C:\\$g\\$f.txt"$'\n'"$((n + 1))=C:\\$g\\Uninstall.exe"
sk_expect_eq "[Files] of the updated log" "$want" "$files"
sk_expect_eq "the updated log's digest" "$(sha256sum <"$log" | cut -d' ' -f1)" \
    "$(sk_wine_reg_query "$arp\\$g App" UninstallLogSha256 32)"
uninstall "the updated log"

# The same script as an ANSI package (--codepage 1252), on systems whose
# ANSI code page is 1251 and 932: the names are what those pages make of
# the script's bytes, as they always were there, and all of it goes again.
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" --codepage 1252 -q \
    -o "$t/ansi.exe" "$t/pkg/setup.ini" >/dev/null 2>&1 || sk_fail "mksetup --codepage 1252 failed"
mkdir -p "$t/locale"
for loc in ru_RU ja_JP; do
    localedef -i $loc -f UTF-8 "$t/locale/$loc.UTF-8" >/dev/null 2>&1 ||
        sk_fail "localedef cannot make the $loc.UTF-8 locale"
done
for loc in ru_RU:CP1251 ja_JP:CP932; do
    page=${loc#*:}
    LOCPATH=$t/locale LANG=${loc%:*}.UTF-8 LC_ALL=${loc%:*}.UTF-8 sk_wine_prefix "$page"
    c=$WINEPREFIX/drive_c
    mkdir -p "$c/Conf"
    printf '[Other]\r\nX=1\r\n' >"$c/Conf/$g.ini"
    rc=0
    LOCPATH=$t/locale LANG=${loc%:*}.UTF-8 LC_ALL=${loc%:*}.UTF-8 \
        sk_wine_run 120 "$t/ansi.exe" /S || rc=$?
    wineserver -w
    sk_expect_eq "$page: the setup's exit code" 0 "$rc"
    # Grüße's bytes as this page reads them (iconv has no letter for 932's).
    h=$(cd "$c" && ls -d Gr*)
    [ "$page" != CP1251 ] || sk_expect_eq "$page: the folder's name" "$(iconv -f CP1251 -t UTF-8 <<<"$G")" "$h"
    sk_expect_eq "$page: the file installed" payload "$(tr -d '\r' <"$c/$h/$h.txt" 2>/dev/null)"
    [ -f "$c/$h/app.exe" ] && [ -f "$c/users/Public/Desktop/$h.lnk" ] ||
        sk_fail "$page: not installed as C:\\$h: $(cd "$c" && find . -maxdepth 1 -newer "$t/ansi.exe")"
    rc=0
    timeout --kill-after=5 120 env LOCPATH="$t/locale" LANG=${loc%:*}.UTF-8 LC_ALL=${loc%:*}.UTF-8 \
        wine start /wait "C:\\$h\\Uninstall.exe" /S || rc=$?
    wineserver -w
    sk_expect_eq "$page: the uninstaller's exit code" 0 "$rc"
    sk_expect_eq "$page: what is left of the installation" "" \
        "$(cd "$c" && find "$h" "users/Public/Desktop/$h.lnk" 2>/dev/null || true)"
    sk_expect_eq "$page: $g.ini after the removal" "$(printf '[Other]\r\nX=1\r\n')" "$(cat "$c/Conf/$g.ini")"
done
echo "ANSI package checks passed"
