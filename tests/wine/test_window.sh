#!/usr/bin/env bash
# Runs the wizard window's tests under Wine. As root it also gives Windows a
# 1 MB drive D: for the free-space test.
source "$(dirname "$0")/harness.sh"

exe=$SK_WIN32_BUILD_DIR/tests/win32/sk_win32_window_tests.exe
[ -f "$exe" ] || sk_fail "$exe is not built"

sk_wine_init

sk_tiny_drive
if [ -n "$SK_TINY" ]; then
    export SK_TINY_DRIVE='D:'
else
    echo "not root or no tmpfs: the tiny drive's free space is not checked"
fi

rc=0
sk_wine_run 300 "$exe" "$@" || rc=$?
[ "$rc" = 0 ] || sk_fail "sk_win32_window_tests.exe exited with $rc"
