#!/usr/bin/env bash
# An earlier installation met at start-up, with the UI driver answering: the
# uninstall question answered No and Yes, an uninstaller that removes its
# entry and one that does nothing, an update in place into the earlier
# folder and group with the uninstall log carried on, and no earlier
# installation with updating refused or allowed.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
probe=$SK_WIN32_BUILD_DIR/tests/win32/sk_probe.exe
[ -f "$probe" ] || sk_fail "no $probe"
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Earlier App'
dir="$c/Program Files/Earlier App"
programs="$c/ProgramData/Microsoft/Windows/Start Menu/Programs"
mkdir -p "$t/pkg"
cp "$probe" "$t/pkg/probe.exe"
printf 'delkey\tSOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Earlier App\r\n' >"$t/pkg/probe.txt"
for f in a b b2 n; do printf '%s\r\n' $f >"$t/pkg/$f.txt"; done

build() {  # NAME: the package of the script on stdin
    cat >"$t/pkg/$1.ini"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/$1.exe" "$t/pkg/$1.ini" >/dev/null ||
        sk_fail "mksetup failed on $1"
}
build a <<'INI'
[Setup]
UpgradeMode=1
AppName=Earlier App
AppVersion=1
InstallationPath=C:\Program Files\Earlier App
ProgramGroup=Earlier Group
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\Uninstall.exe??Overwrite?Yes
1=<InstallDir>\probe.txt??Overwrite?Yes
2=<InstallDir>\a.txt??Overwrite?Yes
[Sources]
0=probe.exe
1=probe.txt
2=a.txt
[Shortcuts]
0=<ProgramGroup>\A.lnk*?<InstallDir>\a.txt*?A*?*?*?*?0*?Normal
INI
build b <<'INI'
[Setup]
AppName=Earlier App
AppVersion=2
PromptUninstall=1
InstallationPath=C:\Program Files\Earlier App B
Uninstall=1
[Files]
0=<InstallDir>\b.txt??Overwrite?Yes
[Sources]
0=b.txt
INI
build b2 <<'INI'
[Setup]
AppName=Earlier App
AppVersion=2
PromptUninstall=0
InstallationPath=C:\Elsewhere
ProgramGroup=Other Group
Uninstall=1
[Files]
0=<InstallDir>\b2.txt??Overwrite?Yes
[Sources]
0=b2.txt
[Shortcuts]
0=<ProgramGroup>\B2.lnk*?<InstallDir>\b2.txt*?B2*?*?*?*?0*?Normal
INI
build n <<'INI'
[Setup]
AppName=Never App
AppVersion=3
InstallationPath=C:\Never
[Files]
0=<InstallDir>\n.txt??Overwrite?Yes
[Sources]
0=n.txt
INI
sed 's/^AppVersion=3$/&\nDisableUpdate=0/' "$t/pkg/n.ini" | build n0

question='caption: Setup - Earlier App 2
| Earlier App is already installed on your computer.
| 
| This application must be uninstalled before installation.
| 
| Would you like to continue?
button: &Yes
button: &No'
not_found() {  # APPNAME VERSION: the box of a missing installation
    printf 'caption: Setup - %s %s\n| %s is not found on your computer.\n| \n| Update cannot continue.\nbutton: OK' "$1" "$2" "$1"
}

start() { sk_wine_start 90 "$t/$1.exe" /S; pid=$SK_WINE_PID; }
# The next message box must read WANT; then it is answered.
box() {  # WANT ANSWER
    sk_drive "wait-msgbox 60"
    sk_expect_eq "the message box" "$1" "$SK_DRIVEN"
    sk_drive "answer $2 30"
}
finish() {  # WHAT [EXIT-CODE]: the setup ends so (0 unless told) and leaves no work folder
    local rc=0
    sk_wine_wait "$pid" || rc=$?
    sk_wine_settle
    sk_expect_eq "$1: the setup's exit code" "${2:-0}" "$rc"
    [ -z "$(find "$(sk_wine_temp)" -maxdepth 1 -name 'QSTMP*')" ] || sk_fail "$1: a work folder is left in Temp"
}
install_a() {
    start a
    finish "installing A"
    sk_expect_eq "A's UninstallString" '"C:\Program Files\Earlier App\Uninstall.exe"' \
        "$(sk_wine_reg_read "$key" UninstallString 32)"
    [ -f "$programs/Earlier Group/A.lnk" ] || sk_fail "A's shortcut is missing; the shortcuts there: $(find "$programs" -name '*.lnk')"
}
registered() { sk_wine_reg_query "$key" UninstallString 32 >/dev/null; }
runs() { tr -d '\r' 2>/dev/null <"$dir/probe.log" | grep -cxF '"C:\Program Files\Earlier App\Uninstall.exe" ' || true; }
b_absent() {  # WHAT
    [ ! -e "$c/Program Files/Earlier App B" ] && [ ! -e "$dir/b.txt" ] || sk_fail "$1: B was installed"
}

install_a

# No: nothing happens.
start b
box "$question" No
finish "B answered No" 5
b_absent "B answered No"
registered || sk_fail "B answered No: A's entry is gone"
sk_expect_eq "B answered No: runs of the uninstaller" 0 "$(runs)"

# Yes: the uninstaller runs and removes the entry; the check starts again and
# finds nothing to update.
start b
box "$question" Yes
box "$(not_found 'Earlier App' 2)" OK
finish "B answered Yes" 5
[ "$(runs)" = 1 ] || sk_fail "B answered Yes: the uninstaller's runs:
$(cat "$dir/probe.log" 2>/dev/null)"
registered && sk_fail "B answered Yes: A's entry is still there"
b_absent "B answered Yes"

# An uninstaller the user cancels: the question comes again. A is put back
# as new, so that its log records its folders too.
rm -rf "$dir" "$programs/Earlier Group"
install_a
: >"$dir/probe.txt"
start b
box "$question" Yes
box "$question" No
finish "B with a cancelled uninstaller" 5
[ "$(runs)" = 1 ] || sk_fail "cancelled uninstaller: runs:
$(cat "$dir/probe.log" 2>/dev/null)"
registered || sk_fail "cancelled uninstaller: A's entry is gone"
b_absent "B with a cancelled uninstaller"

# Update in place: A's folder and group, whatever B2's script says, and A's
# uninstall log carried on.
before=$(tr -d '\r' <"$dir/Uninstall.ini")
start b2
finish "updating with B2"
[ -f "$dir/b2.txt" ] || sk_fail "B2 is not in A's folder: $(ls "$dir")"
[ ! -e "$c/Elsewhere" ] || sk_fail "B2 went to its own InstallationPath"
[ -f "$programs/Earlier Group/B2.lnk" ] || sk_fail "B2's shortcut is not in A's group: $(find "$programs" -name '*.lnk')"
[ ! -e "$programs/Other Group" ] || sk_fail "B2 made its own group"
after=$(tr -d '\r' <"$dir/Uninstall.ini")
section() { sed -n "/^\[$2\]/,/^\[/{/^[0-9]/p}" <<<"$1"; }
for s in Folders Files; do
    old=$(section "$before" $s)
    new=$(section "$after" $s)
    [ -n "$old" ] || sk_fail "A's log has no $s records:
$before"
    [ "${new:0:${#old}}" = "$old" ] || sk_fail "B2's $s records do not keep A's:
$new
A's:
$old"
done
n=$(section "$before" Files | wc -l)
grep -qxF "$n=C:\\Program Files\\Earlier App\\b2.txt" <<<"$(section "$after" Files)" ||
    sk_fail "b2.txt is not record $n after A's $n:
$(section "$after" Files)"
grep -qF 'Earlier Group\B2.lnk' <<<"$(section "$after" Files)" || sk_fail "B2's shortcut is not recorded:
$(section "$after" Files)"

# No earlier installation: refused by default, a fresh one with updating off.
start n
box "$(not_found 'Never App' 3)" OK
finish "N without an installation" 5
[ ! -e "$c/Never" ] || sk_fail "N installed without an earlier installation"
start n0
finish "N with DisableUpdate=0"
[ -f "$c/Never/n.txt" ] || sk_fail "N with DisableUpdate=0 did not install: no C:\Never\n.txt"
# A 64-bit setup looks in the 64-bit view: its earlier installation is found
# by a 64-bit update and not by a 32-bit one of the same name.
printf 'w2\r\n' >"$t/pkg/w2.txt"
build w <<'INI'
[Setup]
UpgradeMode=1
x64=1
AppName=Wide App
AppVersion=1
InstallationPath=C:\Wide
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\Uninstall.exe??Overwrite?Yes
[Sources]
0=probe.exe
INI
for bits in 64 32; do
    x64=$([ $bits = 64 ] && echo 1 || echo 0)
    build "w$bits" <<INI
[Setup]
x64=$x64
AppName=Wide App
AppVersion=2
PromptUninstall=0
InstallationPath=C:\\Elsewhere $bits
[Files]
0=<InstallDir>\\w2.txt??Overwrite?Yes
[Sources]
0=w2.txt
INI
done
start w
finish "installing the 64-bit A"
wide='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Wide App'
sk_expect_eq "the 64-bit A's UninstallString in the 64-bit view" 'C:\Wide\Uninstall.exe' \
    "$(sk_wine_reg_read "$wide" UninstallString 64)"
start w32
box "$(not_found 'Wide App' 2)" OK
finish "a 32-bit update of a 64-bit installation" 5
start w64
finish "a 64-bit update"
[ -f "$c/Wide/w2.txt" ] && [ ! -e "$c/Elsewhere 64" ] && [ ! -e "$c/Elsewhere 32" ] ||
    sk_fail "the 64-bit update did not go into A's folder: $(ls "$c")"

echo "earlier installation checks passed"
