#!/usr/bin/env bash
# The package's font under Wine: the .ttf listed last is added to the system
# for the run, its face is on the window's controls (the real face, not a
# substitute), font.ini's sizes and character set are applied, and the font
# is gone from the system again when the window closes.
source "$(dirname "$0")/harness.sh"
exe=$SK_WIN32_BUILD_DIR/tests/win32/sk_startup_font.exe
stub=$SK_WIN32_BUILD_DIR/setup.exe
[ -f "$exe" ] || sk_fail "no $exe"
sk_wine_init
t=$SK_TEST_TMP
mkdir -p "$t/pkg"
mkfont=$SK_SOURCE_DIR/tests/tools/make_test_font.py
"$mkfont" "$t/pkg/SkFaceAlpha.ttf" SkFaceAlpha
"$mkfont" "$t/pkg/SkFaceBeta.ttf" SkFaceBeta
printf '[Font]\r\nTextSize=9\r\nHeaderSize=12\r\nCharset=204\r\n' >"$t/pkg/font.ini"
printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Font Test\r\nAppVersion=1\r\n' >"$t/pkg/setup.ini"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/font-setup.exe" "$t/pkg/setup.ini" >/dev/null
out=$(sk_wine_run 120 "$exe" "Z:$(printf '%s' "$t/font-setup.exe" | tr '/' '\\')" | tr -d '\r') ||
    sk_fail "sk_startup_font.exe exited with $?"
echo "$out"
last=$(grep '^listed ' <<<"$out" | tail -1 | cut -d' ' -f2) || true
face=${last%.ttf}
other=$([ "$face" = SkFaceAlpha ] && echo SkFaceBeta || echo SkFaceAlpha)
[ -n "$last" ] || sk_fail "no font was listed"
grep -qx "fontFile $last" <<<"$out" || sk_fail "the font used is not the one listed last ($last)"
grep -q "installed.*$face=1" <<<"$out" || sk_fail "$face was not added to the system"
grep -q "installed.*$other=0" <<<"$out" || sk_fail "$other was added too"
# 9 points at 96 dpi is a height of -12; 12 points -16.
for want in "BtnNext face=$face real=$face height=-12 bold=0 charset=204" \
            "Label1 face=$face real=$face height=-16 bold=1 charset=204" \
            "Text1 face=$face real=$face height=-12 bold=1 charset=204" \
            "BtnCancel face=$face real=$face height=-12 bold=0 charset=204" \
            "Label2 face=$face real=$face height=-12 bold=0 charset=204"; do
    grep -qxF "$want" <<<"$out" || sk_fail "expected the line '$want' in the output above"
done
sk_expect_eq "after the window closed" "after close SkFaceAlpha=0 SkFaceBeta=0 work folder left=0" \
    "$(grep '^after close ' <<<"$out" || true)"
echo "font checks passed"
