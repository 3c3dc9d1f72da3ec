#!/usr/bin/env bash
# The language of the real setup.exe under Wine: with AutoDetectLanguage=1 a
# German system (LC_ALL=de_DE.UTF-8 makes Wine report 1031) gets the German
# file, its title and its three buttons; without it DefaultLanguage decides.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
sk_wine_init
t=$SK_TEST_TMP
mkdir -p "$t/pkg"
cp "$SK_SOURCE_DIR/data/Englishqs.lng" "$SK_SOURCE_DIR/data/Germanqs.lng" "$t/pkg/"

# Closing asks first; its first button (Yes, in the system's language) ends
# the setup.
close_setup() {
    sk_drive "close \"$1\"
wait-msgbox 30"
    local yes
    yes=$(grep -m1 '^button: ' <<<"$SK_DRIVEN" | cut -d' ' -f2-)
    [ -n "$yes" ] || sk_fail "closing $1 showed no question: $SK_DRIVEN"
    sk_drive "answer \"$yes\" 30
wait-gone \"$1\" 30"
}

run() {  # LOCALE SETUP-LINES EXPECTED-TITLE NEXT CANCEL BACK
    local locale=$1 lines=$2 title=$3 next=$4 cancel=$5 back=$6
    printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Lang Test\r\nAppVersion=1.0\r\nDialogWelcome=1\r\n%b' "$lines" >"$t/pkg/setup.ini"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/lang-setup.exe" "$t/pkg/setup.ini" >/dev/null
    LC_ALL=$locale sk_wine_start 90 "$t/lang-setup.exe"
    local pid=$SK_WINE_PID
    sk_drive "wait-window \"$title\" 60
text \"$title\" \"$next\"
text \"$title\" \"$cancel\"
state \"$title\" \"$back\"
items \"$title\" class:ComboBox:0"
    grep -qxF "$next" <<<"$SK_DRIVEN" && grep -qxF "$cancel" <<<"$SK_DRIVEN" &&
        grep -qx 'visible=0 enabled=1 checked=0' <<<"$SK_DRIVEN" ||
        sk_fail "$title: the buttons read
$SK_DRIVEN"
    grep -qxF English <<<"$SK_DRIVEN" && grep -qxF German <<<"$SK_DRIVEN" || sk_fail "the language list lacks English or German:
$SK_DRIVEN"
    close_setup "$title"
    sk_wine_wait "$pid" || true
    sk_wine_settle
}

run de_DE.UTF-8 'AutoDetectLanguage=1\r\n' "Installation - Lang Test 1.0" "&Weiter >" "Abbrechen" "< &Zurück"
run en_US.UTF-8 'AutoDetectLanguage=1\r\n' "Setup - Lang Test 1.0" "&Next >" "Cancel" "< &Back"
run de_DE.UTF-8 'AutoDetectLanguage=0\r\nDefaultLanguage=English\r\n' "Setup - Lang Test 1.0" "&Next >" "Cancel" "< &Back"
run en_US.UTF-8 'DefaultLanguage=German\r\n' "Installation - Lang Test 1.0" "&Weiter >" "Abbrechen" "< &Zurück"
# Picking another language in the list applies it at once.
printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Lang Test\r\nAppVersion=1.0\r\nDialogWelcome=1\r\n' >"$t/pkg/setup.ini"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/lang-setup.exe" "$t/pkg/setup.ini" >/dev/null
LC_ALL=en_US.UTF-8 sk_wine_start 90 "$t/lang-setup.exe"
pid=$SK_WINE_PID
sk_drive "wait-window \"Setup - Lang Test 1.0\" 60
items \"Setup - Lang Test 1.0\" class:ComboBox:0"
german=$(grep -nxF German <<<"$SK_DRIVEN" | cut -d: -f1) || sk_fail "German is not in the language list:
$SK_DRIVEN"
sk_drive "select \"Setup - Lang Test 1.0\" class:ComboBox:0 $((german - 1))
wait-window \"Installation - Lang Test 1.0\" 10
text \"Installation - Lang Test 1.0\" \"Weiter >\"
text \"Installation - Lang Test 1.0\" Abbrechen"
grep -qxF '&Weiter >' <<<"$SK_DRIVEN" || sk_fail "the buttons did not follow the language: $SK_DRIVEN"
close_setup "Installation - Lang Test 1.0"
sk_wine_wait "$pid" || true
echo "language checks passed"
