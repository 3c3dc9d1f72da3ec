#!/usr/bin/env bash
# Leaving the wizard of the real setup.exe under Wine: Cancel and the close
# box before the installation (No keeps the page as it was, Yes ends with
# nothing left), a script without pages that installs and ends by itself,
# and Cancel during the file task of a run of 5,000 files, whose progress
# rises while the window keeps answering.
source "$(dirname "$0")/harness.sh"
sk_wine_init
sk_x_start
source "$(dirname "$0")/wizard_lib.sh"
en=$SK_SOURCE_DIR/data/Englishqs.lng
L() { wz_lng "$en" "$@"; }
question=$(wz_box "$(L Messages 0)" "$(L Messages 1)" '&Yes' '&No')

nothing_left() {  # WHAT
    [ "$(wz_work_folders)" = 0 ] || sk_fail "$1 left its work folder"
    [ ! -e "$WZ_C/Tool" ] || sk_fail "$1 installed: $(find "$WZ_C/Tool" | head)"
}

# ---- Before the installation ----------------------------------------------
wz_script Welcome UserInfo DestinationFolder <<<'InfoUserName=1'
wz_package early
# The destination page as the user left it.
page() {
    cat <<EOF
text @Text1 => $(L DestinationFolder 0)
text @Edit1 => C:\\Typed
state @P4 => $WZ_ON
state @BtnBack => $WZ_ON
state @BtnNext => $WZ_ON
text @BtnNext => &Install
text @EUser => Eve
EOF
}
for how in click close; do
    case $how in
        click) ask="click @BtnCancel" ;;
        close) ask="close" ;;
    esac
    wz_start "$SK_TEST_TMP/early.exe"
    { cat <<EOF
wait-window 60
click @BtnNext
set-text @EUser "Eve"
click @BtnNext
set-text @Edit1 "C:\\Typed"
EOF
      page; } | wz_check "the destination page before $how"
    { echo "$ask"
      echo "wait-msgbox => $question"
      echo "answer No"
      page; } | wz_check "$how answered No"
    { echo "$ask"
      echo "answer Yes"
      echo "wait-gone 20"; } | wz_check "$how answered Yes"
    wz_end 2  # cancelled by the user
    nothing_left "$how answered Yes"
done

# ---- No page at all ----------------------------------------------------------
wz_fresh
wz_script </dev/null
wz_package nopages
wz_start "$SK_TEST_TMP/nopages.exe"
wz_end 0  # without any input
[ "$(tr -d '\r' <"$WZ_C/Tool/a.txt" 2>/dev/null)" = payload ] ||
    sk_fail "the setup without pages did not install a.txt: $(find "$WZ_C/Tool" 2>&1)"
[ "$(wz_work_folders)" = 0 ] || sk_fail "the setup without pages left its work folder"
rm -rf "$WZ_C/Tool"

# ---- Cancel during the file task ---------------------------------------------
wz_fresh
n=5000
mkdir -p "$WZ_PKG/f"
for d in 0 1 2 3 4 5 6 7 8 9; do mkdir -p "$WZ_PKG/f/d$d"; done
for ((i = 0; i < n; i++)); do printf 'file %d\r\n' $i >"$WZ_PKG/f/d$((i % 10))/$i.txt"; done
{
    printf '[Setup]\nUpgradeMode=1\nAppName=%s\nAppVersion=%s\nInstallationPath=C:\\%s\n' "$WZ_APP" "$WZ_VER" "$WZ_APP"
    printf 'DefaultLanguage=English\nDialogReady=1\nDialogFinish=1\nUninstall=1\nShowAddRemove=1\n[Files]\n'
    for ((i = 0; i < n; i++)); do printf '%d=<InstallDir>\\d%d\\%d.txt??Overwrite?Yes\n' $i $((i % 10)) $i; done
    printf '[Sources]\n'
    for ((i = 0; i < n; i++)); do printf '%d=f/d%d/%d.txt\n' $i $((i % 10)) $i; done
} >"$WZ_PKG/setup.ini"
wz_package large

# POSITIONS..: rising, the last above the first.
rising() {
    local first=${1:-0} last=-1 p
    [ $# -ge 2 ] || return 1
    for p; do [ "$p" -ge "$last" ] || return 1; last=$p; done
    [ "$last" -gt "$first" ]
}
# Five readings of the progress bar, 200 ms apart, each to be answered
# within a second.
samples() { echo "timeout 1000"; printf 'position @ProgressBar1\ninterval 200\n%.0s' 1 2 3 4; echo 'position @ProgressBar1'; }
numbers() { grep -xE '[0-9]+' <<<"$WZ_OUT" | paste -sd' '; }

# Answered No: the run waits for the answer, then completes.
wz_start "$SK_TEST_TMP/large.exe"
wz_check "Install on the ready page" <<EOF
wait-window 60
click @BtnNext
wait-text @Text1 "$(L Install 0)" 10
EOF
wz_read "the progress of the file task" < <(samples)
rising $(numbers) 2>/dev/null || sk_fail "the progress bar read, 200 ms apart: $(numbers)"
wz_read "Cancel during the file task" <<EOF
click @BtnCancel
wait-msgbox
position @ProgressBar1
interval 1000
position @ProgressBar1
answer No
EOF
held=$(numbers)
grep -qxF "| $(L Messages 1)" <<<"$WZ_OUT" || sk_fail "Cancel asked: $WZ_OUT"
[ "${held% *}" = "${held#* }" ] || sk_fail "the run went on while the question stood: $held"
wz_read "the progress after No" < <(samples)
rising ${held% *} $(numbers) || sk_fail "after No the progress bar read: ${held% *}, then $(numbers)"
wz_check "the finish page after No" <<EOF
wait-text @BtnNext Finish 120
text @Label2 => $(L SetupComplete 1)\n\n$(L SetupComplete 3)
click @BtnNext
wait-gone 20
EOF
wz_end 0
diff -r -x Uninstall.ini -x Uninstall.exe "$WZ_PKG/f" "$WZ_C/Tool" >/dev/null ||
    sk_fail "after No not every file is in place: $(diff -r -x Uninstall.ini -x Uninstall.exe "$WZ_PKG/f" "$WZ_C/Tool" | head -5)"
[ -f "$WZ_C/Tool/Uninstall.ini" ] || sk_fail "the completed run wrote no Uninstall.ini"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tool'
sk_wine_reg_query "$uninstall_key" DisplayName 32 >/dev/null || sk_fail "the completed run made no Add/Remove entry"

# Answered Yes: the setup ends at the next file, leaving no log, no entry
# and no work folder.
sk_wine_prefix yes
WZ_C=$WINEPREFIX/drive_c
wz_start "$SK_TEST_TMP/large.exe"
wz_check "Install, then Cancel" <<EOF
wait-window 60
click @BtnNext
wait-text @Text1 "$(L Install 0)" 10
wait-text @LFile "~Tool" 10
click @BtnCancel
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user
[ "$(wz_work_folders)" = 0 ] || sk_fail "the cancelled run left its work folder"
copied=$(find "$WZ_C/Tool" -name '*.txt' | wc -l)
[ "$copied" -lt "$n" ] || sk_fail "the cancelled run installed all $n files"
[ ! -e "$WZ_C/Tool/Uninstall.ini" ] || sk_fail "the cancelled run wrote its uninstall log"
for v in 32 64; do
    ! sk_wine_reg_query "$uninstall_key" DisplayName $v >/dev/null || sk_fail "the cancelled run made an Add/Remove entry ($v-bit view)"
done

echo "wizard cancel checks passed ($copied of $n files were in place when the run was cancelled)"
