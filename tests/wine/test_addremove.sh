#!/usr/bin/env bash
# The uninstall log and the Add/Remove Programs entry written with the real
# registry and files: an x64=1 setup's entry lies in the 64-bit view only, an
# x64=0 setup's in the 32-bit view (Wow6432Node) only; the installed
# Uninstall.ini equals the work copy and holds the header and the records.
source "$(dirname "$0")/harness.sh"
exe=$SK_WIN32_BUILD_DIR/tests/win32/sk_addremove_demo.exe
[ -f "$exe" ] || sk_fail "no $exe"
sk_wine_init
t=$SK_TEST_TMP
cp "$exe" "$t/demo.exe"
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
arp='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
msf='HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
printf '[Uninstall]\r\n0=Uninstall <AppName> <AppVersion>\r\n1=Remove <AppName>?%%n%%nSure?\r\n[Updater]\r\n0=Product Details\r\n[Messages]\r\n15=Error creating registry key:<#>%%s<#><#>Access is denied.\r\n' >"$t/English.lng"
today=$(date +%Y%m%d)

check() {  # X64 APPNAME INSTALLDIR
    local x64=$1 app=$2 dir=$3 view other
    view=$([ "$x64" = 1 ] && echo 64 || echo 32)
    other=$([ "$x64" = 1 ] && echo 32 || echo 64)
    printf '[Setup]\r\nUpgradeMode=1\r\nAppName=%s\r\nAppVersion=1.2\r\nx64=%s\r\nUninstall=1\r\nShowAddRemove=1\r\nCompanyName=ACME <AppName>\r\nWebSite=https://acme.invalid/<AppName>\r\nSupportLink=https://acme.invalid/help\r\nFilesSize=5142781\r\nMainExecutable=<InstallDir>\\demo.exe\r\n' \
        "$app" "$x64" >"$t/setup.ini"
    local out rc=0
    out=$(sk_wine_run 60 "$t/demo.exe" "$(win "$t/setup.ini")" "$(win "$t/English.lng")" "$dir" 'C:\work'"$x64" |
        tr -d '\r') || rc=$?
    [ "$rc" = 0 ] || sk_fail "x64=$x64: the demo exited $rc, not 0: $out"

    local quoted="$dir\\Uninstall.exe"
    case "$dir" in *' '*) quoted="\"$quoted\"" ;; esac
    local key="$arp\\$app" name want got
    while IFS='|' read -r name want; do
        got=$(sk_wine_reg_query "$key" "$name" "$view") || sk_fail "x64=$x64: no $name in /reg:$view"
        [ "$got" = "$want" ] || sk_fail "x64=$x64: $name is '$got', not '$want'"
    done <<LIST
DisplayName|$app 1.2
DisplayVersion|1.2
DisplayIcon|$dir\\demo.exe
InstallLocation|$dir
EstimatedSize|0x139e
InstallDate|$today
HelpLink|https://acme.invalid/help
Publisher|ACME <AppName>
UninstallString|$quoted
URLInfoAbout|https://acme.invalid/$app
NoModify|0x1
NoRepair|0x1
NoRemove|0x0
LIST
    # The types as reg shows them.
    local types
    types=$(wine reg query "$key" /reg:"$view" 2>/dev/null | tr -d '\r' | awk 'NF >= 2 && /^    / { print $1 " " $2 }' |
        grep -E '^(EstimatedSize|NoModify|NoRepair|NoRemove|DisplayName|UninstallString) ' | sort) || true
    sk_expect_eq "x64=$x64: the value types" "DisplayName REG_SZ
EstimatedSize REG_DWORD
NoModify REG_DWORD
NoRemove REG_DWORD
NoRepair REG_DWORD
UninstallString REG_SZ" "$types"
    if wine reg query "$key" /reg:"$other" >/dev/null 2>&1; then
        sk_fail "x64=$x64: the entry is in the /reg:$other view too"
    fi

    local log work
    log=$(sk_wine_unix_path "$dir\\Uninstall.ini")
    work=$(sk_wine_unix_path "C:\\work$x64\\qsuninstall.ini")
    [ -f "$log" ] || sk_fail "x64=$x64: no installed Uninstall.ini"
    cmp -s "$log" "$work" || sk_fail "x64=$x64: Uninstall.ini differs from the work copy"
    local group
    group=$(sk_wine_reg_read "$msf" 'Common Programs' "$view")
    local expected
    expected=$(printf '%s\r\n' '[Messages]' "0=Uninstall $app 1.2" "1=Remove $app?%n%nSure?" 2= 3= 4= 5= 6= \
        '[Updater]' '0=Product Details' 1= 2= 3= 4= 5= 6= 7= 8= \
        '[General]' "AppName=$app" 'AppVersion=1.2' 'Admin=0' "x64=$x64" "MainExecutable=$dir\\demo.exe" \
        "InstallDir=$dir" "ProgramGroupDir=$group\\Demo Group" 'UninstallURL=' 'UninstallForce=0' \
        'UninstallRestart=0' 'SilentMode=0' \
        '[Folders]' "0=$dir" '[Files]' "0=$dir\\demo.exe" "1=$dir\\Uninstall.ini" \
        '[RegistryKeys]' "0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app")
    sk_expect_eq "x64=$x64: Uninstall.ini" "$expected" "$(cat "$log")"
    echo "x64=$x64: entry in /reg:$view, Uninstall.ini as expected"
}

check 0 'Demo Wine 32' 'C:\Program Files\Demo Wine'
check 1 'DemoWine64' 'C:\DemoWine64'
echo PASS
