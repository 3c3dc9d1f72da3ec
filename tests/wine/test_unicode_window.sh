#!/usr/bin/env bash
# Letters of any language in the real setup.exe's window under Wine: a UTF-8
# language file (test_unicode_window.lng: Cyrillic, Greek, CJK and accented
# Latin on every page) and a UTF-8 AppName, read back through the UI driver
# and compared with the file's texts: every page, a plain UTF-8 license and
# an RTF readme of \u letters, a name typed in (WM_CHAR), the folder picker's caption,
# the message boxes (also the four-button one) and the uninstaller's boxes;
# then the same language picked on the language page, and the window on a
# system of another ANSI code page (1251). With SK_UNICODE_SHOTS
# set to a folder it also takes screenshots of a few pages into it.
source "$(dirname "$0")/harness.sh"
sk_wine_init
sk_x_start
source "$(dirname "$0")/wizard_lib.sh"
fixture=$SK_SOURCE_DIR/tests/wine/test_unicode_window.lng
en=$SK_SOURCE_DIR/data/Englishqs.lng
uninstaller=$SK_WIN32_BUILD_DIR/Uninstall.exe
WZ_APP='Café Ωμέγα Тест 日本'
WZ_VER=1.0
dir='C:\UniTool'  # the file system's wide calls are not this test's

# A text of the fixture as a page shows it (the mark and CR dropped, <#> and
# %n as \n, the package's names filled in).
L() {  # SECTION KEY
    local text
    text=$(sed '1s/^\xEF\xBB\xBF//' "$fixture" | tr -d '\r' |
        awk -v s="[$1]" -v k="$2" '$0 == s { on = 1; next } /^\[/ { on = 0 }
            on && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }')
    [ -n "$text" ] || sk_fail "the fixture has no [$1] $2"
    text=${text//<#>/\\n}
    text=${text//%n/\\n}
    text=${text//<AppName>/$WZ_APP}
    printf '%s' "${text//<AppVersion>/$WZ_VER}"
}
box() {  # CAPTION TEXT BUTTON..: as wait-msgbox prints it, \n for line breaks
    local out="caption: $1\\n| ${2//\\n/\\n| }" b
    shift 2
    for b; do out+="\\nbutton: $b"; done
    printf '%s' "$out"
}
shot() {  # NAME [TITLE]
    [ -n "${SK_UNICODE_SHOTS:-}" ] || return 0
    local geo
    sleep 0.5
    geo=$(xwininfo -display "$DISPLAY" -name "${2:-$WZ_TITLE}" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h, x, y }')
    import -display "$DISPLAY" -window root -crop "$geo" +repage "$SK_UNICODE_SHOTS/$1.png"
}

# The package: the fixture and English, a UTF-8 script with its mark, a plain
# UTF-8 license (marked) and an RTF readme of \u letters.
license='Лицензия · Άδεια χρήσης · 使用許諾 · Licence d’utilisation'
readme='Прочтите · Διαβάστε · 読んでください · Lisez-moi'
cp "$fixture" "$WZ_PKG/Polyglotqs.lng"
cp "$en" "$WZ_PKG/"
printf '\xEF\xBB\xBF%s' "$license" >"$WZ_PKG/L(Default).rtf"
python3 -c 'import sys; sys.stdout.write("{\\rtf1\\ansi " + "".join(c if ord(c) < 128 else "\\u%d?" % ord(c) for c in sys.argv[1]) + "\\par}")' \
    "$readme" >"$WZ_PKG/R(Default).rtf"
printf 'payload\r\n' >"$WZ_PKG/a.txt"
script() {  # LANGUAGE DIALOG..: more [Setup] lines in SETUP_LINES
    local d
    printf '\xEF\xBB\xBF[Setup]\r\nUpgradeMode=1\r\nAppName=%s\r\nAppVersion=%s\r\n' "$WZ_APP" "$WZ_VER"
    printf 'InstallationPath=%s\r\nProgramGroup=UniTool\r\nUninstall=1\r\nDefaultLanguage=%s\r\n' "$dir" "$1"
    shift
    for d in "$@"; do printf 'Dialog%s=1\r\n' "$d"; done
    printf '%s' "${SETUP_LINES:-}"
    printf '[Files]\r\n0=<InstallDir>\\a.txt??Ask?Yes\r\n[Sources]\r\n0=a.txt\r\n'
}
# A builder that packs the script without its mark (one from before UTF-8
# scripts) gets it put back, so that the setup reads the script as UTF-8.
package() {  # NAME [MKSETUP OPTIONS]
    local out=$SK_TEST_TMP/$1.exe
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$SK_WIN32_BUILD_DIR/setup.exe" "${@:2}" -o "$out" \
        "$WZ_PKG/setup.ini" >/dev/null || sk_fail "mksetup refused the UTF-8 script"
    rm -rf "$SK_TEST_TMP/data" && mkdir "$SK_TEST_TMP/data"
    cabextract -q -d "$SK_TEST_TMP/data" -F qssetup.ini "$out" || sk_fail "no qssetup.ini in $out"
    [ "$(head -c 3 "$SK_TEST_TMP/data/qssetup.ini")" = $'\xEF\xBB\xBF' ] && return 0
    python3 "$(dirname "$0")/repack_package.py" "$out" "$out.marked" "$SK_NATIVE_BUILD_DIR/tools/mksetup/skcab" \
        --bom qssetup.ini && mv "$out.marked" "$out" || sk_fail "cannot mark the script of $out"
}
SETUP_LINES=$'InfoUserName=1\r\n' script Polyglot Welcome License Readme UserInfo DestinationFolder \
    ProgramGroup Ready Finish >"$WZ_PKG/setup.ini"
package uni --uninstaller "$uninstaller"

# Screenshots need a font for the CJK letters (Tahoma has none): Wine links
# one in as Windows links its own (Debian's fonts-wqy-microhei).
if [ -n "${SK_UNICODE_SHOTS:-}" ]; then
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
        /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
    wineserver -k
fi

# ---- Every page and box in the fixture's language --------------------------
# An earlier a.txt makes the setup ask, in the four-button box.
mkdir -p "$WZ_C/UniTool"
printf 'old\r\n' >"$WZ_C/UniTool/a.txt"
WZ_TITLE=$(L Title 0)
typed='sé Иван Ωμέγα 山田'  # after "Jo", key by key
user="Jo$typed"
picker='Browse for Folder'  # Wine's own title; its text is the page's title with a colon
wz_start "$SK_TEST_TMP/uni.exe"
wz_check "the language page" <<EOF
wait-window 60
text "$WZ_TITLE" @Label1 => $(L Language 0)
text @Label2 => $(L Language 1)
items @ComboLng => English\nPolyglot
selected @ComboLng => index=1 text=Polyglot
text @BtnNext => $(L Buttons 1)
text @BtnCancel => $(L Buttons 2)
EOF
shot unicode-01-language
wz_check "the welcome page" <<EOF
click @BtnNext
text @Label1 => $(L Welcome 0)
text @Label2 => $(L Welcome 1)
text @BtnBack => $(L Buttons 0)
EOF
shot unicode-02-welcome
wz_check "the license page: a plain UTF-8 text" <<EOF
click @BtnNext
text @Text1 => $(L LicenseAgreement 0)
text @Text2 => $(L LicenseAgreement 1)
text @Label4 => $(L LicenseAgreement 2)
text @Label11 => $(L LicenseAgreement 3)
text @RichEdit1 => $license
text @BtnNext => $(L Buttons 11)
EOF
shot unicode-03-license
wz_check "the readme page: RTF of \\u letters" <<EOF
click @BtnNext
text @Text1 => $(L Readme 0)
text @Label18 => $(L Readme 2)
text @RichEdit2 => $readme
EOF
wz_check "the user page: a name typed in" <<EOF
click @BtnNext
text @Text1 => $(L UserInformation 0)
text @LUser => $(L UserInformation 3)
set-text @EUser Jo
type "$WZ_TITLE" @EUser "$typed"
text @EUser => $user
EOF
wz_check "the destination page, and the folder picker's caption" <<EOF
click @BtnNext
text @Text1 => $(L DestinationFolder 0)
text @Label10 => $(L DestinationFolder 2)
text @GroupBox1 => $(L DestinationFolder 4)
text @Button4 => $(L Buttons 7)
text @Edit1 => $dir
set-text @Edit1 "C:\\$WZ_APP"
text @Edit1 => C:\\$WZ_APP
set-text @Edit1 "$dir"
click @Button4
wait-window "$picker" 10
state "$picker" "$(L DestinationFolder 0):" => visible=1 enabled=1 checked=0
click "$picker" Cancel
wait-gone "$picker" 10
text @Edit1 => $dir
EOF
shot unicode-04-destination
wz_check "the program group page" <<EOF
click @BtnNext
text @Text1 => $(L ShortcutsFolder 0)
text @CheckBox2 => $(L ShortcutsFolder 3)
text @ComboBox1 => UniTool
EOF
wz_check "the ready page, and Cancel's question" <<EOF
click @BtnNext
text @Text1 => $(L ReadyToInstall 0)
text @Label7 => $(L ReadyToInstall 2)
text @Memo1 => $(L Setup 0)\n\t$dir\n\n$(L Setup 1)\n\tUniTool
text @BtnNext => $(L Buttons 3)
click @BtnCancel
wait-msgbox => $(box "$(L Messages 0)" "$(L Messages 1)" '&Yes' '&No')
answer No
EOF
shot unicode-05-ready
ask=$(L Messages 12)
wz_check "installing: the overwrite question" <<EOF
click @BtnNext
wait-msgbox 60 => $(box "$WZ_TITLE" "${ask/\%s/$dir\\a.txt}" '&Yes' '&No' 'No to &All' 'Yes to &All')
answer Yes
wait-text @BtnNext "$(L Buttons 8)" 60
text @Label1 => $(L SetupComplete 0)
EOF
shot unicode-06-finish
wz_check "Finish" <<<$'click @BtnNext\nwait-gone 20'
wz_end 0
sk_expect_eq "the file, overwritten" payload "$(tr -d '\r' <"$WZ_C/UniTool/a.txt")"

# The uninstaller asks and tells in the language of the installation.
timeout --kill-after=5 90 wine "$dir\\Uninstall.exe" &
pid=$!
question=$(box "$(L Uninstall 0)" "$(L Uninstall 1)" '&Yes' '&No')
done_box=$(box "$(L Uninstall 0)" "$(L Uninstall 2)" OK)
wz_check "the uninstaller's question" <<<"wait-msgbox 60 => $question"
shot unicode-07-uninstall-question "$(L Uninstall 0)"
wz_check "the uninstaller's message" <<EOF
answer Yes 30
wait-msgbox 60 => $done_box
answer OK 30
EOF
sk_wine_wait "$pid" || true
sk_wine_settle
# The folder was there before the setup: it stays, empty.
left=$(find "$WZ_C/UniTool" -mindepth 1)
[ -z "$left" ] || sk_fail "the uninstaller left $left"

# ---- The fixture's language picked on the language page --------------------
script English Welcome DestinationFolder >"$WZ_PKG/setup.ini"
package pick --no-uninstaller
WZ_TITLE="Setup - $WZ_APP $WZ_VER"
wz_start "$SK_TEST_TMP/pick.exe"
wz_check "the language page in English" <<EOF
wait-window 60
selected @ComboLng => index=0 text=English
text @BtnNext => &Next >
select @ComboLng 1
EOF
WZ_TITLE=$(L Title 0)
wz_check "Polyglot picked" <<EOF
wait-window 10
text @Label1 => $(L Language 0)
text @Label2 => $(L Language 1)
text @BtnNext => $(L Buttons 1)
text @BtnCancel => $(L Buttons 2)
click @BtnNext
text @Label1 => $(L Welcome 0)
text @Label2 => $(L Welcome 1)
click @BtnNext
text @Text1 => $(L DestinationFolder 0)
text @Button4 => $(L Buttons 7)
text @BtnNext => $(L Buttons 3)
close
wait-msgbox => $(box "$(L Messages 0)" "$(L Messages 1)" '&Yes' '&No')
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user

# ---- A system of another code page -------------------------------------------
# Russian Windows (code page 1251) holds no Greek, CJK or é: the window shows
# them all the same.
WZ_TITLE=$(L Title 0)
LC_ALL=ru_RU.UTF-8 wz_start "$SK_TEST_TMP/uni.exe"
wz_check "the language page in code page 1251" <<EOF
wait-window 60
text @Label1 => $(L Language 0)
text @Label2 => $(L Language 1)
items @ComboLng => English\nPolyglot
close
wait-msgbox => $(box "$(L Messages 0)" "$(L Messages 1)" '&Да' '&Нет')
answer Да
wait-gone 20
EOF
wz_end 2
echo "unicode window checks passed"
