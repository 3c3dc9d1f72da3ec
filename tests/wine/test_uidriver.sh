#!/bin/bash
# uidriver under Wine, on its target window: reading controls, clicking,
# typing, choosing, answering a message box, and refusing what a user could
# not do. Driver and target share one X display.
source "$(dirname "$0")/harness.sh"

bin=${SK_WIN32_BUILD_DIR:?}/tools/uidriver
[ -f "$bin/uidriver.exe" ] && [ -f "$bin/uidriver_target.exe" ] ||
    sk_fail "build uidriver and uidriver_target in $SK_WIN32_BUILD_DIR first"

sk_wine_init
W='"Driver Target"'

# drive EXPECTED_RC SCRIPT: runs the driver on SCRIPT; its stdout lands in $SK_DRIVEN.
drive() { sk_drive -rc "$1" "$2"; }
expect() { sk_expect_eq "what the driver printed" "$1" "$SK_DRIVEN"; }

result_file='C:\uidriver-out.txt'
sk_wine_start 120 "$bin/uidriver_target.exe" "$result_file"
target=$SK_WINE_PID

drive 0 "wait-window \"~Target\" 30
text $W \"Next >\"
text $W #0x65
state $W Disabled
state $W Option
state $W Hidden
click $W \"Next >\"
click $W \"&Next >\"
text $W #101
set-text $W class:Edit:0 \"Grüße, \\\"Wine\\\"\\nzweite Zeile\"
text $W class:Edit:0
items $W class:ComboBox:0
selected $W class:ComboBox:0
select $W class:ComboBox:0 1
text $W #101
items $W class:ListBox:0
select $W class:ListBox:0 2
selected $W class:ListBox:0
click $W Ask
wait-msgbox"
expect '&Next >
ready
visible=1 enabled=0 checked=0
visible=1 enabled=1 checked=1
visible=0 enabled=1 checked=0
clicked 2
Grüße, "Wine"
zweite Zeile
English
Deutsch
index=0 text=English
chose Deutsch
Full
Compact
Custom
index=2 text=Custom
caption: Question
| Line one
| 
| Line two
button: &Yes
button: &No
button: Cancel'

# The window and the open message box are drawn.
shot=$SK_TEST_TMP/screen.png
import -display "$DISPLAY" -window root "$shot"
colors=$(convert "$shot" -format %k info:)
[ "$colors" -gt 16 ] || sk_fail "screenshot shows $colors colours: nothing drawn"
# A rectangle inside the message box's white area, centred on the screen.
box_colors=$(convert "$shot" -crop 300x60+362+354 +repage -format %k info:)
[ "$box_colors" -gt 4 ] || sk_fail "message box area shows $box_colors colours"
[ -z "${SK_SCREENSHOT:-}" ] || cp "$shot" "$SK_SCREENSHOT"

# While the box is open the window behind it is disabled: the click is
# refused, and nothing after the failing line runs.
drive 1 "text $W #101
click $W \"Next >\"
text $W #101"
expect "chose Custom
FAIL: 2: click $W \"Next >\": window of control 'Next >' is disabled (a modal window is open?)"

# The watchdog stops on a box that stays open, and shows it.
drive 1 "watch-msgbox 0.5"
expect "caption: Question
| Line one
| 
| Line two
button: &Yes
button: &No
button: Cancel
FAIL: 1: watch-msgbox 0.5: message box left unanswered for 0.5 s"

# The target writes the answer after its box has gone: wait for it.
drive 0 "answer No
wait-gone Question 2
wait-text $W #101 No 10
text $W #101"
expect 'No'

# Each line fails on its own; the label shows none of them had an effect.
while IFS='|' read -r script want; do
    drive 1 "$script"
    expect "FAIL: 1: $script: $want"
done <<CASES
click $W Disabled|control 'Disabled' is disabled
click $W Hidden|control 'Hidden' is hidden
click $W #101|control is not a button
text $W "No such"|no control 'No such' in window 'Driver Target'
text Nobody #101|no visible window titled 'Nobody'
wait-window Nobody 0.3|no visible window titled 'Nobody' appeared within 0.3 s
wait-gone $W 0.3|window 'Driver Target' did not go within 0.3 s
wait-text $W #101 Never 0.3|no text 'Never' within 0.3 s; it reads 'No'
select $W class:ComboBox:0 2|index 2 beyond 2 items
items $W #101|control is neither a combo box nor a list box
answer Maybe 0.3|no message box appeared within 0.3 s
text $W "unclosed|unterminated quote
frobnicate $W|unknown command 'frobnicate'
sleep 100|unknown command 'sleep'
CASES
drive 0 "text $W #101"
expect 'No'

# A target that stops answering fails the command instead of hanging it.
drive 1 "timeout 1000
click $W Busy
text $W #101"
expect "FAIL: 3: text $W #101: window does not respond (message 14)"

drive 0 "wait-text $W #101 \"~rest\" 10
click $W Quit
wait-gone $W 5"
rc=0
sk_wine_wait "$target" || rc=$?
[ "$rc" = 7 ] || sk_fail "target exited $rc, not 7"
printf 'Grüße, "Wine"\r\nzweite Zeile' | cmp - "$(sk_wine_unix_path "$result_file")" ||
    sk_fail "target wrote $(od -c "$(sk_wine_unix_path "$result_file")")"

# close posts WM_CLOSE: a second target ends by it, with exit code 0.
sk_wine_start 60 "$bin/uidriver_target.exe"
target=$SK_WINE_PID
drive 0 "wait-window $W 30
close $W
wait-gone $W 5"
rc=0
sk_wine_wait "$target" || rc=$?
[ "$rc" = 0 ] || sk_fail "closed target exited $rc, not 0"

echo "uidriver: all checks passed"
