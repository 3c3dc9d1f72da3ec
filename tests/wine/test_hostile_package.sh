#!/usr/bin/env bash
# What a package or a user may hand the real setup.exe under Wine: license
# and readme texts nested 40 and 100 groups deep, or with a control word or
# number of many thousand characters, show as plain text on their pages (the
# builder refuses them, naming the file); a destination of 257 characters
# installs, and installs again over itself; a [Files] key of 2147483646
# installs at once; a "<#>" typed into the folder or the user name stays as
# typed in the error box; a qssetup.ini of random bytes is a damaged
# package; a crash in a system DLL (a faulting cabinet.dll or shell32.dll
# put in the prefix's system folder) ends the setup with code 8 and no work
# folder, and the uninstaller with code 8.
source "$(dirname "$0")/harness.sh"
sk_wine_init
source "$(dirname "$0")/wizard_lib.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
mk=$SK_NATIVE_BUILD_DIR/mksetup
skcab=$SK_NATIVE_BUILD_DIR/tools/mksetup/skcab
repack() { python3 "$(dirname "$0")/repack_package.py" "$1" "$2" "$skcab" "${@:3}"; }
t=$SK_TEST_TMP
no_work_folder() { [ "$(wz_work_folders)" = 0 ] || sk_fail "$1: a work folder was left"; }
# Runs a package with the UI driver; rc is its exit code.
run() {  # EXE DRIVER-SCRIPT [ARGS..]
    sk_wine_start 120 "$1" "${@:3}"
    local pid=$SK_WINE_PID
    SK_DRIVEN=
    [ -z "$2" ] || sk_drive "$2"
    rc=0
    sk_wine_wait "$pid" || rc=$?
    wineserver -w
}
box_reads() {  # LINE...: every line is in what the driver printed
    local l
    for l in "$@"; do grep -qxF -- "$l" <<<"$SK_DRIVEN" || sk_fail "no line '$l' in:
$SK_DRIVEN"; done
}
# TEXT within DEPTH groups besides the document's own.
deep_rtf() {  # DEPTH TEXT
    python3 -c 'import sys; d = int(sys.argv[1]); sys.stdout.write("{\\rtf1\\ansi " + "{" * d + sys.argv[2] + "}" * d + "}")' "$1" "$2"
}
pages='DialogWelcome=0
DialogUserInfo=0
DialogDestinationFolder=0
DialogProgramGroup=0
DialogReady=0'

# ---- Rich text the control cannot take --------------------------------------
wz_fresh
wz_script License Readme Finish <<<"$pages"
deep_rtf 40 'Deep license' >"$WZ_PKG/L(Default).rtf"
wz_rtf 'R(Default).rtf' 'Readme'
out=$("$mk" --stub "$stub" -o "$t/refused.exe" "$WZ_PKG/setup.ini" 2>&1) &&
    sk_fail "the builder took a license nested 41 deep"
grep -qF "$WZ_PKG/L(Default).rtf: the setup cannot show this RTF text: its groups are nested 41 deep, more than 32" <<<"$out" ||
    sk_fail "the builder's refusal does not name the file and its nesting: $out"
[ ! -e "$t/refused.exe" ] || sk_fail "the refused build left $t/refused.exe"

# A package built elsewhere: the texts put in after the build.
wz_rtf 'L(Default).rtf' 'License'
wz_package plain
deep_rtf 40 'Deep 40' >"$t/deep40.rtf"
deep_rtf 100 'Deep 100' >"$t/deep100.rtf"
python3 -c 'import sys; sys.stdout.write("{\\rtf1\\ansi \\" + "a" * 100000 + " Long word}")' >"$t/word.rtf"
python3 -c 'import sys; sys.stdout.write("{\\rtf1\\ansi \\fs" + "9" * 100000 + " Long number}")' >"$t/number.rtf"
# Each kind on the license page, and on the readme page after one.
repack "$t/plain.exe" "$t/deep.exe" --data 'L(Default).rtf' "$t/deep40.rtf" --data 'R(Default).rtf' "$t/deep100.rtf"
repack "$t/plain.exe" "$t/deeper.exe" --data 'L(Default).rtf' "$t/deep100.rtf" --data 'R(Default).rtf' "$t/word.rtf"
repack "$t/plain.exe" "$t/long.exe" --data 'L(Default).rtf' "$t/word.rtf" --data 'R(Default).rtf' "$t/number.rtf"
repack "$t/plain.exe" "$t/longer.exe" --data 'L(Default).rtf' "$t/number.rtf" --data 'R(Default).rtf' "$t/deep40.rtf"
for c in "deep|Deep 40|Deep 100" "deeper|Deep 100|Long word" "long|Long word|Long number" \
    "longer|Long number|Deep 40"; do
    IFS='|' read -r exe license readme <<<"$c"
    run "$t/$exe.exe" "wait-window \"$WZ_TITLE\" 60
wait-text \"$WZ_TITLE\" \"I Agree\" \"I Agree\" 30
text \"$WZ_TITLE\" class:RICHEDIT50W:0
click \"$WZ_TITLE\" \"I Agree\"
wait-text \"$WZ_TITLE\" Install Install 30
text \"$WZ_TITLE\" class:RICHEDIT50W:1
click \"$WZ_TITLE\" Install
wait-text \"$WZ_TITLE\" Finish Finish 60
click \"$WZ_TITLE\" Finish
wait-gone \"$WZ_TITLE\" 30"
    sk_expect_eq "$exe.exe: the texts shown" "$license
$readme" "$SK_DRIVEN"
    sk_expect_eq "$exe.exe: exit code" 0 "$rc"
    [ "$(tr -d '\r' <"$WZ_C/Tool/a.txt")" = payload ] || sk_fail "$exe.exe: a.txt was not installed"
    no_work_folder "$exe.exe"
    rm -rf "$WZ_C/Tool"
done

# ---- A destination of 257 characters, installed twice -----------------------
folder='C:\'$(printf 'L%.0s' {1..100})'\'$(printf 'M%.0s' {1..100})'\'$(printf 'N%.0s' {1..30})
name=a-long-file-name1.txt
[ $((${#folder} + 1 + ${#name})) = 257 ] || sk_fail "the destination is not 257 characters long"
wz_fresh
for v in first second; do
    printf '%s\r\n' $v >"$WZ_PKG/$name"
    printf '[Setup]\nUpgradeMode=1\nSilentInstall=1\nAppName=Tool\nAppVersion=2\nInstallationPath=%s\n[Files]\n0=<InstallDir>\\%s??Overwrite?Yes\n[Sources]\n0=%s\n' \
        "$folder" "$name" "$name" >"$WZ_PKG/setup.ini"
    wz_package $v
done
unix=$(sk_wine_unix_path "$folder")
for v in first second; do
    run "$t/$v.exe" ""
    sk_expect_eq "the $v installation on a long path: exit code" 0 "$rc"
    [ "$(tr -d '\r' <"$unix/$name")" = $v ] || sk_fail "the $v installation did not install $name"
    sk_expect_eq "the $v installation: the folder holds" "$name" "$(ls -A "$unix")"
    no_work_folder "the $v installation on a long path"
done
rm -rf "$WZ_C/LLLL"*

# ---- A [Files] key of 2147483646 ----------------------------------------------
wz_fresh
printf 'low\r\n' >"$WZ_PKG/low.txt"
printf 'high\r\n' >"$WZ_PKG/high.txt"
cat >"$WZ_PKG/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
SilentInstall=1
AppName=Tool
AppVersion=2
InstallationPath=C:\Tool
[Files]
0=<InstallDir>\low.txt??Overwrite?Yes
2147483646=<InstallDir>\high.txt??Overwrite?Yes
[Sources]
0=low.txt
2147483646=high.txt
INI
wz_package huge-key
# Walking every number up to the key took minutes.
rc=0
sk_wine_run 60 "$t/huge-key.exe" || rc=$?
sk_expect_eq "a [Files] key of 2147483646: exit code" 0 "$rc"
[ "$(tr -d '\r' <"$WZ_C/Tool/low.txt")$(tr -d '\r' <"$WZ_C/Tool/high.txt")" = lowhigh ] ||
    sk_fail "a [Files] key of 2147483646: the files were not installed: $(ls "$WZ_C/Tool")"
rm -rf "$WZ_C/Tool"

# ---- "<#>" typed into the folder and the user name -------------------------------
wz_fresh
WZ_SECTIONS='[INI]
0=C:\Conf\<UserName>.ini*?s*?k*?v*?YES*?NO' wz_script UserInfo DestinationFolder <<<"InfoUserName=1
DialogWelcome=0
DialogReady=0
DialogFinish=0"
wz_package typed
mkdir -p "$WZ_C/Conf"
run "$t/typed.exe" "wait-window \"$WZ_TITLE\" 60
wait-text \"$WZ_TITLE\" \"Next >\" \"Next >\" 30
set-text \"$WZ_TITLE\" $(wz_id EUser) \"Jo<#>Doe\"
click \"$WZ_TITLE\" $(wz_id BtnNext)
wait-text \"$WZ_TITLE\" $(wz_id Edit1) \"C:\\\\Tool\" 30
click \"$WZ_TITLE\" $(wz_id BtnNext)
wait-msgbox 60
answer OK 30"
box_reads '| Error writing INI value:' '| C:\Conf\Jo<#>Doe.ini' '| k'
sk_expect_eq "an INI value not written: exit code" 3 "$rc"
rm -rf "$WZ_C/Tool"
run "$t/typed.exe" "wait-window \"$WZ_TITLE\" 60
wait-text \"$WZ_TITLE\" \"Next >\" \"Next >\" 30
click \"$WZ_TITLE\" $(wz_id BtnNext)
wait-text \"$WZ_TITLE\" $(wz_id Edit1) \"C:\\\\Tool\" 30
set-text \"$WZ_TITLE\" $(wz_id Edit1) \"C:\\\\Typed<#>Dir\"
click \"$WZ_TITLE\" $(wz_id BtnNext)
wait-msgbox 60
answer OK 30"
box_reads '| Error creating directory:' '| C:\Typed<#>Dir'
sk_expect_eq "a folder not created: exit code" 1 "$rc"
no_work_folder "a folder not created"

# ---- Random bytes for the script ------------------------------------------------
head -c 4096 /dev/urandom >"$t/random.ini"
repack "$t/plain.exe" "$t/random.exe" --data qssetup.ini "$t/random.ini"
run "$t/random.exe" "wait-msgbox 30
answer OK 30"
box_reads 'caption: Error' '| The setup file is corrupt.' '| Code: 1'
sk_expect_eq "random bytes for qssetup.ini: exit code" 6 "$rc"
no_work_folder "random bytes for qssetup.ini"

# ---- A crash in a system DLL ------------------------------------------------------
# Last: the prefix keeps the faulting DLLs (its own copies, not the
# template's files they were linked to). An installation for the
# uninstaller to fault in first.
wz_fresh
wz_script <<<"SilentInstall=1"
wz_package silent
wz_script <<<"SilentInstall=1
Uninstall=1
SilentUninstall=1"
"$mk" --stub "$stub" --uninstaller "$SK_WIN32_BUILD_DIR/Uninstall.exe" -o "$t/uninstallable.exe" "$WZ_PKG/setup.ini" >/dev/null
rc=0
sk_wine_run 60 "$t/uninstallable.exe" || rc=$?
sk_expect_eq "the installation to uninstall: exit code" 0 "$rc"
i686-w64-mingw32-gcc -shared -nostdlib -O2 -Wall -Werror -e _DllMainCRTStartup@12 \
    -o "$t/faulting.dll" "$SK_SOURCE_DIR/tests/win32/faulting_dll.c" -lkernel32 -lmsvcrt
sys=$WZ_C/windows/syswow64
for d in cabinet shell32; do
    rm -f "$sys/$d.dll"
    cp "$t/faulting.dll" "$sys/$d.dll"
done
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;cabinet,shell32=n"
rm -rf "$WZ_C/Tool"/*.txt
for how in fault abort; do
    if [ $how = abort ]; then export SK_FAULT_ABORT=1; fi
    rc=0
    sk_wine_run 60 "$t/silent.exe" || rc=$?
    sk_expect_eq "setup.exe, a crash in cabinet.dll ($how): exit code" 8 "$rc"
    no_work_folder "a crash in cabinet.dll ($how)"
    [ ! -e "$WZ_C/Tool/a.txt" ] || sk_fail "a crash in cabinet.dll ($how): a.txt was installed"
    # The uninstaller's work (its second stage, given the folder) meets
    # shell32 as it looks up the folders it must never remove.
    rc=0
    sk_wine_run 60 'C:\Tool\Uninstall.exe' 'C:\Tool' /S || rc=$?
    sk_expect_eq "Uninstall.exe, a crash in shell32.dll ($how): exit code" 8 "$rc"
    [ -e "$WZ_C/Tool/Uninstall.ini" ] || sk_fail "Uninstall.exe, a crash in shell32.dll ($how): the log is gone"
done
echo "every hostile package and input handled"
