#!/usr/bin/env bash
# SK_X_DISPLAYS keeps the test's X server to a range of display numbers: a
# number already taken (its lock file there) is passed over, and Wine runs on
# the one chosen. A range with no free number fails the test, saying so.
first=$((4100 + $$ % 800))
lock=/tmp/.X$first-lock
if [ -e "$lock" ] || [ -e "/tmp/.X$((first + 1))-lock" ]; then
    echo "displays $first and $((first + 1)) are in use here; nothing to test"
    exit 0
fi
# A lock of a display nobody serves, as a server that went away leaves it.
echo "    99999" >"$lock"
trap 'rm -f "$lock"' EXIT
(
    export SK_X_DISPLAYS=$first-$((first + 1))
    source "$(dirname "$0")/harness.sh"
    sk_wine_init
    sk_expect_eq "the display" ":$((first + 1))" "$DISPLAY"
    xdpyinfo -display "$DISPLAY" >/dev/null || sk_fail "no X server answers on $DISPLAY"
    sk_wine_run 60 cmd /c exit 7 || rc=$?
    sk_expect_eq "exit code of a program on $DISPLAY" 7 "${rc:-0}"
)
out=$(SK_X_DISPLAYS=$first-$first bash -c 'source "$1/harness.sh"; sk_wine_init' _ "$(dirname "$0")" 2>&1) &&
    { echo "FAIL: a range without a free display was accepted"; exit 1; }
grep -qF "no free X display in SK_X_DISPLAYS=$first-$first" <<<"$out" || { echo "FAIL: $out"; exit 1; }
echo PASS
