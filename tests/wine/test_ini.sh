#!/usr/bin/env bash
# [INI] lines under Wine with /S: a new file, an existing file with comments,
# blank lines and other sections, keys kept without the overwrite flag, the
# records of Uninstall.ini, and a file in a missing folder ([Messages] 19,
# answered through the UI driver) after which the run goes on.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
mkdir -p "$t/pkg" "$c/Conf"
printf 'payload\r\n' >"$t/pkg/a.txt"
printf '; Application settings\r\n\r\n[General]\r\nName = Old Name\r\nKeep=1\r\n\r\n[Paths]\r\nRoot=C:\\old\r\n; a comment inside\r\n\r\n[Other]\r\nX=1\r\n' \
    >"$c/Conf/app.ini"
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
AppName=Ini Test
AppVersion=1
InstallationPath=C:\IT
Uninstall=1
[INI]
0=C:\Conf\app.ini*?general*?NAME*?New Name*?YES*?YES
1=C:\Conf\app.ini*?Paths*?Data*?<InstallDir>\data*?NO*?YES
2=C:\Conf\app.ini*?General*?keep*?2*?no*?YES
3=C:\Conf\app.ini*?New*?K*?v*?NO*?YES
4=C:\Missing\x.ini*?S*?Lost*?1*?YES*?YES
5=<InstallDir>\new.ini*?S*?A*?1*?YES*?YES
6=<InstallDir>\new.ini*?S*?B*?2*?yes*?yes
7=<InstallDir>\new.ini*?S*?C*?3*?YES
[Files]
0=<InstallDir>\a.txt??Overwrite?Yes
[Sources]
0=a.txt
INI
# --lax: the script holds a line the setup passes over on purpose.
"$SK_NATIVE_BUILD_DIR/mksetup" --lax --stub "$stub" --no-uninstaller -o "$t/ini.exe" "$t/pkg/setup.ini" >/dev/null

sk_wine_start 90 "$t/ini.exe" /S
pid=$SK_WINE_PID
sk_drive "wait-msgbox 60"
want_box='caption: Setup
| Error writing INI value:
| C:\Missing\x.ini
| Lost
| 
| Access is denied.'
[[ "$SK_DRIVEN" == *"$want_box"* ]] || sk_fail "the INI error reads:
$SK_DRIVEN"
sk_drive "answer OK 30"
rc=0
sk_wine_wait "$pid" || rc=$?
sk_wine_settle
sk_expect_eq "exit code (3: completed with errors)" 3 "$rc"

# Wine's profile functions write the whole file anew: blank lines go, a
# replaced key keeps its spelling, a new key follows the section's last line
# and a new section comes last. Comments and the other sections stay.
want=$(printf '; Application settings\r\n[General]\r\nName=New Name\r\nKeep=1\r\n[Paths]\r\nRoot=C:\\old\r\n; a comment inside\r\nData=C:\\IT\\data\r\n[Other]\r\nX=1\r\n[New]\r\nK=v\r\n' | od -c)
sk_expect_eq "app.ini (od -c)" "$want" "$(od -c "$c/Conf/app.ini")"
want=$(printf '[S]\r\nA=1\r\nB=2\r\n' | od -c)
sk_expect_eq "new.ini (od -c)" "$want" "$(od -c "$c/IT/new.ini")"
[ ! -e "$c/Missing" ] || sk_fail "the missing folder was made"

section() { tr -d '\r' <"$c/IT/Uninstall.ini" | awk -v s="[$1]" '/^\[/ { on = ($0 == s); next } on'; }
want='0=C:\IT\a.txt
1=C:\IT\Uninstall.ini
2=C:\Missing\x.ini
3=C:\IT\new.ini'
sk_expect_eq "[Files] of Uninstall.ini" "$want" "$(section Files)"
want='0=C:\Conf\app.ini*?general*?NAME
1=C:\Conf\app.ini*?Paths*?Data
2=C:\Conf\app.ini*?New*?K
3=C:\IT\new.ini*?S*?A
4=C:\IT\new.ini*?S*?B'
sk_expect_eq "[INIValues] of Uninstall.ini" "$want" "$(section INIValues)"
echo "INI checks passed"
