#!/usr/bin/env bash
# Existing files under Wine, with the UI driver answering: each exist mode,
# the overwrite question answered Yes, No, Yes to All, No to All and closed,
# and a destination held open without sharing (Abort, Retry, Ignore).
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
mkdir -p "$t/pkg/files"
for f in a b c d e f; do printf 'new %s\r\n' $f >"$t/pkg/files/$f.txt"; done
touch -d '2020-01-01 00:00:00' "$t/pkg/files/e.txt"
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
AppName=Overwrite Test
AppVersion=1
InstallationPath=C:\OW
Uninstall=1
SilentInstall=1
[Files]
0=<InstallDir>\a.txt??Ask?Yes
1=<InstallDir>\b.txt??Ask?Yes
2=<InstallDir>\c.txt??Overwrite?Yes
3=<InstallDir>\d.txt??Skip?Yes
4=<InstallDir>\e.txt??Overwrite only if newer?Yes
5=<InstallDir>\f.txt??Whatever?Yes
[Sources]
0=files/a.txt
1=files/b.txt
2=files/c.txt
3=files/d.txt
4=files/e.txt
5=files/f.txt
INI
# --lax: the script holds a line the setup passes over on purpose.
"$SK_NATIVE_BUILD_DIR/mksetup" --lax --stub "$stub" -o "$t/ow.exe" "$t/pkg/setup.ini" >/dev/null
title="Setup - Overwrite Test 1"

fresh() {  # the six files as an earlier version left them; e.txt is newer than the package's
    rm -rf "$c/OW"
    mkdir -p "$c/OW"
    for f in a b c d e f; do printf 'old %s\r\n' $f >"$c/OW/$f.txt"; done
    touch -d '2024-01-01 00:00:00' "$c/OW/e.txt"
}
state() { for f in a b c d e f; do head -c 3 "$c/OW/$f.txt"; echo -n " "; done; }

run() {  # DRIVER-SCRIPT EXPECTED-STATE
    fresh
    sk_wine_start 90 "$t/ow.exe"
    local pid=$SK_WINE_PID rc=0
    sk_drive "$1"
    sk_wine_wait "$pid" || rc=$?
    sk_wine_settle
    sk_expect_eq "exit code after: $1" 0 "$rc"
    sk_expect_eq "the files after: $1" "$2" "$(state)"
}
question='| File "C:\OW\a.txt" already exists.
| 
| Would you like to overwrite it?'

run "wait-msgbox 60
answer Yes 30
wait-msgbox 30
answer No 30" "new old new old old new "
run "wait-msgbox 60
answer \"Yes to All\" 30" "new new new old new new "
run "wait-msgbox 60
answer \"No to All\" 30" "old old old old old old "

# The question itself, and closing it without an answer.
fresh
sk_wine_start 90 "$t/ow.exe"
pid=$SK_WINE_PID
sk_drive "wait-msgbox 60"
grep -qF "$question" <<<"$SK_DRIVEN" || sk_fail "the question reads
$SK_DRIVEN"
for b in 'button: &Yes' 'button: &No' 'button: No to &All' 'button: Yes to &All'; do
    grep -qxF "$b" <<<"$SK_DRIVEN" || sk_fail "the question lacks '$b': $SK_DRIVEN"
done
sk_drive "close \"$title\"
wait-window \"Exit Setup\" 30
wait-msgbox 30"
grep -qxF '| Are you sure you want to abort the installation?' <<<"$SK_DRIVEN" || sk_fail "no close question: $SK_DRIVEN"
grep -qxF 'caption: Exit Setup' <<<"$SK_DRIVEN" || sk_fail "close question caption: $SK_DRIVEN"
sk_drive "answer Yes 30"
rc=0
sk_wine_wait "$pid" || rc=$?
sk_wine_settle
sk_expect_eq "the cancelled setup's exit code" 2 "$rc"
sk_expect_eq "the files after the aborted setup" "old old old old old old " "$(state)"
[ ! -e "$c/OW/Uninstall.ini" ] || sk_fail "an aborted setup left its log"
[ -z "$(find "$(sk_wine_temp)" -maxdepth 1 -name 'QSTMP*')" ] || sk_fail "an aborted setup left its work folder"

# A file held open by another program: Abort, Retry, Ignore.
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
AppName=Overwrite Test
AppVersion=1
InstallationPath=C:\OW
SilentInstall=1
[Files]
0=<InstallDir>\c.txt??Overwrite?Yes
1=<InstallDir>\f.txt??Overwrite?Yes
[Sources]
0=files/c.txt
1=files/f.txt
INI
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/lock.exe" "$t/pkg/setup.ini" >/dev/null
for answer in Ignore Retry; do
    fresh
    : >"$t/hold.out"
    wine "$SK_WIN32_BUILD_DIR/tests/win32/sk_hold_file.exe" 'C:\OW\c.txt' 60 >"$t/hold.out" &
    holder=$!
    sk_wait_until 60 "sk_hold_file.exe to hold C:\OW\c.txt" grep -q holding "$t/hold.out"
    # Started beside the holder (sk_wine_start would wait for it to end).
    timeout --kill-after=5 90 wine "$t/lock.exe" &
    pid=$!
    sk_drive "wait-msgbox 60"
    grep -qxF '| Error creating file:' <<<"$SK_DRIVEN" && grep -qxF '| C:\OW\c.txt' <<<"$SK_DRIVEN" &&
        grep -qxF 'caption: Setup' <<<"$SK_DRIVEN" && grep -qxF 'button: &Ignore' <<<"$SK_DRIVEN" ||
        sk_fail "the extraction error reads: $SK_DRIVEN"
    # KILL: Wine ends only one thread of a program on TERM.
    if [ $answer = Retry ]; then
        kill -KILL $holder; wait $holder 2>/dev/null || true
    fi
    sk_drive "answer $answer 30"
    rc=0
    sk_wine_wait "$pid" || rc=$?
    kill -KILL $holder 2>/dev/null || true
    wait $holder 2>/dev/null || true
    sk_wine_settle
    want=$([ $answer = Ignore ] && echo 3 || echo 0)  # Ignore skips a file
    sk_expect_eq "$answer: exit code" "$want" "$rc"
    want=$([ $answer = Ignore ] && echo old || echo new)
    sk_expect_eq "$answer: c.txt begins" "$want" "$(head -c 3 "$c/OW/c.txt")"
    sk_expect_eq "$answer: the next file, f.txt, begins" new "$(head -c 3 "$c/OW/f.txt")"
done
echo "overwrite checks passed"
