#!/usr/bin/env bash
# The wizard of the real setup.exe under Wine, driven page by page: every
# page of a two-language script forward and back with its texts and
# controls, German from the language page on; the pages a script turns off;
# the license agreement in both modes with its rich text; the user fields.
source "$(dirname "$0")/harness.sh"
sk_wine_init
sk_x_start
source "$(dirname "$0")/wizard_lib.sh"
en=$SK_SOURCE_DIR/data/Englishqs.lng
de=$SK_SOURCE_DIR/data/Germanqs.lng

# ---- Every page, forward and back, then in German ------------------------
cp "$en" "$de" "$WZ_PKG/"
wz_rtf 'L(Default).rtf' 'The license'
wz_rtf 'R(Default).rtf' 'The readme'
wz_script Welcome License Readme UserInfo DestinationFolder ProgramGroup Ready Finish <<'INI'
InfoUserName=1
INI
wz_package all

# What page N shows in the language of FILE, as wz_check lines.
page() {  # N FILE
    local n=$1 f=$2 p
    L() { wz_lng "$f" "$@"; }
    echo "text @BtnCancel => $(L Buttons 2)"
    echo "state @BtnNext => $WZ_ON"
    case $n in
        1) echo "state @BtnBack => $WZ_OFF" ;;
        *) echo "state @BtnBack => $WZ_ON"
           echo "text @BtnBack => $(L Buttons 0)" ;;
    esac
    case $n in
        3) echo "text @BtnNext => $(L Buttons 11)" ;;  # I Agree wins over Next
        8) echo "text @BtnNext => $(L Buttons 3)" ;;   # the last page before installing
        *) echo "text @BtnNext => $(L Buttons 1)" ;;
    esac
    if [ "$n" -le 2 ]; then
        echo "state @Panel1 => $WZ_ON"
        echo "state @Panel2 => $WZ_OFF"
    else
        echo "state @Panel1 => $WZ_OFF"
        echo "state @Panel2 => $WZ_ON"
        for p in 1 2 3 4 5 6 7; do
            [ $((p + 2)) = "$n" ] && echo "state @P$p => $WZ_ON" || echo "state @P$p => $WZ_OFF"
        done
    fi
    [ "$n" = 1 ] && echo "state @ComboLng => $WZ_ON" || echo "state @ComboLng => $WZ_OFF"
    local free=$(L DestinationFolder 6) need=$(L DestinationFolder 5)
    case $n in
        1) echo "text @Label1 => $(L Language 0)"
           echo "text @Label2 => $(L Language 1)" ;;
        2) echo "text @Label1 => $(L Welcome 0)"
           echo "text @Label2 => $(L Welcome 1)" ;;
        3) echo "text @Text1 => $(L LicenseAgreement 0)"
           echo "text @Text2 => $(L LicenseAgreement 1)"
           echo "text @Label4 => $(L LicenseAgreement 2)"
           echo "text @Label11 => $(L LicenseAgreement 3)"
           echo "state @Label11 => $WZ_ON"
           echo "state @CheckBox1 => visible=0 enabled=1 checked=1"
           echo "text @RichEdit1 => The license" ;;
        4) echo "text @Text1 => $(L Readme 0)"
           echo "text @Text2 => $(L Readme 1)"
           echo "text @Label18 => $(L Readme 2)"
           echo "text @RichEdit2 => The readme" ;;
        5) echo "text @Text1 => $(L UserInformation 0)"
           echo "text @Text2 => $(L UserInformation 1)"
           echo "text @Label5 => $(L UserInformation 2)"
           echo "text @LUser => $(L UserInformation 3)"
           echo "state @EUser => $WZ_ON"
           echo "state @ECompany => $WZ_OFF"
           echo "state @ECustomInfo => $WZ_OFF" ;;
        6) echo "text @Text1 => $(L DestinationFolder 0)"
           echo "text @Text2 => $(L DestinationFolder 1)"
           echo "text @Label10 => $(L DestinationFolder 2)"
           echo "text @Label6 => $(L DestinationFolder 3)"
           echo "text @GroupBox1 => $(L DestinationFolder 4)"
           echo "text @Button4 => $(L Buttons 7)"
           echo "text @Edit1 => C:\\Tool"
           echo "text @LSpaceRequired => ${need/\%s/9 Byte(s)}"
           echo "wait-text @LSpaceFree \"~${free%\%s}\" 0"
           echo "state @Button4 => $WZ_ON" ;;
        7) echo "text @Text1 => $(L ShortcutsFolder 0)"
           echo "text @Text2 => $(L ShortcutsFolder 1)"
           echo "text @Label3 => $(L ShortcutsFolder 2)"
           echo "text @CheckBox2 => $(L ShortcutsFolder 3)"
           echo "state @CheckBox2 => $WZ_ON"
           echo "text @ComboBox1 => Tool"
           echo "state @CheckBox3 => $WZ_OFF"  # no desktop shortcut in the script
           echo "state @CheckBox4 => $WZ_OFF" ;;
        8) echo "text @Text1 => $(L ReadyToInstall 0)"
           echo "text @Text2 => $(L ReadyToInstall 1)"
           echo "text @Label7 => $(L ReadyToInstall 2)"
           echo "text @Memo1 => $(L Setup 0)\n\tC:\\Tool\n\n$(L Setup 1)\n\tTool" ;;
    esac
}

wz_start "$SK_TEST_TMP/all.exe"
wz_check "the first showing" <<EOF
wait-window 60
items @ComboLng => English\nGerman
selected @ComboLng => index=0 text=English
EOF
for n in 1 2 3 4 5 6 7 8; do
    { [ "$n" = 1 ] || echo "click @BtnNext"; page $n "$en"; } | wz_check "Next to page $n in English"
done
for n in 7 6 5 4 3 2 1; do
    { echo "click @BtnBack"; page $n "$en"; } | wz_check "Back to page $n in English"
done
# German is chosen in the list: the page, the title and the buttons follow
# at once, and every later page reads German.
echo "select @ComboLng 1" | wz_check "German chosen in the list"
WZ_TITLE="Installation - $WZ_APP $WZ_VER"
{ echo "wait-window 10"
  echo "selected @ComboLng => index=1 text=German"
  page 1 "$de"; } | wz_check "the language page in German"
for n in 2 3 4 5 6 7 8; do
    { echo "click @BtnNext"; page $n "$de"; } | wz_check "Next to page $n in German"
done
wz_check "Cancel on the ready page in German" <<EOF
click @BtnCancel
wait-msgbox => caption: $(wz_lng "$de" Messages 0)\n| $(wz_lng "$de" Messages 1)\nbutton: &Yes\nbutton: &No
answer No
text @Text1 => $(wz_lng "$de" ReadyToInstall 0)
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user
[ "$(wz_work_folders)" = 0 ] || sk_fail "the cancelled setup left its work folder"
[ ! -e "$WZ_C/Tool" ] || sk_fail "the cancelled setup installed: $(ls "$WZ_C/Tool")"
WZ_TITLE="Setup - $WZ_APP $WZ_VER"

# ---- Pages turned off ----------------------------------------------------
# One language, the welcome and destination pages: no language page, no Back
# on the first page, Install on the last; Back passes over the license and
# readme pages.
wz_fresh
wz_script Welcome DestinationFolder </dev/null
wz_package two
wz_start "$SK_TEST_TMP/two.exe"
wz_check "the welcome and destination pages only" <<EOF
wait-window 60
text @Label1 => $(wz_lng "$en" Welcome 0)
state @ComboLng => $WZ_OFF
state @BtnBack => $WZ_OFF
text @BtnNext => &Next >
click @BtnNext
text @Text1 => $(wz_lng "$en" DestinationFolder 0)
state @BtnBack => $WZ_ON
text @BtnNext => &Install
click @BtnBack
state @Panel1 => $WZ_ON
state @Panel2 => $WZ_OFF
text @Label1 => $(wz_lng "$en" Welcome 0)
state @BtnBack => $WZ_OFF
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user

# ---- The license agreement -----------------------------------------------
# Check-box mode: Next waits for the tick, and every showing asks again.
wz_fresh
wz_rtf 'L(Default).rtf' 'The license'
wz_rtf 'R(Default).rtf' 'The readme'
wz_script License Readme DestinationFolder <<<'AcceptAgreement=1'
wz_package box
wz_start "$SK_TEST_TMP/box.exe"
wz_check "the agreement in check-box mode" <<EOF
wait-window 60
text @Text1 => $(wz_lng "$en" LicenseAgreement 0)
text @CheckBox1 => $(wz_lng "$en" LicenseAgreement 4)
state @CheckBox1 => $WZ_ON
state @Label11 => $WZ_OFF
state @BtnNext => visible=1 enabled=0 checked=0
text @BtnNext => &Next >
click @CheckBox1
state @CheckBox1 => visible=1 enabled=1 checked=1
state @BtnNext => $WZ_ON
click @BtnNext
text @Text1 => $(wz_lng "$en" Readme 0)
text @RichEdit2 => The readme
click @BtnBack
text @Text1 => $(wz_lng "$en" LicenseAgreement 0)
state @CheckBox1 => $WZ_ON
state @BtnNext => visible=1 enabled=0 checked=0
click @CheckBox1
click @CheckBox1
state @BtnNext => visible=1 enabled=0 checked=0
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user

# I Agree mode on the last page before installing: pressing it installs.
wz_fresh
wz_script License </dev/null
wz_package agree
wz_start "$SK_TEST_TMP/agree.exe"
wz_check "I Agree as the last page" <<EOF
wait-window 60
text @BtnNext => $(wz_lng "$en" Buttons 11)
state @Label11 => $WZ_ON
state @CheckBox1 => visible=0 enabled=1 checked=1
text @RichEdit1 =>
click @BtnNext
wait-gone 60
EOF
wz_end 0
[ "$(tr -d '\r' <"$WZ_C/Tool/a.txt")" = payload ] || sk_fail "I Agree did not install a.txt: $(ls -R "$WZ_C/Tool" 2>&1)"
rm -rf "$WZ_C/Tool"

# The language's own license, then the default one after German is chosen.
wz_fresh
cp "$en" "$de" "$WZ_PKG/"
wz_rtf LEnglish.rtf 'The English license'
wz_rtf 'L(Default).rtf' 'The default license'
wz_script License DestinationFolder </dev/null
wz_package rtf
wz_start "$SK_TEST_TMP/rtf.exe"
wz_check "the English license" <<EOF
wait-window 60
click @BtnNext
text @RichEdit1 => The English license
click @BtnBack
select @ComboLng 1
EOF
WZ_TITLE="Installation - $WZ_APP $WZ_VER"
wz_check "the default license in German" <<EOF
wait-window 10
click @BtnNext
text @Text1 => $(wz_lng "$de" LicenseAgreement 0)
text @RichEdit1 => The default license
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user
WZ_TITLE="Setup - $WZ_APP $WZ_VER"

# The file-type choice follows a language picked on the language page.
wz_fresh
cp "$en" "$de" "$WZ_PKG/"
WZ_SECTIONS='[Extensions]
0=dat*?Tool file'
wz_script ProgramGroup </dev/null
unset WZ_SECTIONS
wz_package ext
en_ext=$(wz_lng "$en" ShortcutsFolder 6)
de_ext=$(wz_lng "$de" ShortcutsFolder 6)
wz_start "$SK_TEST_TMP/ext.exe"
wz_check "the file-type choice in English" <<EOF
wait-window 60
click @BtnNext
text @CheckBox5 => ${en_ext/\%s/.dat}
state @CheckBox5 => visible=1 enabled=1 checked=1
click @BtnBack
select @ComboLng 1
EOF
WZ_TITLE="Installation - $WZ_APP $WZ_VER"
wz_check "the file-type choice in German" <<EOF
wait-window 10
click @BtnNext
text @CheckBox5 => ${de_ext/\%s/.dat}
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user
WZ_TITLE="Setup - $WZ_APP $WZ_VER"

# ---- User information -----------------------------------------------------
owner() {  # NAME: the registered owner of this Windows, in both views
    local v
    for v in 32 64; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v RegisteredOwner /d "$1" /f /reg:$v >/dev/null 2>&1
    done
}
# Three required fields, refused one after the other by the focus alone.
owner "Ann Owner"
wz_fresh
wz_script UserInfo DestinationFolder <<'INI'
InfoUserName=1
InfoUserNameReq=1
InfoCompany=1
InfoCompanyReq=1
InfoCustom=1
InfoCustomReq=1
InfoCustomName=Serial <AppVersion>
INI
wz_package user
wz_start "$SK_TEST_TMP/user.exe"
wz_check "the user fields" <<EOF
wait-window 60
text @LUser => Name:*
text @LCompany => Company:*
text @LCustomInfo => Serial 2:*
text @EUser => Ann Owner
set-text @EUser ""
click @BtnNext
text @Text1 => $(wz_lng "$en" UserInformation 0)
state @P3 => $WZ_ON
EOF
wz_no_msgbox "an empty required name"
wz_check "the company, then the custom item" <<EOF
set-text @EUser "Bob"
click @BtnNext
state @P3 => $WZ_ON
set-text @ECompany " "
click @BtnNext
state @P3 => $WZ_ON
set-text @ECustomInfo "42"
click @BtnNext
text @Text1 => $(wz_lng "$en" DestinationFolder 0)
click @BtnBack
text @EUser => Bob
text @ECompany =>  
text @ECustomInfo => 42
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user

# A required field the page does not show is not checked.
owner ""
wz_fresh
wz_script UserInfo DestinationFolder <<'INI'
InfoUserNameReq=1
InfoCompany=1
INI
wz_package hidden
wz_start "$SK_TEST_TMP/hidden.exe"
wz_check "a hidden required name" <<EOF
wait-window 60
state @EUser => $WZ_OFF
text @EUser =>
state @ECompany => $WZ_ON
click @BtnNext
text @Text1 => $(wz_lng "$en" DestinationFolder 0)
close
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user

echo "wizard page checks passed"
