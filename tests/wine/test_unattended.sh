#!/usr/bin/env bash
# Unattended runs of the real setup.exe: with /S /Q every case ends by
# itself with its documented exit code and a log naming what happened (an
# earlier installation kept or removed, a file held open, a folder that
# cannot be made, a missing drive, a path that is not valid, a requirement
# not met, a prerequisite missing, a restart needed, a plain install); a
# run killed in the file task leaves a log of every file it wrote; /? shows
# its box, /S /? shows none. The message-box watchdog of the harness fails
# any case where a box waits.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
mkdir -p "$t/pkg"
printf 'alpha\r\n' >"$t/pkg/a.txt"
printf 'beta\r\n' >"$t/pkg/b.txt"
log_win='C:\logs\setup run.log'
log=$c/logs/setup\ run.log
mkdir -p "$c/logs"

package() {  # NAME SETUP-LINES (';'-separated); [Files] etc. on stdin, or the two files
    local body lines
    lines=$(tr ';' '\n' <<<"$2")
    [[ $lines == *InstallationPath=* ]] || lines+=$'\nInstallationPath=C:\\Quiet'
    body=$(cat)
    cat >"$t/pkg/$1.ini" <<INI
[Setup]
AppName=Quiet App
AppVersion=1
$lines
$body
INI
    "$SK_NATIVE_BUILD_DIR/mksetup" --lax --stub "$stub" -o "$t/$1.exe" "$t/pkg/$1.ini" >/dev/null ||
        sk_fail "mksetup failed on $1"
}
two_files='[Files]
0=<InstallDir>\a.txt??Overwrite?Yes
1=<InstallDir>\b.txt??Overwrite?Yes
[Sources]
0=a.txt
1=b.txt'

# Runs a package with /S /Q /LOG and the arguments given; the exit code
# must be the one wanted, and the log must end with it.
quiet() {  # WHAT WANTED-CODE EXE ARGS..
    local what=$1 want=$2 exe=$3 rc=0
    shift 3
    rm -f "$log"
    sk_wine_run 60 "$exe" /S /Q "/LOG=$log_win" "$@" || rc=$?
    sk_expect_eq "$what: exit code" "$want" "$rc"
    sk_run_log "$what" "$log" "$want"
}
logged() { sk_logged "$@"; }

# A plain install: every step in the log, in the code page it names.
package plain 'UpgradeMode=1' <<EOF2
$two_files
[Shortcuts]
0=<ProgramGroup>\\Quiet.lnk*?<InstallDir>\\a.txt*?Quiet*?*?*?*?0*?Normal
[Registry]
0=HKEY_LOCAL_MACHINE\\Software\\Quiet App*?Path*?REG_SZ*?<InstallDir>*?Yes*?Yes
[INI]
0=<InstallDir>\\quiet.ini*?Main*?Dir*?<InstallDir>*?Yes*?Yes
EOF2
quiet "plain install" 0 "$t/plain.exe"
grep -qE '^.{24}Setup log, text in code page [0-9]+$' <(head -1 "$t/log.txt") ||
    sk_fail "plain install: the log's first line reads $(head -1 "$t/log.txt")"
logged "plain install" "Command line: /S /Q \"/LOG=$log_win\"" \
    "Package: Quiet App 1" "Requirement Windows family allowed (" \
    "Destination: C:\\Quiet" "Folder created: C:\\Quiet" "File written: C:\\Quiet\\a.txt" \
    "File written: C:\\Quiet\\b.txt" "Shortcut created: " "Registry value written: HKEY_LOCAL_MACHINE\\Software\\Quiet App: Path" \
    "INI value written: C:\\Quiet\\quiet.ini [Main] Dir"
[ "$(tr -d '\r' <"$c/Quiet/b.txt")" = beta ] || sk_fail "plain install: b.txt not installed"
# Again over it: replaced, and an Ask line kept without a question.
package ask 'UpgradeMode=1' <<'EOF2'
[Files]
0=<InstallDir>\a.txt??Ask?Yes
1=<InstallDir>\b.txt??Overwrite?Yes
[Sources]
0=b.txt
1=b.txt
EOF2
quiet "exist modes" 0 "$t/ask.exe"
logged "exist modes" "Box \"Setup - Quiet App 1\": File \"C:\\Quiet\\a.txt\" already exists. | Would you like to overwrite it? -> No (not shown: /Q)" \
    "File kept (it exists, not overwritten): C:\\Quiet\\a.txt" "File replaced: C:\\Quiet\\b.txt"
[ "$(tr -d '\r' <"$c/Quiet/a.txt")" = alpha ] || sk_fail "exist modes: a.txt was overwritten"

# An earlier installation: kept without /REMOVEEARLIER (5), removed with it
# by its own uninstaller, run silently, before the new one goes in.
package first 'UpgradeMode=1;Uninstall=1;ShowAddRemove=1;InstallationPath=C:\Earlier' <<<"$two_files"
sk_wine_run 60 "$t/first.exe" /S || sk_fail "the earlier installation did not install"
[ -f "$c/Earlier/Uninstall.exe" ] || sk_fail "no earlier uninstaller"
package second 'DisableUpdate=0;InstallationPath=C:\Second' <<<"$two_files"
quiet "earlier installation kept" 5 "$t/second.exe"
logged "earlier installation kept" "Earlier installation: C:\\Earlier\\Uninstall.exe" \
    "Quiet App is already installed on your computer. | This application must be uninstalled before installation. | Would you like to continue? -> No (not shown: /Q)"
[ -f "$c/Earlier/a.txt" ] && [ ! -e "$c/Second" ] || sk_fail "earlier installation kept: something was removed or installed"
quiet "earlier installation removed" 0 "$t/second.exe" /REMOVEEARLIER
logged "earlier installation removed" "-> Yes (not shown: /Q)" "Running the earlier uninstaller: C:\\Earlier\\Uninstall.exe" \
    "Earlier installation: none" "File written: C:\\Second\\a.txt"
[ ! -e "$c/Earlier/a.txt" ] || sk_fail "earlier installation removed: C:\\Earlier\\a.txt is still there"

# A destination file held open without sharing: Abort (1), or Ignore (3)
# where the script says QuietIgnore=1; the log gives the system's reason.
mkdir -p "$c/Held"
printf 'old\r\n' >"$c/Held/a.txt"
for mode in abort ignore; do
    extra=$([ $mode = ignore ] && echo 'QuietIgnore=1' || true)
    package held "UpgradeMode=1;InstallationPath=C:\\Held;$extra" <<<"$two_files"
    : >"$t/hold.out"
    wine "$SK_WIN32_BUILD_DIR/tests/win32/sk_hold_file.exe" 'C:\Held\a.txt' 60 >"$t/hold.out" &
    holder=$!
    sk_wait_until 60 "sk_hold_file.exe to hold C:\\Held\\a.txt" grep -q holding "$t/hold.out"
    rm -f "$log" "$c/Held/b.txt"
    rc=0
    # Started beside the holder (sk_wine_run would wait for it to end).
    timeout --kill-after=5 60 wine "$t/held.exe" /S /Q "/LOG=$log_win" &
    sk_wine_wait $! || rc=$?
    kill -KILL $holder 2>/dev/null || true
    wait $holder 2>/dev/null || true
    sk_wine_settle
    want=$([ $mode = ignore ] && echo 3 || echo 1)
    sk_expect_eq "held file, $mode: exit code" "$want" "$rc"
    tr -d '\r' <"$log" >"$t/log.txt"
    answer=$([ $mode = ignore ] && echo Ignore || echo Abort)
    logged "held file, $mode" "File failed: C:\\Held\\a.txt: " "Error creating file: | C:\\Held\\a.txt | Access is denied. -> $answer (not shown: /Q)" \
        "Exit code $want: "
    reason=$(grep -E '^.{24}File failed: C:\\Held\\a.txt: .*[A-Za-z]{4}' "$t/log.txt") ||
        sk_fail "held file: the failure gives no reason: $(grep 'File failed' "$t/log.txt")"
    echo "held file, $mode: ${reason:24}"
    if [ $mode = ignore ]; then
        logged "held file, ignore" "File skipped: C:\\Held\\a.txt" "File written: C:\\Held\\b.txt"
    else
        [ ! -e "$c/Held/b.txt" ] || sk_fail "held file, abort: the run went on to b.txt"
    fi
done

# A folder that cannot be made: on a drive that does not exist (the
# message names it), with a path that is not valid, and on a read-only
# drive (lack of rights: [Messages] 13).
quiet "missing drive" 1 "$t/plain.exe" /P 'Q:\Nowhere\App'
logged "missing drive" "Folder failed: Q:" \
    "Drive Q: does not exist on this computer. | Installation cannot continue. Choose a folder on a drive that exists. -> OK (not shown: /Q)"
quiet "invalid path" 1 "$t/plain.exe" /P 'C:\Bad|Name'
logged "invalid path" "The folder path is not valid: | C:\\Bad|Name | Installation cannot continue."
ro=$t/readonly
mkdir -p "$ro"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m,ro tmpfs "$ro" 2>/dev/null; then
    sk_at_exit "umount '$ro'"
    ln -s "$ro" "$WINEPREFIX/dosdevices/r:"
    quiet "read-only drive" 1 "$t/plain.exe" /P 'R:\App'
    logged "read-only drive" "Folder failed: R:\\App: " "Error creating directory: | R:\\App | Access is denied."
    grep -F 'Folder failed' "$t/log.txt"
else
    echo "read-only drive: skipped (needs root to mount a read-only tmpfs)"
fi

# A requirement not met (no Windows family allowed), a prerequisite
# missing (nothing started: the link would write a file), a restart needed.
package req 'UpgradeMode=1;Win9x=0;WinNT=0;Win2000=0;WinXP=0;WinSrv2003=0;WinVista=0;Win7=0;Win8=0;WinUnknow=0' <<<"$two_files"
quiet "requirement" 4 "$t/req.exe"
logged "requirement" "Requirement Windows family allowed (" ": not met" "This installation requires Windows" "-> OK (not shown: /Q)"
cp "$SK_WIN32_BUILD_DIR/tests/win32/sk_probe.exe" "$c/logs/probe.exe"
package prereq 'UpgradeMode=1;InstallationPath=C:\Prereq;dotNET=1;dotNETVersion=8;LinkDN=C:\logs\probe.exe /stamp launched' <<<"$two_files"
quiet "prerequisite" 4 "$t/prereq.exe"
logged "prerequisite" "Requirement prerequisite dotNET " ": not met" "This installation requires .NET Framework" "-> No (not shown: /Q)"
[ ! -e "$c/logs/stamps.log" ] && [ ! -e "$c/Prereq" ] || sk_fail "prerequisite: the installer was started or files installed"
package restart 'UpgradeMode=1;InstallationPath=C:\Restart;RestartComputer=1' <<<"$two_files"
# Wine hands Linux only the low byte of an exit code: cmd reads it whole.
printf '@"Z:%s" /S /Q "/LOG=%s"\r\n@echo %%errorlevel%% >C:\\logs\\code.txt\r\n' \
    "${t//\//\\}\\restart.exe" "$log_win" >"$c/logs/restart.bat"
rm -f "$log"
sk_wine_run 60 cmd /c 'C:\logs\restart.bat' || true
sk_expect_eq "restart: exit code" 3010 "$(tr -d '\r ' <"$c/logs/code.txt")"
tr -d '\r' <"$log" >"$t/log.txt"
logged "restart" "File written: C:\\Restart\\b.txt" "Windows must restart to complete the installation" \
    "Exit code 3010: installed, Windows must restart"
# Without /Q the Parts' code stands.
rc=0
sk_wine_run 60 "$t/restart.exe" /S || rc=$?
sk_expect_eq "restart without /Q: exit code" 0 "$rc"

# Killed during the file task: every file on disk before the kill is in
# the log. Fifty small files, then a large one that keeps the run busy
# while the test kills it, then more small ones that must not come.
mkdir -p "$t/pkg/many"
lines=
srcs=
for i in $(seq 0 59); do
    if [ "$i" = 50 ]; then
        truncate -s 500M "$t/pkg/many/f$i.bin"  # a second or so to extract
    else
        head -c 3000 /dev/urandom >"$t/pkg/many/f$i.bin"
    fi
    lines+="$i=<InstallDir>\\f$i.bin??Overwrite?Yes"$'\n'
    srcs+="$i=many/f$i.bin"$'\n'
done
package many 'UpgradeMode=1;InstallationPath=C:\Many' <<EOF2
[Files]
$lines[Sources]
$srcs
EOF2
rm -f "$log"
timeout --kill-after=5 120 wine "$t/many.exe" /S /Q "/LOG=$log_win" &
runner=$!
# The setup's own process (named by its Linux path, as started here).
setup_pid() {
    local e p
    for e in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
        p=${e#/proc/}
        p=${p%/environ}
        tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q '^[^ ]*many\.exe ' && echo "$p"
    done
    return 0
}
end=$((SECONDS + 60))
until grep -qF 'File written: C:\Many\f49.bin' "$log" 2>/dev/null; do
    [ $SECONDS -lt $end ] || sk_fail "waited 60 s for the log to name the fiftieth file"
    sleep 0.01
done
pid=$(setup_pid)
[ -n "$pid" ] || sk_fail "killed run: the setup ended before it could be killed"
kill -KILL "$pid"
wait $runner 2>/dev/null || true
sk_wine_settle
tr -d '\r' <"$log" >"$t/log.txt"
! grep -q 'Exit code' "$t/log.txt" || sk_fail "killed run: the log has an exit code, the run was not killed"
logged_files=$(sed -n 's/^.\{24\}File written: C:\\Many\\//p' "$t/log.txt" | sort)
on_disk=$(cd "$c/Many" && ls | { grep -v '^f50\.bin' || true; } | sort)
sk_expect_eq "killed run: the files the log names, against those on disk" "$on_disk" "$logged_files"
sk_expect_eq "killed run: files logged" 50 "$(wc -l <<<"$logged_files")"

# /? shows the switches and the exit codes in a box and ends with 7; with
# /S it shows nothing.
sk_wine_start 60 "$t/plain.exe" /?
pid=$SK_WINE_PID
sk_drive "wait-msgbox 30"
grep -qF '| /Q	show no message box' <<<"$SK_DRIVEN" && grep -qF '| 3010	(with /Q) installed, Windows must restart' <<<"$SK_DRIVEN" &&
    grep -qxF 'caption: Setup' <<<"$SK_DRIVEN" || sk_fail "the /? box reads: $SK_DRIVEN"
sk_drive "answer OK 30"
rc=0
sk_wine_wait "$pid" || rc=$?
sk_expect_eq "/?: exit code" 7 "$rc"
rc=0
sk_wine_run 60 "$t/plain.exe" /S /? || rc=$?
sk_expect_eq "/S /?: exit code" 7 "$rc"
echo "unattended checks passed"
