#!/usr/bin/env bash
# Runs the file-version and component-release tests under Wine on the
# committed fixture DLLs.
source "$(dirname "$0")/harness.sh"

exe=$SK_WIN32_BUILD_DIR/tests/win32/sk_win32_versions_tests.exe
fixtures=$SK_SOURCE_DIR/tests/fixtures/versions
[ -f "$exe" ] || sk_fail "$exe is not built"
[ -f "$fixtures/v1234.dll" ] || sk_fail "no fixtures in $fixtures"

# A zone away from UTC shows whether dates are taken in local time; set
# before the prefix's server starts, so that all of Wine has it.
export TZ=Asia/Kolkata
sk_wine_init
# Wine maps / as drive Z:.
SK_VERSION_FIXTURES="Z:$(printf '%s' "$fixtures" | tr '/' '\\')"
export SK_VERSION_FIXTURES

rc=0
sk_wine_run 120 "$exe" "$@" || rc=$?
[ "$rc" = 0 ] || sk_fail "sk_win32_versions_tests.exe exited with $rc"
