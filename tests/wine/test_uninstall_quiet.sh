#!/usr/bin/env bash
# The real Uninstall.exe run as a deployment tool runs it, `start /wait
# Uninstall.exe /S /Q /LOG=file`: each case ends by itself (the harness's
# message-box watchdog fails any box that waits) with its documented exit
# code and a log naming what happened: a plain removal (0), a file held open
# (5), a refused and a malformed record (4), a changed log (6), the running
# program closed first (0), /Q alone (2, nothing removed); a log asked for
# inside the installation folder is written to the temporary folder; a
# removal killed half-way leaves a log of every file it removed.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
uninstaller=$SK_WIN32_BUILD_DIR/Uninstall.exe
hold=$SK_WIN32_BUILD_DIR/tests/win32/sk_hold_file.exe
target=$SK_WIN32_BUILD_DIR/tools/uidriver/uidriver_target.exe
for f in "$stub" "$uninstaller" "$hold" "$target"; do [ -f "$f" ] || sk_fail "no $f"; done
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
arp='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
temp=$(sk_wine_temp)
mkdir -p "$t/pkg" "$c/logs"
printf 'file\r\n' >"$t/pkg/f.txt"
cp "$target" "$t/pkg/target.exe"
log_win='C:\logs\uninstall run.log'
log="$c/logs/uninstall run.log"

# NAME FOLDER FILES [SETUP-LINES]: FILES small files in FOLDER\d<N/100>\f<N>.txt,
# a shortcut, a registry value, an INI value and the Add/Remove entry.
build() {
    local i
    {
        printf '[Setup]\nUpgradeMode=1\nAppName=%s\nAppVersion=1\nInstallationPath=%s\nProgramGroup=%s\nUninstall=1\nShowAddRemove=1\n%s\n' \
            "$1" "$2" "$1" "${4:-}"
        printf '[Shortcuts]\n0=<ProgramGroup>\\%s.lnk*?<InstallDir>\\d0\\f0.txt*?*?*?*?*?0*?Normal\n' "$1"
        printf '[Registry]\n0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Quiet Co\\%s*?Path*?REG_SZ*?<InstallDir>*?Yes*?Yes\n' "$1"
        printf '[INI]\n0=<InstallDir>\\app.ini*?Main*?Dir*?<InstallDir>*?Yes*?Yes\n'
        printf '[Files]\n'
        for ((i = 0; i < $3; i++)); do printf '%d=<InstallDir>\\d%d\\f%d.txt??Overwrite?Yes\n' $i $((i / 100)) $i; done
        [[ ${4:-} == *MainExecutable* ]] && printf '%d=<InstallDir>\\target.exe??Overwrite?Yes\n' $i
        printf '[Sources]\n'
        for ((i = 0; i < $3; i++)); do printf '%d=f.txt\n' $i; done
        [[ ${4:-} == *MainExecutable* ]] && printf '%d=target.exe\n' $i
    } >"$t/pkg/$1.ini"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -q -o "$t/$1.exe" "$t/pkg/$1.ini" \
        >/dev/null || sk_fail "mksetup failed on $1"
    local rc=0
    sk_wine_run 300 "$t/$1.exe" /S || rc=$?
    wineserver -w
    [ "$rc" = 0 ] || sk_fail "installing $1 exited $rc"
}
# The log's digest in the Add/Remove entry written anew, as an administrator would.
bless() {  # APPNAME FOLDER
    wine reg add "$arp\\$1" /v UninstallLogSha256 /d "$(sha256sum <"$2/Uninstall.ini" | cut -d' ' -f1)" \
        /f /reg:32 >/dev/null 2>&1
}
# `start /wait` on the Add/Remove entry's UninstallString with the switches
# given, beside whatever runs (a holder, the program): the exit code must
# be the one wanted, and the log at LOG must end with it.
uninstall() {  # WHAT WANTED-CODE APPNAME LOG SWITCHES..
    local what=$1 want=$2 s rc=0 at=$4
    s=$(sk_wine_reg_query "$arp\\$3" UninstallString 32) || sk_fail "$3 has no UninstallString"
    rm -f "$at"
    timeout --kill-after=5 120 wine start /wait "${s//\"/}" "${@:5}" &
    sk_wine_wait $! || rc=$?
    wineserver -w
    sk_expect_eq "$what: exit code" "$want" "$rc"
    sk_run_log "$what" "$at" "$want"
}
logged() { sk_logged "$@"; }
pending() {
    wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
        tr -d '\r' | grep -i pending || true
}

# 1. A plain removal: every kind of record in the log, then the exit code.
build Plain 'C:\Plain' 3
uninstall "plain removal" 0 Plain "$log" /S /Q "/LOG=$log_win"
[ ! -e "$c/Plain" ] || sk_fail "plain removal left $(find "$c/Plain")"
grep -qE '^.{24}Uninstall log, text in code page [0-9]+$' <(head -1 "$t/log.txt") ||
    sk_fail "plain removal: the log's first line reads $(head -1 "$t/log.txt")"
logged "plain removal" "Command line: C:\\Plain /S /Q \"/LOG=$log_win\" /W:" "Started by: C:\\Plain\\Uninstall.exe" \
    "Uninstall log read: C:\\Plain\\Uninstall.ini (" "matches the digest in its Add/Remove entry" \
    "Box \"Uninstall Plain 1\": Are you sure you want to completely remove Plain 1? | " "-> Yes (not shown: /Q)" \
    "INI value removed: C:\\Plain\\app.ini [Main] Dir" \
    "Registry value removed: HKEY_LOCAL_MACHINE\\SOFTWARE\\Quiet Co\\Plain: Path" \
    "Registry key removed: HKEY_LOCAL_MACHINE\\SOFTWARE\\Quiet Co" "File removed: C:\\Plain\\d0\\f2.txt" \
    "Shortcut removed: C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Plain\\Plain.lnk" \
    "Folder removed: C:\\Plain\\d0" \
    "Add/Remove entry removed: HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Plain" \
    "Uninstall log removed: C:\\Plain\\Uninstall.ini" "Uninstaller removed: C:\\Plain\\Uninstall.exe" \
    "Folder removed: C:\\Plain" "Exit code 0: removed"
! grep -qF 'Box "Uninstall Plain 1": Plain 1 has been' "$t/log.txt" || sk_fail "plain removal: a closing message under /S"
wine reg query "$arp\\Plain" /reg:32 >/dev/null 2>&1 && sk_fail "plain removal: the Add/Remove entry is left"
echo "plain removal: 0, every record logged"

# A folder the setup made right under the drive's root, on its way to the
# installation folder, goes with it.
build Nested 'C:\Vendor\Nested' 1
uninstall "nested removal" 0 Nested "$log" /S /Q "/LOG=$log_win"
[ ! -e "$c/Vendor" ] || sk_fail "nested removal left $(find "$c/Vendor")"
logged "nested removal" "Folder removed: C:\\Vendor\\Nested" "Folder removed: C:\\Vendor"
echo "nested removal: 0, the folder under the root gone too"

# 2. /Q alone: the removal question gets No, nothing goes (2). A log asked
# for inside the installation folder is written to the temporary folder.
build Alone 'C:\Alone' 2
uninstall "/Q alone" 2 Alone "$temp/inside.log" /Q '/LOG=C:\Alone\inside.log'
[ -f "$c/Alone/d0/f0.txt" ] && [ -f "$c/Alone/Uninstall.exe" ] || sk_fail "/Q alone removed files"
[ ! -e "$c/Alone/inside.log" ] || sk_fail "the log went into the installation folder"
logged "/Q alone" "Log asked for at C:\\Alone\\inside.log, in a folder that the removal takes away" \
    "Are you sure you want to completely remove Alone 1? | " "-> No (not shown: /Q)" "Exit code 2: declined"
echo "/Q alone: 2, nothing removed, the log in the temporary folder"

# 3. A file held open without sharing: left to the restart (5), nothing waits.
build Held 'C:\Held' 3
timeout 120 wine "$hold" 'C:\Held\d0\f1.txt' 100 >"$t/hold.out" &
holder=$!
sk_wait_until 30 "the held file" grep -q holding "$t/hold.out"
start=$SECONDS
uninstall "held file" 5 Held "$log" /S /Q "/LOG=$log_win"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
wineserver -w
reason=$(grep -E '^.{24}File left to the restart: C:\\Held\\d0\\f1.txt: .*[A-Za-z]{4}' "$t/log.txt") ||
    sk_fail "held file: no reason for the file left to the restart:
$(cat "$t/log.txt")"
logged "held file" "File removed: C:\\Held\\d0\\f0.txt" "Folder left to the restart: C:\\Held\\d0" \
    "Windows must restart to complete the removal" "Exit code 5: "
[ ! -e "$c/Held/d0/f0.txt" ] || sk_fail "held file: the files not held are left"
echo "held file: 5 after $((SECONDS - start)) s; ${reason:24}"
wineboot -r >/dev/null 2>&1
wineserver -w

# 4. A refused record (the Windows folder, by an administrator's edit with
# the digest written anew) and a malformed one: 4, the rest removed.
build Refused 'C:\Refused' 2
printf '[INIValues]\r\n7=C:\\windows*?x*?y\r\n[Files]\r\nx1=C:\\Refused\\d0\\f0.txt\r\n' >>"$c/Refused/Uninstall.ini"
bless Refused "$c/Refused"
uninstall "refused records" 4 Refused "$log" /S /Q "/LOG=$log_win"
logged "refused records" "INI value refused: C:\\windows [x] y: a drive root, a system or a special folder" \
    "Record refused: [Files] x1=C:\\Refused\\d0\\f0.txt: not a record number" "Exit code 4: "
[ -d "$c/windows/system32" ] && [ ! -e "$c/Refused" ] || sk_fail "refused records: the wrong things went"
echo "refused records: 4, each with its reason"

# 5. A log changed after the installation: nothing outside goes (6), the
# warning is a line of the log, and no QSUninstall.log is written beside it.
build Changed 'C:\Changed' 2
mkdir -p "$c/Outside"
printf 'keep\r\n' >"$c/Outside/keep.txt"
printf '[Files]\r\n90=C:\\Outside\\keep.txt\r\n' >>"$c/Changed/Uninstall.ini"
rm -f "$temp/QSUninstall.log"
uninstall "changed log" 6 Changed "$log" /S /Q "/LOG=$log_win"
logged "changed log" "changed since the installation: it does not match the digest" \
    "has been changed since the installation. | Only what lies in the installation folder is removed" \
    "-> OK (not shown: /Q)" \
    "File not removed: C:\\Outside\\keep.txt: outside the installation folder, and the log was changed" \
    "File removed: C:\\Changed\\d0\\f0.txt" "Add/Remove entry not removed: " "Exit code 6: "
[ -f "$c/Outside/keep.txt" ] || sk_fail "changed log: the file outside went"
[ ! -e "$temp/QSUninstall.log" ] || sk_fail "changed log: QSUninstall.log written beside /LOG"
echo "changed log: 6, the file outside kept and named"

# 6. The main program running: asked to close without a box, then removed.
build Running 'C:\Running' 1 'MainExecutable=<InstallDir>\target.exe'
timeout --kill-after=5 120 wine 'C:\Running\target.exe' &
target_pid=$!
sk_drive 'wait-window "Driver Target" 30'
uninstall "running program" 0 Running "$log" /S /Q "/LOG=$log_win"
logged "running program" "Program running: C:\\Running\\target.exe (1 process)" \
    "Running must be closed to proceed with the uninstall." "Program asked to close: C:\\Running\\target.exe" \
    "Program closed: C:\\Running\\target.exe" "File removed: C:\\Running\\target.exe" "Exit code 0: "
rc=0
wait "$target_pid" || rc=$?
[ "$rc" != 124 ] || sk_fail "running program: not closed"
[ ! -e "$c/Running" ] || sk_fail "running program: left $(find "$c/Running")"
echo "running program: closed, then removed, 0"

# 7. Killed half-way through 2,000 files: every file the log names as
# removed is gone, and every file gone is named (but the one the kill may
# have caught between its removal and its line).
build Big 'C:\Big' 2000
timeout --kill-after=5 120 wine start /wait 'C:\Big\Uninstall.exe' /S /Q "/LOG=$log_win" &
waiter=$!
# The second stage is found as soon as it starts, so that the kill lands
# at once when the log names 800 files.
end=$((SECONDS + 60))
second=
until [ -n "$second" ] && [ "$(grep -c 'File removed: ' "$log" 2>/dev/null || true)" -ge 800 ]; do
    [ $SECONDS -lt $end ] || sk_fail "waited 60 s for the second stage and for the log to name 800 files"
    [ -n "$second" ] || second=$(sk_second_stages)
    sleep 0.02
done
kill -9 "$second"
wait "$waiter" 2>/dev/null || true
wineserver -w
tr -d '\r' <"$log" >"$t/log.txt"
! grep -q 'Exit code' "$t/log.txt" || sk_fail "killed removal: the log has an exit code, the run was not killed"
logged_gone=$(sed -n 's/^.\{24\}File removed: C:\\Big\\d[0-9]*\\//p' "$t/log.txt" | sort)
left=$(find "$c/Big" -name 'f*.txt' -printf '%f\n' | sort)
all=$(for ((i = 0; i < 2000; i++)); do echo "f$i.txt"; done | sort)
gone=$(comm -23 <(echo "$all") <(echo "$left"))
[ -n "$left" ] || sk_fail "killed removal: every file went before the kill"
# Each line follows its removal: the one file that the kill may have
# caught between the two is the only one gone without its line.
still=$(comm -13 <(echo "$gone") <(echo "$logged_gone") | head -5)
[ -z "$still" ] || sk_fail "killed removal: the log names as removed files still there: $still"
unlogged=$(comm -23 <(echo "$gone") <(echo "$logged_gone"))
[ "$(grep -c . <<<"$unlogged" || true)" -le 1 ] || sk_fail "killed removal: files gone without a line in the log: $(head -5 <<<"$unlogged")"
echo "killed removal: $(wc -l <<<"$gone") of 2,000 files gone, $(wc -l <<<"$logged_gone") in the log"

[ -z "$(pending)" ] || sk_fail "left to a restart: $(pending)"
echo "quiet uninstaller checks passed"
