#!/usr/bin/env bash
# The silent installation of the real setup.exe under Wine: files with their
# stored dates and attributes, byte-exact; the uninstall log; the Add/Remove
# entry in the view the package asks for; no work folder left; exit code 0.
# /P puts the installation elsewhere; an LZX payload installs like MSZIP.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
mk=$SK_NATIVE_BUILD_DIR/mksetup
sk_wine_init
t=$SK_TEST_TMP
temp=$(sk_wine_temp)
c=$WINEPREFIX/drive_c
work_folders() { find "$temp" -maxdepth 1 -name 'QSTMP[0-9][0-9][0-9]' | wc -l; }

mkdir -p "$t/pkg/files"
printf 'first file\r\n' >"$t/pkg/files/a.txt"
head -c 300000 /dev/urandom >"$t/pkg/files/b.bin"
printf 'read only\r\n' >"$t/pkg/files/ro.txt"
chmod 444 "$t/pkg/files/ro.txt"
touch -d '2019-05-06 07:08:10' "$t/pkg/files/a.txt"
touch -d '2021-11-12 13:14:16' "$t/pkg/files/b.bin"

package() {  # X64 NAME
    cat >"$t/pkg/setup.ini" <<INI
[Setup]
UpgradeMode=1
AppName=Install Test $1
AppVersion=2.0
CompanyName=Test Company
WebSite=https://example.invalid
SupportLink=https://example.invalid/help
InstallationPath=<ProgramFiles>\\Install Test
x64=$1
Uninstall=1
ShowAddRemove=1
MainExecutable=<InstallDir>\\a.txt
[Files]
0=<InstallDir>\\a.txt??Overwrite?Yes
1=<InstallDir>\\data\\b.bin??Overwrite?Yes
2=<InstallDir>\\data\\deep\\ro.txt??Overwrite?No
[Sources]
0=files/a.txt
1=files/b.bin
2=files/ro.txt
INI
    "$mk" --stub "$stub" --no-uninstaller -o "$t/$2" "$t/pkg/setup.ini" >/dev/null
}

check_files() {  # FOLDER (Linux path)
    local d=$1
    cmp -s "$d/a.txt" "$t/pkg/files/a.txt" || sk_fail "a.txt differs"
    cmp -s "$d/data/b.bin" "$t/pkg/files/b.bin" || sk_fail "b.bin differs"
    cmp -s "$d/data/deep/ro.txt" "$t/pkg/files/ro.txt" || sk_fail "ro.txt differs"
    [ "$(stat -c %Y "$d/a.txt")" = "$(stat -c %Y "$t/pkg/files/a.txt")" ] || sk_fail "a.txt lost its date"
    [ "$(stat -c %Y "$d/data/b.bin")" = "$(stat -c %Y "$t/pkg/files/b.bin")" ] || sk_fail "b.bin lost its date"
    [ -w "$d/data/deep/ro.txt" ] && [ "$(id -u)" != 0 ] && sk_fail "ro.txt is not read-only"
    [ "$(stat -c %A "$d/data/deep/ro.txt" | cut -c3)" = - ] || sk_fail "ro.txt is not read-only"
}

for x64 in 1 0; do
    package $x64 "setup$x64.exe"
    rc=0
    sk_wine_run 120 "$t/setup$x64.exe" /S || rc=$?
    [ "$rc" = 0 ] || sk_fail "x64=$x64: exit code $rc"
    [ "$(work_folders)" = 0 ] || sk_fail "x64=$x64: the work folder is left"
    pf=$([ $x64 = 1 ] && echo "Program Files" || echo "Program Files (x86)")
    dir="$c/$pf/Install Test"
    check_files "$dir"
    winDir="C:\\$pf\\Install Test"
    log=$(tr -d '\r' <"$dir/Uninstall.ini")
    for line in "[General]" "AppName=Install Test $x64" "AppVersion=2.0" "x64=$x64" "InstallDir=$winDir" \
                "MainExecutable=$winDir\\a.txt" "[Folders]" "0=$winDir" "1=$winDir\\data" \
                "[Files]" "0=$winDir\\a.txt" "1=$winDir\\data\\b.bin" "2=$winDir\\Uninstall.ini" \
                "[RegistryKeys]" "0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Install Test $x64"; do
        grep -qxF "$line" <<<"$log" || sk_fail "x64=$x64: Uninstall.ini lacks '$line':
$log"
    done
    grep -q 'deep' <<<"$log" && sk_fail "x64=$x64: a line without the uninstall flag was recorded"
    key="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Install Test $x64"
    view=$([ $x64 = 1 ] && echo 64 || echo 32)
    other=$([ $x64 = 1 ] && echo 32 || echo 64)
    [ "$(sk_wine_reg_query "$key" DisplayName $view)" = "Install Test $x64 2.0" ] || sk_fail "x64=$x64: DisplayName"
    [ "$(sk_wine_reg_query "$key" UninstallString $view)" = "\"$winDir\\Uninstall.exe\"" ] || sk_fail "x64=$x64: UninstallString"
    [ "$(sk_wine_reg_query "$key" InstallLocation $view)" = "$winDir" ] || sk_fail "x64=$x64: InstallLocation"
    [ "$(sk_wine_reg_query "$key" Publisher $view)" = "Test Company" ] || sk_fail "x64=$x64: Publisher"
    [ "$(sk_wine_reg_query "$key" DisplayIcon $view)" = "$winDir\\a.txt" ] || sk_fail "x64=$x64: DisplayIcon"
    [ "$(sk_wine_reg_query "$key" NoModify $view)" = 0x1 ] || sk_fail "x64=$x64: NoModify"
    [ "$(sk_wine_reg_query "$key" InstallDate $view)" = "$(date +%Y%m%d)" ] || sk_fail "x64=$x64: InstallDate"
    if sk_wine_reg_query "$key" DisplayName $other >/dev/null; then sk_fail "x64=$x64: the entry is in the other view too"; fi
done

# /P puts the installation elsewhere.
rc=0
sk_wine_run 120 "$t/setup0.exe" /s /P 'C:\Elsewhere\Here' || rc=$?
[ "$rc" = 0 ] || sk_fail "/P: exit code $rc"
check_files "$c/Elsewhere/Here"
grep -qxF 'InstallDir=C:\Elsewhere\Here' <(tr -d '\r' <"$c/Elsewhere/Here/Uninstall.ini") || sk_fail "/P: the log names another folder"

# An LZX payload cabinet (2^21 window), put in by hand, installs to its MD5.
fixture=$SK_SOURCE_DIR/tests/fixtures/cabinets/lzx21-single-file.cab
printf '[Setup]\r\nUpgradeMode=1\r\nAppName=LZX\r\nInstallationPath=C:\\LZX\r\n' >"$t/lzx.ini"
printf '[Files]\r\n0=<InstallDir>\\large-files.cab?%d?Overwrite?No\r\n[Setup]\r\nFilesCount=1\r\n' \
    "$(stat -c %s "$fixture")" >>"$t/lzx.ini"
mkdir -p "$t/lzxdata"
cp "$t/lzx.ini" "$t/lzxdata/qssetup.ini"
cp "$SK_SOURCE_DIR/data/Englishqs.lng" "$SK_SOURCE_DIR/data/qswizard.bmp" "$SK_SOURCE_DIR/data/qsheader.bmp" "$t/lzxdata/"
skcab=$SK_NATIVE_BUILD_DIR/tools/mksetup/skcab
"$skcab" "$t/lzxdata.cab" $(cd "$t/lzxdata" && for f in *; do printf '%s=%s ' "$f" "$t/lzxdata/$f"; done)
{
    cat "$stub"
    printf '%010d' "$(stat -c %s "$t/lzxdata.cab")"
    cat "$t/lzxdata.cab" "$fixture"
    printf 'ZYX%010d' "$(stat -c %s "$stub")"
} >"$t/lzx-setup.exe"
rc=0
sk_wine_run 120 "$t/lzx-setup.exe" /S || rc=$?
[ "$rc" = 0 ] || sk_fail "LZX: exit code $rc"
[ "$(md5sum <"$c/LZX/large-files.cab" | cut -d' ' -f1)" = ac923e14971324651015ba44ceb59b36 ] || sk_fail "LZX payload differs"
echo "installation checks passed"
