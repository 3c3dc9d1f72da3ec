#!/usr/bin/env bash
# Runs the FDI backend's tests under Wine on the shared table of cabinets.
# As root it also gives Windows a 1 MB drive D: for the full-disk test.
source "$(dirname "$0")/harness.sh"

exe=$SK_WIN32_BUILD_DIR/tests/win32/sk_win32_tests.exe
data=$SK_TESTDATA_DIR/cabinets
[ -f "$exe" ] || sk_fail "$exe is not built"
[ -f "$data/cases.txt" ] || sk_fail "$data/cases.txt is missing"

# Stored dates are local time: a zone away from UTC, without summer time,
# shows whether they are converted. Set before the prefix's server starts.
export TZ=Asia/Kolkata
sk_wine_init

sk_tiny_drive
if [ -n "$SK_TINY" ]; then
    export SK_TINY_DRIVE='D:'
else
    echo "not root or no tmpfs: the full-disk test is skipped"
fi

# Wine maps / as drive Z:.
SK_CABINET_DATA="Z:$(printf '%s' "$data" | tr '/' '\\')"
export SK_CABINET_DATA

rc=0
sk_wine_run 300 "$exe" "$@" || rc=$?
[ "$rc" = 0 ] || sk_fail "sk_win32_tests.exe exited with $rc"
