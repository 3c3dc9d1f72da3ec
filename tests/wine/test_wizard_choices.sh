#!/usr/bin/env bash
# The choices of the wizard of the real setup.exe under Wine: the folder
# (too short, a drive without room, /P, the system's folder browser), the
# program group (the Programs menu's folders, typing, declining, empty), the
# ready summary of both kinds, and the finish page with an error warning and
# the three finish choices launched in order.
source "$(dirname "$0")/harness.sh"
sk_wine_init
sk_x_start
source "$(dirname "$0")/wizard_lib.sh"
en=$SK_SOURCE_DIR/data/Englishqs.lng
L() { wz_lng "$en" "$@"; }

# ---- Destination folder ----------------------------------------------------
# A drive D: of 1 MB for a payload of 2 MB.
sk_tiny_drive
tiny=$SK_TINY
[ -n "$tiny" ] || echo "not root or no tmpfs: the check of a drive without room is skipped"
head -c 2000000 /dev/zero >"$WZ_PKG/big.bin"
WZ_FILES=(big.bin)
wz_script Welcome DestinationFolder Ready </dev/null
wz_package dest
wz_start "$SK_TEST_TMP/dest.exe"
# A warning box of the page: the window's title, the text, OK.
warning() { echo "wait-msgbox => $(wz_box "$WZ_TITLE" "$1" OK)"; }
wz_check "a folder of one character" <<EOF
wait-window 60
click @BtnNext
text @LSpaceRequired => $(L DestinationFolder 5 | sed 's/%s/1.91 MB/')
set-text @Edit1 "C"
click @BtnNext
$(warning "$(L DestinationFolder 1)")
answer OK
text @Text1 => $(L DestinationFolder 0)
text @Edit1 => C
EOF
if [ -n "$tiny" ]; then
    wz_check "a drive without room" <<EOF
set-text @Edit1 "D:\\App"
click @BtnNext
$(warning "$(L DestinationFolder 7 | sed 's/%s/D:/')")
answer OK
text @Text1 => $(L DestinationFolder 0)
text @Edit1 => D:\\App
text @LSpaceFree => $(L DestinationFolder 6 | sed 's/%s/1.00 MB/')
EOF
fi
# The system's folder browser, with the page's title as its prompt: Cancel
# keeps the folder; OK on the desktop, where it opens, puts the folder's
# name under the desktop (SelectFolderMode 0).
desktop="C:\\users\\$(id -un)\\Desktop"
wz_check "Browse" <<EOF
set-text @Edit1 "C:\\Apps\\Tool"
click @Button4
wait-window "Browse for Folder" 10
text "Browse for Folder" "$(L DestinationFolder 0):" => $(L DestinationFolder 0):
click "Browse for Folder" Cancel
wait-gone "Browse for Folder" 10
text @Edit1 => C:\\Apps\\Tool
click @Button4
wait-window "Browse for Folder" 10
click "Browse for Folder" OK
wait-gone "Browse for Folder" 10
wait-text @Edit1 "~Desktop" 10
text @Edit1 => $desktop\\Tool
click @BtnNext
text @Text1 => $(L ReadyToInstall 0)
text @Memo1 => $(L Setup 0)\n\t$desktop\\Tool\n\n$(L Setup 1)\n\tTool
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user

# /P puts its folder back on every showing.
wz_start "$SK_TEST_TMP/dest.exe" /P 'C:\Fixed'
wz_check "/P on every showing" <<EOF
wait-window 60
click @BtnNext
text @Edit1 => C:\\Fixed
set-text @Edit1 "C:\\Other"
click @BtnBack
click @BtnNext
text @Edit1 => C:\\Fixed
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user

# A default folder built on the user name follows the name the user types,
# and /P wins over it all the same.
wz_fresh
unset WZ_FILES
wz_script UserInfo DestinationFolder <<<'InfoUserName=1'
sed -i 's/^InstallationPath=.*/InstallationPath=C:\\<UserName>/' "$WZ_PKG/setup.ini"
wz_package named
for fixed in "" 'D:\Fixed'; do
    if [ -n "$fixed" ]; then wz_start "$SK_TEST_TMP/named.exe" /P "$fixed"; else wz_start "$SK_TEST_TMP/named.exe"; fi
    wz_check "a folder on the user name, /P '$fixed'" <<EOF
wait-window 60
click @BtnNext
click @BtnBack
set-text @EUser "Ann"
click @BtnNext
text @Text1 => $(L DestinationFolder 0)
text @Edit1 => ${fixed:-C:\\Ann}
close
answer Yes
wait-gone 20
EOF
    wz_end 2  # cancelled by the user
done

# ---- Program group and the ready summary ---------------------------------
# The list offers the default group in each folder of the all users'
# Programs menu; a program-group and a desktop shortcut go with the choices.
programs=$(wz_common_programs)
mkdir -p "$programs/Accessories Test" "$programs/Games Test"
wz_fresh
unset WZ_FILES
WZ_SECTIONS='[Shortcuts]
0=<ProgramGroup>\A.lnk*?<InstallDir>\a.txt*?A*?*?*?*?0*?Normal
1=<CommonDesktop>\B.lnk*?<InstallDir>\a.txt*?B*?*?*?*?0*?Normal'
wz_script ProgramGroup Ready <<<'UserMenu=1'
unset WZ_SECTIONS
wz_package group
wz_start "$SK_TEST_TMP/group.exe"
wz_check "the program group page" <<EOF
wait-window 60
text @Text1 => $(L ShortcutsFolder 0)
text @ComboBox1 => Tool
selected @ComboBox1 => index=0 text=Tool
state @CheckBox2 => $WZ_ON
text @CheckBox3 => $(L ShortcutsFolder 4)
state @CheckBox3 => visible=1 enabled=1 checked=1
state @CheckBox4 => $WZ_OFF
EOF
# Each entry whole, in the order the folder lists them (which is not ours
# to know): compared as sets.
wz_drive "items \"$WZ_TITLE\" @ComboBox1"
want=$(echo Tool; find "$programs" -mindepth 1 -maxdepth 1 -type d -printf '%f\\Tool\n')
[ "$WZ_RC" = 0 ] && [ "$(head -n 1 <<<"$WZ_OUT")" = Tool ] &&
    [ "$(sort <<<"$WZ_OUT")" = "$(sort <<<"$want")" ] || sk_fail "the program group list reads
$WZ_OUT
--- not (in any order after the first) ---
$want"
grep -qxF 'Accessories Test\Tool' <<<"$WZ_OUT" || sk_fail "no entry for the folder made for the test"

group_summary="$(L Setup 0)\n\tC:\\Tool\n\n$(L Setup 1)"
wz_check "a typed group and the desktop shortcut" <<EOF
set-text @ComboBox1 "My Group"
click @BtnNext
text @BtnNext => &Install
text @Memo1 => $group_summary\n\tMy Group\n\n$(L Setup 2)\n\t$(L ShortcutsFolder 4)
click @BtnBack
text @ComboBox1 => My Group
EOF
wz_check "declining the group gives the default back" <<EOF
click @CheckBox2
text @ComboBox1 => Tool
state @ComboBox1 => visible=1 enabled=0 checked=0
click @CheckBox3
click @BtnNext
text @Memo1 => $(L Setup 0)\n\tC:\\Tool\n
click @BtnBack
click @CheckBox2
text @ComboBox1 => Tool
state @ComboBox1 => $WZ_ON
set-text @ComboBox1 "Typed"
click @CheckBox2
click @CheckBox2
text @ComboBox1 => Tool
EOF
wz_check "an empty group" <<EOF
set-text @ComboBox1 ""
click @BtnNext
$(warning "$(L ShortcutsFolder 0)")
answer OK
text @Text1 => $(L ShortcutsFolder 0)
set-text @ComboBox1 "My Group"
click @CheckBox3
click @BtnNext
click @BtnNext
wait-gone 60
EOF
wz_end 0
[ -f "$programs/My Group/A.lnk" ] && [ -f "$WZ_C/users/Public/Desktop/B.lnk" ] ||
    sk_fail "the shortcuts chosen are not there: $(find "$programs" "$WZ_C/users/Public/Desktop" -name '*.lnk')"

# ---- The finish page --------------------------------------------------------
# A file that cannot be written (Ignore chosen) makes the run end with
# errors; the three choices are ticked by the user and launched in order.
# Wine deletes a read-only file where Windows would refuse, so a folder of
# the file's name stands in the way.
wz_fresh
rm -rf "$WZ_C/Tool"
mkdir -p "$WZ_C/Tool/a.txt"
printf 'payload\r\n' >"$WZ_PKG/a.txt"
cp "$SK_WIN32_BUILD_DIR/tests/win32/sk_probe.exe" "$WZ_PKG/probe.exe"
WZ_FILES=(a.txt probe.exe)
wz_script Finish <<'INI'
LaunchFile=1
LaunchFileName=<InstallDir>\probe.exe /stamp launch
ViewReadme=1
ViewReadmeFile=<InstallDir>\probe.exe /stamp readme
CustomAction=1
CustomActionName=Run the custom action
CustomActionCommand=<InstallDir>\probe.exe /stamp custom
INI
wz_package finish
wz_start "$SK_TEST_TMP/finish.exe"
wz_check "the finish page after an error" <<EOF
wait-window 60
wait-msgbox 60 => $(wz_box Setup "$(L Messages 14 | sed 's/%s/C:\\Tool\\a.txt/')" '&Abort' '&Retry' '&Ignore')
answer Ignore
wait-text @BtnNext "Finish" 60
text @Label1 => $(L SetupComplete 0)
text @Label2 => $(L SetupComplete 1)\n\n$(L SetupComplete 2)
state @BtnBack => $WZ_OFF
state @BtnCancel => $WZ_OFF
text @CheckLaunchFile => $(L SetupComplete 4)
text @CheckViewReadme => $(L SetupComplete 5)
text @CheckCustomRun => Run the custom action
state @CheckLaunchFile => $WZ_ON
state @CheckViewReadme => $WZ_ON
state @CheckCustomRun => $WZ_ON
state @RadioGroup1 => $WZ_OFF
click @CheckLaunchFile
click @CheckViewReadme
click @CheckCustomRun
click @BtnNext
wait-gone 20
EOF
wz_end 3  # installed with errors
[ "$(wz_work_folders)" = 0 ] || sk_fail "Finish left the work folder"
stamps=$WZ_C/Tool/stamps.log
for i in $(seq 100); do
    [ "$(tr -d '\r' <"$stamps" 2>/dev/null | wc -l)" -ge 3 ] && break
    sleep 0.1
done
order=$(tr -d '\r' <"$stamps" 2>/dev/null | sort -k2,2n | cut -d' ' -f1 | paste -sd' ')
[ "$order" = "launch readme custom" ] || sk_fail "the finish choices were started as: '$order', not 'launch readme custom'
$(cat "$stamps" 2>/dev/null)"
echo "wizard choice checks passed"
