#!/usr/bin/env bash
# Shortcuts made by the real shell link object under Wine: a program-group,
# a desktop and a Quick Launch shortcut read back with lnkinfo (the show
# command from the file itself), their records in Uninstall.ini, and the two
# failures that are reported while the run goes on.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
mkdir -p "$t/pkg"
printf 'MZ tool\r\n' >"$t/pkg/tool.exe"
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
AppName=Shortcut Test
AppVersion=1
InstallationPath=C:\SC
ProgramGroup=Shortcut Group
UserMenu=1
Uninstall=1
[Files]
0=<InstallDir>\tool.exe??Overwrite?Yes
[Sources]
0=tool.exe
[Shortcuts]
0=<ProgramGroup>\Tool.lnk*?<InstallDir>\tool.exe*?Runs <AppName>*?-x "<InstallDir>"*?C:\Work*?<InstallDir>\tool.exe*?2*?Maximize
1=<CommonDesktop>\Tool Desktop.lnk*?<InstallDir>\tool.exe*?On the desktop*?*?*?*?0*?minimize
2=<QuickLaunch>\Tool Quick.lnk*?<InstallDir>\tool.exe*?Quick*?/q*?*?C:\SC\tool.exe*?abc*?Normal
INI
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/sc.exe" "$t/pkg/setup.ini" >/dev/null
sk_wine_run 120 "$t/sc.exe" /S || sk_fail "silent setup exited $?"

group="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Shortcut Group"
desktop="$c/users/Public/Desktop"
quick=$(find "$c/users" -type d -path '*/Microsoft/Internet Explorer/Quick Launch' ! -path '*/Public/*' | head -1)
[ -n "$quick" ] || sk_fail "no Quick Launch folder: $(find "$c/users" -maxdepth 4 -type d)"

show_command() { od -An -tu4 -j 60 -N 4 "$1" | tr -d ' '; }
# FILE LABEL VALUE: lnkinfo shows this line (label, then the value).
has() {
    grep -qE "^[[:space:]]*$2[[:space:]]*:[[:space:]]*$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$3")\$" <<<"$info" ||
        sk_fail "$1: no '$2: $3' in
$info"
}

lnk="$group/Tool.lnk"
[ -f "$lnk" ] || sk_fail "no program-group shortcut: $(find "$c/ProgramData" -name '*.lnk')"
info=$(lnkinfo "$lnk" | tr -d '\r') || sk_fail "lnkinfo cannot read $lnk"
has group "Local path" 'C:\SC\tool.exe'
has group "Command line arguments" '-x "C:\SC"'
has group "Working directory" 'C:\Work'
has group "Icon location" 'C:\SC\tool.exe'
has group "Icon index" 2
has group "Description" 'Runs Shortcut Test'
[ "$(show_command "$lnk")" = 3 ] || sk_fail "group: show command $(show_command "$lnk"), not 3 (maximised)"

lnk="$desktop/Tool Desktop.lnk"
[ -f "$lnk" ] || sk_fail "no desktop shortcut: $(ls "$desktop")"
info=$(lnkinfo "$lnk" | tr -d '\r') || sk_fail "lnkinfo cannot read $lnk"
has desktop "Local path" 'C:\SC\tool.exe'
# No working folder given and the target installed: its folder.
has desktop "Working directory" 'C:\SC'
has desktop "Description" 'On the desktop'
grep -q "Icon location" <<<"$info" && sk_fail "desktop: an icon location without an icon file:
$info"
[ "$(show_command "$lnk")" = 2 ] ||
    sk_fail "desktop: show command $(show_command "$lnk"), not minimised"

lnk="$quick/Tool Quick.lnk"
[ -f "$lnk" ] || sk_fail "no Quick Launch shortcut: $(ls "$quick")"
info=$(lnkinfo "$lnk" | tr -d '\r') || sk_fail "lnkinfo cannot read $lnk"
has quick "Command line arguments" '/q'
has quick "Icon location" 'C:\SC\tool.exe'
has quick "Icon index" 0
[ "$(show_command "$lnk")" = 1 ] || sk_fail "quick: show command $(show_command "$lnk"), not 1 (normal)"

log=$(tr -d '\r' <"$c/SC/Uninstall.ini")
folders=$(sed -n '/^\[Folders\]/,/^\[/p' <<<"$log")
files=$(sed -n '/^\[Files\]/,/^\[/p' <<<"$log")
grep -qxF '1=C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Shortcut Group' <<<"$folders" ||
    sk_fail "the new group folder is not recorded:
$folders"
for f in 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Shortcut Group\Tool.lnk' \
    'C:\users\Public\Desktop\Tool Desktop.lnk' 'Quick Launch\Tool Quick.lnk'; do
    grep -qF "$f" <<<"$files" || sk_fail "no record of $f:
$files"
done
[ "$(grep -c '\.lnk$' <<<"$files")" = 3 ] || sk_fail "not three shortcut records:
$files"

# A folder in the way of nothing: a file where the folder must go; and a
# folder where the shortcut file must go. Both are reported, the run goes on.
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
AppName=Shortcut Test
AppVersion=1
InstallationPath=C:\SF
Uninstall=1
SilentInstall=1
[Files]
0=<InstallDir>\tool.exe??Overwrite?Yes
[Sources]
0=tool.exe
[Shortcuts]
0=C:\Blocker\Sub\A.lnk*?<InstallDir>\tool.exe*?*?*?*?*?0*?Normal
1=<InstallDir>\Taken.lnk*?<InstallDir>\tool.exe*?*?*?*?*?0*?Normal
2=<InstallDir>\Good.lnk*?<InstallDir>\tool.exe*?*?*?*?*?0*?Normal
INI
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/sf.exe" "$t/pkg/setup.ini" >/dev/null
printf 'x' >"$c/Blocker"
mkdir -p "$c/SF/Taken.lnk"
sk_wine_start 120 "$t/sf.exe"
pid=$SK_WINE_PID
sk_drive "wait-msgbox 60"
grep -qxF '| Error creating directory:' <<<"$SK_DRIVEN" && grep -qxF '| C:\Blocker' <<<"$SK_DRIVEN" &&
    grep -qxF 'caption: Setup' <<<"$SK_DRIVEN" || sk_fail "the folder error reads: $SK_DRIVEN"
sk_drive "answer OK 30
wait-msgbox 60"
grep -qxF '| Error creating shortcut:' <<<"$SK_DRIVEN" && grep -qxF '| C:\SF\Taken.lnk' <<<"$SK_DRIVEN" &&
    grep -qxF 'caption: Setup' <<<"$SK_DRIVEN" || sk_fail "the shortcut error reads: $SK_DRIVEN"
sk_drive "answer OK 30"
rc=0
sk_wine_wait "$pid" || rc=$?
sk_wine_settle
sk_expect_eq "the exit code of the run with failures (3: completed with errors)" 3 "$rc"
[ -f "$c/SF/Good.lnk" ] || sk_fail "the run did not go on to the next shortcut: no Good.lnk in $(ls "$c/SF")"
files=$(tr -d '\r' <"$c/SF/Uninstall.ini" | sed -n '/^\[Files\]/,/^\[/p')
grep -qF 'Good.lnk' <<<"$files" || sk_fail "Good.lnk not recorded: $files"
grep -qF 'Taken.lnk' <<<"$files" && sk_fail "a shortcut that was not saved is recorded: $files"
echo "shortcut checks passed"
