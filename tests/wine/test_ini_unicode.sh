#!/usr/bin/env bash
# [INI] values beyond the ANSI code page, from a UTF-8 script (the mark in
# front), on the real setup.exe and Uninstall.exe with /S /Q /LOG: a new
# file is made UTF-16 and holds them; an existing UTF-16 file keeps its
# lines and gains them; an existing file in the code page is left as it was
# and the value reported as not written ([Messages] 19); a value the code
# page holds is written in it, byte for byte as from an ANSI script. The
# uninstaller takes each value away again. Both logs become UTF-8 after the
# mark, their first lines saying so, and name the values as written.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
uninstaller=$SK_WIN32_BUILD_DIR/Uninstall.exe
export LC_ALL=C.UTF-8  # Wine's ANSI code page: 1252
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
mkdir -p "$t/pkg" "$c/Conf" "$c/logs"
printf 'payload\r\n' >"$t/pkg/a.txt"
utf16() { printf '\xff\xfe'; printf "$@" | iconv -f UTF-8 -t UTF-16LE; }
printf '[S]\r\nOld=1\r\n' >"$c/Conf/ansi.ini"
utf16 '[S]\r\nOld=1\r\n' >"$c/Conf/utf16.ini"
cp "$c/Conf/ansi.ini" "$t/ansi.before"
cp "$c/Conf/utf16.ini" "$t/utf16.before"
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
AppName=Ini Unicode
AppVersion=1
InstallationPath=C:\IU
Uninstall=1
ShowAddRemove=1
SilentInstall=1
[INI]
0=C:\Conf\new.ini*?S*?K*?Мир*?YES*?YES
1=C:\Conf\ansi.ini*?S*?K*?Мир*?YES*?YES
2=C:\Conf\utf16.ini*?Секция*?Ключ*?Мир*?YES*?YES
3=C:\Conf\plain.ini*?S*?K*?Grüße*?YES*?YES
4=C:\Conf\ansi.ini*?S*?G*?Grüße*?YES*?YES
[Files]
0=<InstallDir>\a.txt??Overwrite?Yes
[Sources]
0=a.txt
INI
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -q -o "$t/p.exe" \
    "$t/pkg/setup.ini" >/dev/null || sk_fail "mksetup failed"
# The packaged script with the UTF-8 mark in front, as the builder writes a UTF-8 one.
python3 "$(dirname "$0")/repack_package.py" "$t/p.exe" "$t/ini.exe" \
    "$SK_NATIVE_BUILD_DIR/tools/mksetup/skcab" --bom qssetup.ini

rc=0
sk_wine_run 90 "$t/ini.exe" /S /Q '/LOG=C:\logs\setup.log' || rc=$?
wineserver -w
sk_expect_eq "the setup's exit code (3: completed with errors)" 3 "$rc"
sk_expect_eq "new.ini (od -c)" "$(utf16 '[S]\r\nK=Мир\r\n' | od -c)" "$(od -c "$c/Conf/new.ini")"
sk_expect_eq "utf16.ini (od -c)" "$(utf16 '[S]\r\nOld=1\r\n[Секция]\r\nКлюч=Мир\r\n' | od -c)" \
    "$(od -c "$c/Conf/utf16.ini")"
sk_expect_eq "ansi.ini (od -c)" "$(printf '[S]\r\nOld=1\r\nG=Gr\xfc\xdfe\r\n' | od -c)" "$(od -c "$c/Conf/ansi.ini")"
sk_expect_eq "plain.ini (od -c)" "$(printf '[S]\r\nK=Gr\xfc\xdfe\r\n' | od -c)" "$(od -c "$c/Conf/plain.ini")"

log=$c/logs/setup.log
bom=$'\xef\xbb\xbf'
sk_run_log "setup" "$log" 3
grep -qE "^$bom.{24}Setup log, text in UTF-8 \(ANSI code page 1252\)\$" <(head -1 "$t/log.txt") ||
    sk_fail "the setup's log's first line reads $(head -1 "$t/log.txt")"
sk_logged "setup" "INI value written: C:\\Conf\\new.ini [S] K" "INI value failed: C:\\Conf\\ansi.ini [S] K" \
    "INI value written: C:\\Conf\\utf16.ini [Секция] Ключ" "INI value written: C:\\Conf\\plain.ini [S] K"

rc=0
timeout --kill-after=5 120 wine start /wait 'C:\IU\Uninstall.exe' /S /Q '/LOG=C:\logs\uninstall.log' || rc=$?
wineserver -w
sk_expect_eq "the uninstaller's exit code" 0 "$rc"
for f in new.ini plain.ini; do [ ! -e "$c/Conf/$f" ] || sk_fail "$f is left"; done
sk_expect_eq "utf16.ini after the removal (od -c)" "$(od -c "$t/utf16.before")" "$(od -c "$c/Conf/utf16.ini")"
sk_expect_eq "ansi.ini after the removal (od -c)" "$(od -c "$t/ansi.before")" "$(od -c "$c/Conf/ansi.ini")"
log=$c/logs/uninstall.log
sk_run_log "uninstaller" "$log" 0
grep -qE "^$bom.{24}Uninstall log, text in UTF-8 \(ANSI code page 1252\)\$" <(head -1 "$t/log.txt") ||
    sk_fail "the uninstaller's log's first line reads $(head -1 "$t/log.txt")"
sk_logged "uninstaller" "Секция"
echo "INI Unicode checks passed"
