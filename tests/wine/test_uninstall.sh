#!/usr/bin/env bash
# The real uninstaller, started as Windows starts an Add/Remove entry: two
# rich installations (x64=1 and x64=0) removed again leave drive C: and the
# registry as they were; a user's own file stays with its folder; an update
# in place is removed with both runs' records; a later setup runs the
# uninstaller and waits for its second stage; No removes nothing; /S shows
# nothing; the running program is closed first; a file held open waits for
# the restart; a hostile log touches nothing outside what it may name.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
uninstaller=$SK_WIN32_BUILD_DIR/Uninstall.exe
hold=$SK_WIN32_BUILD_DIR/tests/win32/sk_hold_file.exe
target=$SK_WIN32_BUILD_DIR/tools/uidriver/uidriver_target.exe
for f in "$stub" "$uninstaller" "$hold" "$target"; do [ -f "$f" ] || sk_fail "no $f"; done
sk_wine_init
sk_x_start
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
arp='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
run='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run'
programs="$c/ProgramData/Microsoft/Windows/Start Menu/Programs"

mkdir -p "$t/pkg"
printf 'core\r\n' >"$t/pkg/core.dll"
printf 'read me\r\n' >"$t/pkg/readme.txt"
head -c 70000 /dev/urandom >"$t/pkg/a.dat"
cp "$target" "$t/pkg/target.exe"

build() {  # NAME: the package of the script on stdin
    cat >"$t/pkg/$1.ini"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -o "$t/$1.exe" "$t/pkg/$1.ini" \
        >/dev/null || sk_fail "mksetup failed on $1"
}
install() {  # NAME: a silent installation that ends with 0
    local rc=0
    sk_wine_start 90 "$t/$1.exe" /S
    sk_wine_wait "$SK_WINE_PID" || rc=$?
    wineserver -w
    [ "$rc" = 0 ] || sk_fail "installing $1 exited $rc"
}
# The next message box must read WANT; then it is answered.
box() {  # WANT ANSWER
    sk_drive "wait-msgbox 60"
    [ "$SK_DRIVEN" = "$1" ] || sk_fail "the box reads:
$SK_DRIVEN
not:
$1"
    sk_drive "answer $2 30"
}
wait_second_stage() {
    local i
    for i in $(seq 600); do
        [ -z "$(sk_second_stages)" ] && { wineserver -w; return 0; }
        sleep 0.1
    done
    sk_fail "QSUninstall.exe still runs"
}
# The entry's UninstallString started as Windows starts it, with the
# command-line parameters given; first_stage_end waits for it, and it must
# end with the removal's real exit code.
# Started at once: sk_wine_start would first wait for every program of the
# prefix to end, a running application among them.
start_uninstall() {  # APPNAME VIEW [PARAMETERS...]
    local s
    s=$(sk_wine_reg_query "$arp\\$1" UninstallString "$2") || sk_fail "$1 has no UninstallString"
    s=${s#\"}
    s=${s%\"}
    first_app=$1
    timeout --kill-after=5 90 wine "$s" "${@:3}" &
    first_pid=$!
}
first_stage_end() {  # WANT: the first stage's exit code
    local rc=0
    sk_wine_wait "$first_pid" || rc=$?
    [ "$rc" = "$1" ] || sk_fail "$first_app: the first stage exited $rc, not $1"
}
# The second stage run as the first stage runs it, to see its exit code.
second_stage() {  # FOLDER [PARAMETERS...]; second_stage_end leaves its exit code in $rc
    cp "$uninstaller" "$(sk_wine_temp)/QSUninstall.exe"
    timeout --kill-after=5 60 wine "$(sk_wine_temp)/QSUninstall.exe" "$@" &
    pid=$!
}
second_stage_end() {  # the second stage ends; its copy is taken away
    rc=0
    sk_wine_wait "$pid" || rc=$?
    rm -f "$(sk_wine_temp)/QSUninstall.exe"
}
question() {  # APP VERSION: the first question of the English texts
    printf 'caption: Uninstall %s %s\n| Are you sure you want to completely remove %s %s?\n| \n| Before uninstalling the application, make sure %s is not running.\nbutton: &Yes\nbutton: &No' \
        "$1" "$2" "$1" "$2" "$1"
}
removed() { printf 'caption: Uninstall %s %s\n| %s %s has been successfully removed from your computer.\nbutton: OK' "$1" "$2" "$1" "$2"; }

# Drive C: (type, path, size, checksum) and the registry (HKLM in both views,
# HKCU), one line per value with its key in front.
snapshot() {  # NAME
    (cd "$c" && find . -printf '%y %p %s\n' | sort) >"$t/$1.files"
    (cd "$c" && find . -type f -exec md5sum {} + | sort -k2) >>"$t/$1.files"
    local v
    for v in hklm:HKLM:32 hklm:HKLM:64 hkcu:HKCU:64; do
        IFS=: read -r name key view <<<"$v"
        wine reg export "$key" "$t/$1.reg" /reg:"$view" /y >/dev/null 2>&1 || sk_fail "reg export $key /reg:$view"
        iconv -f utf-16 -t utf-8 "$t/$1.reg" | tr -d '\r' |
            awk -v p="$name$view" '/^\[/ { k = $0; print p " " k; next } NF { print p " " k "\t" $0 }' | sort
    done >"$t/$1.registry"
}
# What differs, Wine's own churn aside: each display started registers its
# video and monitor devices and session parameters anew, under HKLM\System,
# HKLM\Hardware and HKCU\Software\Wine, where no package here writes.
differences() {  # BEFORE AFTER
    { diff "$t/$1.files" "$t/$2.files"; diff "$t/$1.registry" "$t/$2.registry"; } |
        grep '^[<>]' | grep -vE '\[HKEY_LOCAL_MACHINE\\(System|Hardware)\\|\[HKEY_CURRENT_USER\\Software\\Wine\\' || true
}

rich() {  # APPNAME X64 SILENTUNINSTALL
    cat <<INI
[Setup]
UpgradeMode=1
AppName=$1
AppVersion=1.0
x64=$2
SilentUninstall=$3
InstallationPath=<ProgramFiles>\\$1
ProgramGroup=$1
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\\bin\\lib\\core.dll??Overwrite?Yes
1=<InstallDir>\\read me.txt??Overwrite?Yes
2=<InstallDir>\\data\\a.dat??Overwrite?Yes
[Sources]
0=core.dll
1=readme.txt
2=a.dat
[Shortcuts]
0=<ProgramGroup>\\$1.lnk*?<InstallDir>\\read me.txt*?$1*?*?*?*?0*?Normal
1=<ProgramGroup>\\Uninstall $1.lnk*?<InstallDir>\\Uninstall.exe*?*?*?*?*?0*?Normal
2=<CommonDesktop>\\$1.lnk*?<InstallDir>\\read me.txt*?$1*?*?*?*?0*?Normal
[Registry]
0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Rich Co\\$1*?Text*?REG_SZ*?<InstallDir>*?Yes*?Yes
1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Rich Co\\$1*?Expand*?REG_EXPAND_SZ*?%SystemRoot%\\x*?Yes*?Yes
2=HKEY_LOCAL_MACHINE\\SOFTWARE\\Rich Co\\$1*?Number*?REG_DWORD*?\$FF*?Yes*?Yes
3=HKEY_LOCAL_MACHINE\\SOFTWARE\\Rich Co\\$1\\Sub\\Deeper*?Bytes*?REG_BINARY*?01 02 0A*?Yes*?Yes
4=HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run*?$1*?REG_SZ*?<InstallDir>\\read me.txt*?Yes*?Yes
5=HKEY_CURRENT_USER\\Software\\Rich Co\\$1*?Text*?REG_SZ*?u*?Yes*?Yes
6=HKEY_CURRENT_USER\\Software\\Rich Co\\$1*?Expand*?REG_EXPAND_SZ*?%TEMP%*?Yes*?Yes
7=HKEY_CURRENT_USER\\Software\\Rich Co\\$1*?Number*?REG_DWORD*?7*?Yes*?Yes
8=HKEY_CURRENT_USER\\Software\\Rich Co\\$1*?Bytes*?REG_BINARY*?FF*?Yes*?Yes
[INI]
0=<InstallDir>\\data\\$1.ini*?Main*?Folder*?<InstallDir>*?Yes*?Yes
1=<InstallDir>\\data\\$1.ini*?Main*?Version*?1.0*?Yes*?Yes
2=C:\\windows\\win.ini*?$1*?Installed*?1*?Yes*?Yes
3=C:\\windows\\win.ini*?Mail*?$1*?1*?Yes*?Yes
INI
}

# 1. The round trip. Another program's value in both Run keys must survive.
rich 'Rich App' 1 0 | build rich64
rich 'Rich App 32' 0 1 | build rich32
for v in 32 64; do
    wine reg add "$run" /v Other /d other.exe /f /reg:$v >/dev/null 2>&1 || sk_fail "cannot add the Run value"
done
wineserver -w
snapshot before
install rich64
install rich32
[ "$(sk_wine_reg_query 'HKLM\SOFTWARE\Rich Co\Rich App\Sub\Deeper' Bytes 64)" = 01020A ] ||
    sk_fail "the 64-bit package did not write the 64-bit view"
[ "$(sk_wine_reg_query 'HKLM\SOFTWARE\Rich Co\Rich App 32' Number 32)" = 0xff ] ||
    sk_fail "the 32-bit package did not write the 32-bit view"
grep -qF 'Uninstall.exe' "$c/Program Files/Rich App/Uninstall.ini" || sk_fail "no uninstaller in the log"
snapshot installed
[ -n "$(differences before installed)" ] || sk_fail "the installations changed nothing"
# Removed in the reverse order: the first one made the vendor's key in
# HKEY_CURRENT_USER that both share, so it goes with the last.
# SilentUninstall=1: no window at all; nobody answers, so a box would hang here.
start_uninstall 'Rich App 32' 32
wait_second_stage
first_stage_end 0
# As Windows starts the entry: the questions of the log, answered.
start_uninstall 'Rich App' 64
has_second_stage() { [ -n "$(sk_second_stages)" ]; }
sk_wait_until 30 "QSUninstall.exe after the first stage" has_second_stage
box "$(question 'Rich App' 1.0)" Yes
box "$(removed 'Rich App' 1.0)" OK
wait_second_stage
first_stage_end 0
snapshot after
left=$(differences before after)
[ -z "$left" ] || sk_fail "the round trip left these differences:
$left"
for v in 32 64; do
    [ "$(sk_wine_reg_query "$run" Other $v)" = other.exe ] || sk_fail "the other Run value is gone from /reg:$v"
done
echo "round trip: drive C: and the registry as before"

# 2. An update in place, and a file of the user's own in the folder.
printf 'one\r\n' >"$t/pkg/one.txt"
printf 'two\r\n' >"$t/pkg/two.txt"
build kept1 <<'INI'
[Setup]
UpgradeMode=1
AppName=Kept App
AppVersion=1
InstallationPath=C:\Kept App
ProgramGroup=Kept App
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\one.txt??Overwrite?Yes
[Sources]
0=one.txt
[Registry]
0=HKEY_CURRENT_USER\Software\Kept Co\One*?V*?REG_SZ*?1*?Yes*?Yes
[Shortcuts]
0=<ProgramGroup>\One.lnk*?<InstallDir>\one.txt*?*?*?*?*?0*?Normal
INI
build kept2 <<'INI'
[Setup]
AppName=Kept App
AppVersion=2
PromptUninstall=0
InstallationPath=C:\Elsewhere
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\more\two.txt??Overwrite?Yes
[Sources]
0=two.txt
[Registry]
0=HKEY_CURRENT_USER\Software\Kept Co\Two*?V*?REG_SZ*?2*?Yes*?Yes
INI
install kept1
install kept2
[ -f "$c/Kept App/more/two.txt" ] || sk_fail "the update did not go into the earlier folder"
printf 'mine\r\n' >"$c/Kept App/my notes.txt"
start_uninstall 'Kept App' 32 /S
wait_second_stage
first_stage_end 0
[ "$(cd "$c/Kept App" && find . | sort | tr '\n' ' ')" = '. ./my notes.txt ' ] ||
    sk_fail "the folder holds: $(cd "$c/Kept App" && find .)"
[ ! -e "$programs/Kept App" ] || sk_fail "the program group is left"
wine reg query 'HKCU\Software\Kept Co' >/dev/null 2>&1 && sk_fail "the registry keys of the update are left"
wine reg query "$arp\\Kept App" /reg:32 >/dev/null 2>&1 && sk_fail "the Add/Remove entry is left"
rm -rf "$c/Kept App"
echo "update in place: both runs removed, the user's file kept"

# 3. A later setup removes the earlier installation with its uninstaller and
# waits for the second stage: the check then finds nothing, and it installs.
build later1 <<'INI'
[Setup]
UpgradeMode=1
AppName=Later App
AppVersion=1
InstallationPath=C:\Later One
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\one.txt??Overwrite?Yes
[Sources]
0=one.txt
INI
build later2 <<'INI'
[Setup]
AppName=Later App
AppVersion=2
PromptUninstall=1
DisableUpdate=0
InstallationPath=C:\Later Two
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\two.txt??Overwrite?Yes
[Sources]
0=two.txt
INI
install later1
sk_wine_start 120 "$t/later2.exe" /S
setup_pid=$SK_WINE_PID
box 'caption: Setup - Later App 2
| Later App is already installed on your computer.
| 
| This application must be uninstalled before installation.
| 
| Would you like to continue?
button: &Yes
button: &No' Yes
box "$(question 'Later App' 1)" Yes
box "$(removed 'Later App' 1)" OK
rc=0
sk_wine_wait "$setup_pid" || rc=$?
wineserver -w
[ "$rc" = 0 ] || sk_fail "the later setup exited $rc"
[ ! -e "$c/Later One" ] || sk_fail "the earlier installation is left: $(find "$c/Later One")"
[ -f "$c/Later Two/two.txt" ] || sk_fail "the later setup did not install"
[ "$(sk_wine_reg_query "$arp\\Later App" DisplayVersion 32)" = 2 ] || sk_fail "the entry is not the later one's"
echo "later setup: the earlier one removed by its uninstaller, then installed"

# 4. No removes nothing, and the second stage says so by its exit code; /S
# asks nothing and removes everything.
rich 'Quiet App' 0 0 | build quiet
install quiet
quiet="$c/Program Files (x86)/Quiet App"
snapshot quiet
second_stage 'C:\Program Files (x86)\Quiet App'
box "$(question 'Quiet App' 1.0)" No
second_stage_end
[ "$rc" != 0 ] || sk_fail "No: the second stage exited 0"
snapshot declined
left=$(differences quiet declined)
[ -z "$left" ] || sk_fail "No removed:
$left"
start_uninstall 'Quiet App' 32
box "$(question 'Quiet App' 1.0)" No
wait_second_stage
first_stage_end 2
[ -f "$quiet/read me.txt" ] || sk_fail "No through the entry removed files"
start_uninstall 'Quiet App' 32 /S
wait_second_stage
first_stage_end 0
[ ! -e "$quiet" ] || sk_fail "/S left $(find "$quiet")"
[ ! -e "$(sk_wine_temp)/QSUninstall.exe" ] || sk_fail "the second stage's copy is left"
echo "No: nothing removed, exit code $rc; /S: everything, without a window"

# 5. The main executable running: asked to close (WM_CLOSE to its window),
# then removed.
build running <<'INI'
[Setup]
UpgradeMode=1
AppName=Running App
AppVersion=1
InstallationPath=C:\Running App
MainExecutable=<InstallDir>\target.exe
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\target.exe??Overwrite?Yes
[Sources]
0=target.exe
INI
install running
sk_wine_start 120 'C:\Running App\target.exe'
target_pid=$SK_WINE_PID
sk_drive 'wait-window "Driver Target" 30'
start_uninstall 'Running App' 32
box "$(question 'Running App' 1)" Yes
box 'caption: Uninstall Running App 1
| Running App must be closed to proceed with the uninstall.
| 
| Click OK to exit Running App automatically and continue.
button: OK
button: Cancel' OK
box "$(removed 'Running App' 1)" OK
wait_second_stage
first_stage_end 0
rc=0
sk_wine_wait "$target_pid" || rc=$?
[ "$rc" != 124 ] || sk_fail "the running program was not closed"
[ ! -e "$c/Running App" ] || sk_fail "the running program's folder is left: $(find "$c/Running App")"
echo "running program: closed, then removed"

# 6. A file held open without sharing: the rest goes, the file is left to the
# restart, and the restart is offered.
rich 'Held App' 0 0 | build held
install held
heldDir="$c/Program Files (x86)/Held App"
timeout 120 wine "$hold" 'C:\Program Files (x86)\Held App\data\a.dat' 100 >"$t/hold.out" &
hold_pid=$!
for i in $(seq 100); do grep -q holding "$t/hold.out" 2>/dev/null && break; sleep 0.1; done
grep -q holding "$t/hold.out" || sk_fail "the file is not held: $(cat "$t/hold.out")"
second_stage 'C:\Program Files (x86)\Held App'
box "$(question 'Held App' 1.0)" Yes
box "$(removed 'Held App' 1.0)" OK
box 'caption: Uninstall Held App 1.0
| To complete the uninstallation of Held App, your computer must be restarted.
| 
| Would you like to restart now?
button: &Yes
button: &No' No
second_stage_end
[ "$rc" = 5 ] || sk_fail "a file left to the restart: exit code $rc, not 5"
[ "$(cd "$heldDir" && find . | sort | tr '\n' ' ')" = '. ./data ./data/a.dat ' ] ||
    sk_fail "besides the held file the folder holds: $(cd "$heldDir" && find .)"
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
    tr -d '\r')
for p in 'Held App\data\a.dat' 'Held App\data\0' 'Held App\0'; do
    grep -qF "$p" <<<"$pending" || sk_fail "not left to the restart: $p in
$pending"
done
kill "$hold_pid" 2>/dev/null || true
wait "$hold_pid" 2>/dev/null || true
wineserver -w
# Wine's own restart carries out what was left to it.
wineboot -r >/dev/null 2>&1 || sk_fail "wineboot -r failed"
wineserver -w
[ ! -e "$heldDir" ] || sk_fail "the restart left $(find "$heldDir")"
echo "held file: left to the restart, which was offered, and gone after it"

# 7. A log that names the system's folders or climbs out of its folder.
mkdir -p "$c/Hostile" "$c/Outside/empty" "$c/windows/Temp/empty"
printf 'keep\r\n' >"$c/Outside/keep.txt"
{
    printf '[Messages]\r\n0=Hostile\r\n[General]\r\nAppName=\r\nInstallDir=C:\\Hostile\r\n[Folders]\r\n'
    i=0
    for f in 'C:\' 'C:' 'C:\windows' 'C:\windows\system32' 'C:\Program Files' 'C:\Program Files (x86)' \
        'C:\users' 'C:\users\Public' 'C:\users\Public\Documents' \
        'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\StartUp' \
        'C:\Hostile\..\Outside\empty' 'C:\Hostile\..\windows\Temp\empty' 'C:\windows\Temp\empty\..' \
        'C:\Outside\empty\.' 'C:\Outside\empty.' 'C:/Outside/empty' 'Outside\empty' '\\?\C:\Outside\empty' \
        'C:\Outside\*'; do
        printf '%d=%s\r\n' $i "$f"
        i=$((i + 1))
    done
    printf '[Files]\r\n0=C:\\Hostile\\..\\Outside\\keep.txt\r\n1=C:\\Outside\\.\\keep.txt\r\n'
    printf '[RegistryKeys]\r\n0=HKEY_LOCAL_MACHINE\\\r\n'
    printf '1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\\r\n'
    printf '2=HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\r\n'
} >"$c/Hostile/Uninstall.ini"
[ -z "$(ls -A "$c/users/Public/Documents")" ] || sk_fail "the Public Documents folder is not empty here"
snapshot hostile
second_stage 'C:\Hostile' /S
second_stage_end
[ "$rc" = 4 ] || sk_fail "a hostile log: exit code $rc, not 4"
snapshot untouched
left=$(differences hostile untouched)
[ -z "$left" ] || sk_fail "a hostile log changed:
$left"
echo "hostile log: every record refused, nothing touched"

echo "uninstaller checks passed"
