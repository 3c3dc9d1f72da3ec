#!/usr/bin/env bash
# Screenshots of every wizard page of the real setup.exe under Wine, in
# English, into docs/screens/ (NN-page.png, cropped to the window), then
# the finish page after an error and with the restart choice, and the
# uninstaller's two boxes. Builds what is missing first. Not part of the
# test suite: rerun it when the window changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/docs/screens
[ -x "$root/build/native/mksetup" ] && [ -f "$root/build/win32/setup.exe" ] &&
    [ -f "$root/build/win32/tools/uidriver/uidriver.exe" ] || "$root/scripts/build.sh"

export SK_WIN32_BUILD_DIR=$root/build/win32 SK_NATIVE_BUILD_DIR=$root/build/native SK_SOURCE_DIR=$root
source "$root/tests/wine/harness.sh"
sk_wine_init
sk_x_start
source "$root/tests/wine/wizard_lib.sh"

# The example's texts and two languages (so that the language page shows),
# and enough files for the installing page to stay up a few seconds.
WZ_APP="Demo Notes" WZ_VER=1.0
WZ_TITLE="Setup - $WZ_APP $WZ_VER"
cp "$root/examples/demo/"*.rtf "$root/data/Englishqs.lng" "$root/data/Germanqs.lng" "$WZ_PKG/"
mkdir -p "$WZ_PKG/files"
n=8000
for ((i = 0; i < n; i++)); do printf 'file %d\r\n' $i >"$WZ_PKG/files/$i.txt"; done
{
    cat <<'INI'
[Setup]
UpgradeMode=1
AppName=Demo Notes
AppVersion=1.0
DefaultLanguage=English
InstallationPath=<ProgramFiles>\Demo Notes
ProgramGroup=Demo Notes
DialogWelcome=1
DialogLicense=1
DialogReadme=1
DialogUserInfo=1
DialogDestinationFolder=1
DialogProgramGroup=1
DialogReady=1
DialogFinish=1
InfoUserName=1
InfoCompany=1
LaunchFile=1
LaunchFileChecked=1
LaunchFileName=<InstallDir>\0.txt
ViewReadme=1
ViewReadmeFile=<InstallDir>\1.txt
[Shortcuts]
0=<CommonDesktop>\Demo Notes.lnk*?<InstallDir>\0.txt*?Demo Notes*?*?<InstallDir>*?*?0*?Normal
INI
    echo '[Files]'
    for ((i = 0; i < n; i++)); do echo "$i=<InstallDir>\\$i.txt??Overwrite?Yes"; done
    echo '[Sources]'
    for ((i = 0; i < n; i++)); do echo "$i=files/$i.txt"; done
} >"$WZ_PKG/setup.ini"
wz_package screens

mkdir -p "$out"
shot() {  # NAME [TITLE]: the wizard window (or the window of that title) as it is now
    local geo
    sleep 0.3  # the page's last paint
    geo=$(xwininfo -display "$DISPLAY" -name "${2:-$WZ_TITLE}" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h, x, y }')
    import -display "$DISPLAY" -window root -crop "$geo" +repage "$out/$1.png"
    echo "$out/$1.png ($geo)"
}

wz_start "$SK_TEST_TMP/screens.exe"
wz_read "language page" <<<'wait-window 60'
shot 01-language
for name in 02-welcome 03-license 04-readme 05-user-information 06-destination 07-program-group 08-ready; do
    wz_read "$name" <<<'click @BtnNext'
    shot "$name"
done
wz_read "installing page" <<EOF
click @BtnNext
wait-text @Text1 "$(wz_lng "$root/data/Englishqs.lng" Install 0)" 10
interval 1000
EOF
shot 09-installing
wz_read "finish page" <<<'wait-text @BtnNext Finish 120'
shot 10-finish
wz_read "Finish" <<EOF
click @CheckLaunchFile
click @BtnNext
wait-gone 20
EOF
wz_end 0

# ---- The finish page after an error, and with the restart choice ---------
# A number that expands to a name cannot be written: the run ends with
# errors. The restart is declined, so the prefix is not asked to restart.
finish_package() {  # NAME SECTIONS: [Setup] lines on stdin
    wz_fresh
    cp "$root/data/Englishqs.lng" "$WZ_PKG/"
    WZ_SECTIONS=$2 wz_script Welcome Finish
    wz_package "$1"
}
finish_package errors '[Registry]
0=HKEY_CURRENT_USER\Software\Demo Notes*?Count*?REG_DWORD*?<AppName>*?YES*?YES' <<'INI'
LaunchFile=1
LaunchFileName=<InstallDir>\a.txt
INI
wz_start "$SK_TEST_TMP/errors.exe"
wz_read "finish page after an error" <<'EOF'
wait-window 60
click @BtnNext
answer OK 60
wait-text @BtnNext Finish 60
EOF
shot 11-finish-errors
wz_read "Finish" <<<$'click @BtnNext\nwait-gone 20'
wz_end 3  # installed with errors

finish_package restart '' <<<'RestartComputer=1'
wz_start "$SK_TEST_TMP/restart.exe"
wz_read "finish page with the restart choice" <<'EOF'
wait-window 60
click @BtnNext
wait-text @BtnNext Finish 60
EOF
shot 12-finish-restart
wz_read "restart later" <<<$'click #901\nclick @BtnNext\nwait-gone 20'
wz_end 0

# ---- The uninstaller's question and its success message --------------------
wz_fresh
printf 'payload\r\n' >"$WZ_PKG/a.txt"
wz_script <<'INI'
SilentInstall=1
Uninstall=1
ShowAddRemove=1
INI
"$root/build/native/mksetup" --stub "$root/build/win32/setup.exe" --uninstaller "$root/build/win32/Uninstall.exe" \
    -o "$SK_TEST_TMP/removable.exe" "$WZ_PKG/setup.ini" >/dev/null
sk_wine_run 90 "$SK_TEST_TMP/removable.exe"
uninstall=$(sk_wine_reg_query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$WZ_APP" UninstallString 32)
uninstall=${uninstall#\"}
wz_start "${uninstall%\"}"
box="Uninstall $WZ_APP $WZ_VER"
wz_read "the uninstaller's question" <<<'wait-msgbox 60'
shot 13-uninstall-question "$box"
wz_read "Yes" <<<'answer Yes'
wz_read "the uninstaller's success message" <<<'wait-msgbox 60'
shot 14-uninstall-done "$box"
wz_read "OK" <<<'answer OK'
wz_end 0
sk_wine_settle
