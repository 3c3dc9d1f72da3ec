#!/usr/bin/env bash
# Screenshots of every wizard page of the real setup.exe under Wine, in
# English, into docs/screens/ (NN-page.png, cropped to the window). Builds
# what is missing first. Not part of the test suite: rerun it when the
# window changes.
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
n=1500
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
shot() {  # NAME: the wizard window as it is now
    local geo
    sleep 0.3  # the page's last paint
    geo=$(xwininfo -display "$DISPLAY" -name "$WZ_TITLE" 2>/dev/null | awk '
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
sleep 1500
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
