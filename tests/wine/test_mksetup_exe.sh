#!/usr/bin/env bash
# The Windows build of the builder, mksetup.exe, converts through the
# system's code page functions: --codepage 1251 writes the script in that
# page as the Linux build does, a character the page lacks is an error naming
# the line, and a UTF-8 script is packaged in UTF-8 with the mark.
source "$(dirname "$0")/harness.sh"
mk=$SK_WIN32_BUILD_DIR/mksetup.exe
[ -f "$mk" ] || sk_fail "no $mk"
sk_wine_init
t=$SK_TEST_TMP
mkdir -p "$t/p"
printf 'MZ-not-a-real-stub' >"$t/p/stub.exe"
printf 'x' >"$t/p/a.txt"
printf '[Setup]\r\nAppName=Привет Мир\r\nAppVersion=1\r\nDisableUpdate=0\r\nDialogReady=1\r\n[Files]\r\n0=<InstallDir>\\Папка\\a.txt??Overwrite?Yes\r\n[Sources]\r\n0=a.txt\r\n' >"$t/p/setup.ini"
# The packaged script of PACKAGE, as bytes.
packaged() {
    local n c x
    n=$((10#$(tail -c 10 "$1")))
    c=$((10#$(dd if="$1" bs=1 skip="$n" count=10 2>/dev/null)))
    x=$(mktemp -d -p "$t")  # one each: two may run at once
    dd if="$1" of="$x/data.cab" bs=1M iflag=skip_bytes,count_bytes skip=$((n + 10)) count="$c" 2>/dev/null
    cabextract -q -d "$x" -F qssetup.ini "$x/data.cab"
    cat "$x/qssetup.ini"
}
cd "$t/p"
build() {  # OUT ARGS..: mksetup.exe's exit code; its messages in $t/err
    local out=$1 rc=0; shift
    timeout 120 wine "$mk" "$@" --stub stub.exe --no-uninstaller -q -o "$out" setup.ini >"$t/out" 2>"$t/err" || rc=$?
    return $rc
}
build w1251.exe --codepage 1251 || sk_fail "--codepage 1251: $(cat "$t/err")"
"$SK_NATIVE_BUILD_DIR/mksetup" --codepage 1251 --stub stub.exe --no-uninstaller -q -o n1251.exe setup.ini >/dev/null ||
    sk_fail "the Linux build with --codepage 1251"
cmp -s <(packaged w1251.exe) <(packaged n1251.exe) || sk_fail "the Windows build writes another code page 1251 script: $(packaged w1251.exe | od -c | head -5)"
packaged w1251.exe | grep -qx $'AppName=\xcf\xf0\xe8\xe2\xe5\xf2 \xcc\xe8\xf0\r' || sk_fail "AppName in code page 1251: $(packaged w1251.exe | grep -a AppName | od -c)"

rc=0; build w1252.exe --codepage 1252 || rc=$?
sk_expect_eq "a Cyrillic script in code page 1252: exit code" 1 "$rc"
grep -qF 'setup.ini:2: "П" (U+041F) has no place in code page 1252' "$t/err" || sk_fail "code page 1252: $(cat "$t/err")"
[ ! -e w1252.exe ] || sk_fail "a package was written despite the code page error"
rc=0; build w932.exe --codepage 932 || rc=$?
sk_expect_eq "a Cyrillic script in code page 932: exit code" 0 "$rc"  # Shift-JIS holds Cyrillic

build wutf8.exe || sk_fail "the UTF-8 package: $(cat "$t/err")"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub stub.exe --no-uninstaller -q -o nutf8.exe setup.ini >/dev/null
[ "$(packaged wutf8.exe | head -c 3)" = $'\xef\xbb\xbf' ] || sk_fail "the Windows build's UTF-8 script has no mark"
cmp -s <(packaged wutf8.exe) <(packaged nutf8.exe) || sk_fail "the Windows build's UTF-8 script differs from the Linux build's"
echo "mksetup.exe checks passed"
