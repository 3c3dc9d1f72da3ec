#!/usr/bin/env bash
# The setup loads no DLL from the package's folder: DLLs named after every
# DLL the programs and the system DLLs they use load (as WINEDEBUG=+loaddll
# lists them for a silent run, the whole wizard and the uninstaller; among
# them msimg32, which uxtheme loads by name through a delayed import) lie
# beside the package, and neither a silent run nor the wizard walked page by
# page to its end, with its license and readme in rich text, loads one, with
# Wine's own load order and with native DLLs first. Nor does the uninstaller
# load those lying beside it in the application's folder, or in the
# temporary folder its second stage runs from, silent or asking in message
# boxes. Each planted DLL leaves a marker when loaded.
# SK_DLLS_STUB and SK_DLLS_UNINSTALLER run the test on another stub or
# uninstaller (one built before the fix fails it).
source "$(dirname "$0")/harness.sh"
stub=${SK_DLLS_STUB:-$SK_WIN32_BUILD_DIR/setup.exe}
uninstaller=${SK_DLLS_UNINSTALLER:-$SK_WIN32_BUILD_DIR/Uninstall.exe}
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
dlls="actxprxy advapi32 cabinet combase comctl32 gdi32 imm32 kernel32 kernelbase msftedit
msimg32 msvcrt ole32 oleaut32 riched20 rpcrt4 sechost shcore shell32 shlwapi ucrtbase user32
usp10 uxtheme version win32u wininet zlib1"
dlls=$(echo $dlls)
early_dlls="kernel32 kernelbase msvcrt"
title="Setup - Planted 1.0"

i686-w64-mingw32-gcc -shared -nostdlib -O2 -Wall -Werror -e _DllMainCRTStartup@12 \
    -o "$t/planted.dll" "$SK_SOURCE_DIR/tests/win32/planted_dll.c" -lkernel32
mkdir -p "$t/pkg" "$t/run" "$t/markers"
printf 'a\r\n' >"$t/pkg/a.txt"
printf '{\\rtf1\\ansi Planted {\\b license} text\\par}' >"$t/pkg/L(Default).rtf"
printf '{\\rtf1\\ansi Planted {\\i readme} text\\par}' >"$t/pkg/R(Default).rtf"
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
Uninstall=1
SilentUninstall=1
AppName=Planted
AppVersion=1.0
InstallationPath=C:\Planted
ProgramGroup=Planted
DialogWelcome=1
DialogLicense=1
DialogReadme=1
DialogUserInfo=1
DialogDestinationFolder=1
DialogProgramGroup=1
DialogReady=1
DialogFinish=1
[Files]
0=<InstallDir>\a.txt??Overwrite?Yes
[Sources]
0=a.txt
INI
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -o "$t/run/setup.exe" "$t/pkg/setup.ini" >/dev/null
# The same with an uninstaller that asks and tells in message boxes.
sed -i 's/^SilentUninstall=1/SilentUninstall=0/' "$t/pkg/setup.ini"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -o "$t/run/boxes.exe" "$t/pkg/setup.ini" >/dev/null
for d in $dlls; do cp "$t/planted.dll" "$t/run/$d.dll"; done
export SK_PLANTED_MARKERS="Z:${t//\//\\}\\markers"
base_overrides=$WINEDLLOVERRIDES

check_run() {  # WHAT RC
    local loaded
    loaded=$(ls "$t/markers")
    [ -z "$loaded" ] || sk_fail "$1: DLLs beside the package were loaded: $(echo $loaded)"
    sk_expect_eq "$1: exit code" 0 "$2"
    cmp -s "$c/Planted/a.txt" "$t/pkg/a.txt" || sk_fail "$1: a.txt was not installed"
}

# Native first, each planted DLL refuses its load: one the setup tried to
# load would end it or make it fail, besides leaving its marker.
for order in default native; do
    if [ $order = native ]; then
        export WINEDLLOVERRIDES="$base_overrides;${dlls// /,}=n,b" SK_PLANTED_REFUSE=1
        # Those the system loads before the program's first instruction
        # (kernel32 and what it stands on): nothing a program does decides
        # where they come from; Windows takes them from its known DLLs.
        for d in $early_dlls; do rm "$t/run/$d.dll"; done
    fi
    rc=0
    sk_wine_run 120 "$t/run/setup.exe" /S || rc=$?
    check_run "silent, $order load order" "$rc"

    temp=$(sk_wine_temp)
    for how in silent boxes; do
        if [ $how = boxes ]; then
            rc=0
            sk_wine_run 120 "$t/run/boxes.exe" /S || rc=$?
            check_run "silent, $order load order, a package with boxes" "$rc"
        fi
        for d in $dlls; do
            [ $order = default ] || [[ " $early_dlls " != *" $d "* ]] || continue
            cp "$t/planted.dll" "$c/Planted/$d.dll"
            cp "$t/planted.dll" "$temp/$d.dll"
        done
        rc=0
        if [ $how = silent ]; then
            sk_wine_run 120 'C:\Planted\Uninstall.exe' || rc=$?
        else
            # The question and the closing message, answered.
            sk_wine_start 120 'C:\Planted\Uninstall.exe'
            pid=$SK_WINE_PID
            sk_drive "wait-msgbox 60
answer Yes 30
wait-msgbox 60
answer OK 30"
            sk_wine_wait "$pid" || rc=$?
            sk_wine_settle 60
        fi
        loaded=$(ls "$t/markers")
        [ -z "$loaded" ] || sk_fail "uninstaller ($how), $order load order: planted DLLs were loaded: $(echo $loaded)"
        sk_expect_eq "uninstaller ($how), $order load order: exit code" 0 "$rc"
        [ ! -e "$c/Planted/a.txt" ] || sk_fail "uninstaller ($how), $order load order: a.txt is left"
        rm -f "$temp"/*.dll
        rm -rf "$c/Planted"
    done

    sk_wine_start 120 "$t/run/setup.exe"
    pid=$SK_WINE_PID
    # Every page in turn; the license and readme pages make their rich-text
    # views once they are shown.
    sk_drive "wait-window \"$title\" 60
wait-text \"$title\" \"Next >\" \"Next >\" 30
click \"$title\" \"Next >\"
wait-text \"$title\" \"I Agree\" \"I Agree\" 30
text \"$title\" class:RICHEDIT50W:0"
    grep -qxF 'Planted license text' <<<"$SK_DRIVEN" || sk_fail "wizard, $order load order: the license shows
$SK_DRIVEN"
    sk_drive "click \"$title\" \"I Agree\"
wait-text \"$title\" \"Next >\" \"Next >\" 30
text \"$title\" class:RICHEDIT50W:1"
    grep -qxF 'Planted readme text' <<<"$SK_DRIVEN" || sk_fail "wizard, $order load order: the readme shows
$SK_DRIVEN"
    # The readme, user, folder and group pages, then the ready page.
    sk_drive "click \"$title\" \"Next >\"
interval 300
click \"$title\" \"Next >\"
interval 300
click \"$title\" \"Next >\"
interval 300
click \"$title\" \"Next >\"
wait-text \"$title\" Install Install 30
click \"$title\" Install
wait-text \"$title\" Finish Finish 60
click \"$title\" Finish
wait-gone \"$title\" 30"
    # The wizard's process outlives its window after Finish (it does so
    # without planted DLLs too): the prefix's programs are ended here.
    sk_wait_until 30 "a.txt installed" test -f "$c/Planted/a.txt"
    command wineserver -k >/dev/null 2>&1 || true
    wait "$pid" 2>/dev/null || true
    check_run "wizard, $order load order" 0
    rm -rf "$c/Planted"
done
echo "no planted DLL was loaded"
