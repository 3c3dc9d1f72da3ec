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
# Over 1 MiB: cabinet.dll reads its cabinet from the work folder's copy,
# which the setup holds open for writing, between two small ones.
head -c 1300000 /dev/urandom >"$t/pkg/files/b.bin"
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

same() {  # INSTALLED SOURCE
    local diff
    diff=$(cmp "$1" "$2" 2>&1) || sk_fail "the installed file is not its source: $diff"
}

check_files() {  # FOLDER (Linux path)
    local d=$1
    same "$d/a.txt" "$t/pkg/files/a.txt"
    same "$d/data/b.bin" "$t/pkg/files/b.bin"
    same "$d/data/deep/ro.txt" "$t/pkg/files/ro.txt"
    sk_expect_eq "the date of a.txt" "$(stat -c %y "$t/pkg/files/a.txt")" "$(stat -c %y "$d/a.txt")"
    sk_expect_eq "the date of b.bin" "$(stat -c %y "$t/pkg/files/b.bin")" "$(stat -c %y "$d/data/b.bin")"
    sk_expect_eq "the owner's write bit of ro.txt (read-only)" - "$(stat -c %A "$d/data/deep/ro.txt" | cut -c3)"
}

for x64 in 1 0; do
    package $x64 "setup$x64.exe"
    rc=0
    sk_wine_run 120 "$t/setup$x64.exe" /S || rc=$?
    sk_expect_eq "x64=$x64: exit code" 0 "$rc"
    sk_expect_eq "x64=$x64: work folders left in Temp" 0 "$(work_folders)"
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
    while IFS='|' read -r name want; do
        sk_expect_eq "x64=$x64: $name (/reg:$view)" "$want" "$(sk_wine_reg_read "$key" "$name" $view)"
    done <<LIST
DisplayName|Install Test $x64 2.0
UninstallString|"$winDir\\Uninstall.exe"
InstallLocation|$winDir
Publisher|Test Company
DisplayIcon|$winDir\\a.txt
NoModify|0x1
InstallDate|$(date +%Y%m%d)
LIST
    if sk_wine_reg_query "$key" DisplayName $other >/dev/null; then sk_fail "x64=$x64: the entry is in the other view too"; fi
done

# /P puts the installation elsewhere.
rc=0
sk_wine_run 120 "$t/setup0.exe" /s /P 'C:\Elsewhere\Here' || rc=$?
sk_expect_eq "/P: exit code" 0 "$rc"
check_files "$c/Elsewhere/Here"
sk_expect_eq "/P: the log's InstallDir" 'InstallDir=C:\Elsewhere\Here' "$(tr -d '\r' <"$c/Elsewhere/Here/Uninstall.ini" | grep '^InstallDir=' || true)"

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
sk_expect_eq "LZX: exit code" 0 "$rc"
sk_expect_eq "LZX: the payload's MD5" ac923e14971324651015ba44ceb59b36 "$(md5sum <"$c/LZX/large-files.cab" | cut -d' ' -f1)"
echo "installation checks passed"
