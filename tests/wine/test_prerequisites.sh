#!/usr/bin/env bash
# Prerequisites under Wine with /S and the UI driver answering: what each
# detector makes of a registry state (the installation goes on, or the offer
# names the version and No ends the setup cleanly), a local installer that
# fixes the state and one that does not, and a web link handed to the shell.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
probe=$SK_WIN32_BUILD_DIR/tests/win32/sk_probe.exe
sk_wine_init
sk_x_start
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
temp=$(sk_wine_temp)
title="Setup - Prereq Test 1"
mkdir -p "$t/pkg" "$c/redist"
printf 'payload\r\n' >"$t/pkg/a.txt"
cp "$probe" "$c/redist/sk_probe.exe"

package() {  # SETUP-LINES (';'-separated)
    local lines
    lines=$(tr ';' '\n' <<<"$1")
    cat >"$t/pkg/setup.ini" <<INI
[Setup]
UpgradeMode=1
AppName=Prereq Test
AppVersion=1
InstallationPath=C:\\PT
$lines
[Files]
0=<InstallDir>\\a.txt??Overwrite?Yes
[Sources]
0=a.txt
INI
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$t/case.exe" "$t/pkg/setup.ini" >/dev/null
}

# Every tree a detector reads is removed first, and IE gets the version a
# fresh prefix has, so no case sees what the one before it wrote.
reset_trees=('Microsoft\.NETFramework' 'Microsoft\NET Framework Setup' 'Adobe' 'JavaSoft'
    'Microsoft\Microsoft SQL Server Compact Edition' 'Microsoft\Microsoft SQL Server'
    'Microsoft\Microsoft SQL Server Native Client 10.0')

# KEYS: ';'-separated items under HKLM\SOFTWARE, each PATH (the key only) or
# PATH:NAME=DATA with DATA dword:N or "text". Written in the 32-bit view,
# where setup.exe reads, and read back so that a case cannot pass on a
# state that never landed.
set_state() {  # KEYS
    local reg=$t/state.reg item path name data want got p items
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        for p in "${reset_trees[@]}"; do printf '[-HKEY_LOCAL_MACHINE\\SOFTWARE\\%s]\r\n\r\n' "$p"; done
        printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer]\r\n"Version"="9.11.9600.18376"\r\n\r\n'
        IFS=';' read -ra items <<<"$1"
        for item in "${items[@]}"; do
            path=${item%%:*}
            printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\%s]\r\n' "$path"
            if [[ $item == *:* ]]; then
                name=${item#*:}; data=${name#*=}; name=${name%%=*}
                [[ $data =~ ^dword:([0-9]+)$ ]] && data=$(printf 'dword:%08x' "${BASH_REMATCH[1]}")
                printf '"%s"=%s\r\n' "$name" "$data"
            fi
            printf '\r\n'
        done
    } >"$reg"
    wine reg import "Z:${reg//\//\\}" /reg:32 >/dev/null || sk_fail "could not import $1"
    for item in "${items[@]}"; do
        path="HKLM\\SOFTWARE\\${item%%:*}"
        if [[ $item == *:* ]]; then
            name=${item#*:}; data=${name#*=}; name=${name%%=*}
            if [[ $data =~ ^dword:([0-9]+)$ ]]; then want=$(printf '0x%x' "${BASH_REMATCH[1]}"); else want=${data//\"/}; fi
            got=$(sk_wine_reg_query "$path" "$name" 32) || got='(missing)'
            [ "$got" = "$want" ] || sk_fail "$path $name reads $got after the import, not $want"
        else
            wine reg query "$path" /reg:32 >/dev/null 2>&1 || sk_fail "$path is missing after the import"
        fi
    done
}

work_folders() { find "$temp" -maxdepth 1 -name 'QSTMP*' | wc -l; }

# The setup must end by itself; if it is still there, it shows why.
wait_end() {  # PID WHAT [EXIT-CODE, 0 unless told]
    local rc=0
    for _ in $(seq 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
        sk_drive "wait-msgbox 5"
        sk_fail "$2: the setup waits on a box:
$SK_DRIVEN"
    fi
    sk_wine_wait "$1" || rc=$?
    [ "$rc" = "${3:-0}" ] || sk_fail "$2: exit code $rc, not ${3:-0}"
}

offer() {  # WHAT-AND-VERSION: the box as the driver prints it
    printf 'caption: %s\n| This installation requires %s or higher\n| to be installed on your computer.\n| Installation cannot continue.\n| \n| Would you like to install it now?\nbutton: &Yes\nbutton: &No' \
        "$title" "$1"
}

expect_offer() {  # WHAT-AND-VERSION LABEL
    sk_drive "wait-msgbox 30"
    [ "$SK_DRIVEN" = "$(offer "$1")" ] || sk_fail "$2: the box reads
$SK_DRIVEN
not
$(offer "$1")"
}

expect_nothing_installed() {  # LABEL
    [ ! -e "$c/PT" ] || sk_fail "$1: the setup installed after all"
    [ "$(work_folders)" = 0 ] || sk_fail "$1: the work folder is left in Temp"
}

ndp='Microsoft\NET Framework Setup\NDP'
chain="$ndp\\v2.0.50727:Install=dword:1;$ndp\\v3.0:Install=dword:1;$ndp\\v3.5:Install=dword:1;$ndp\\v3.5:SP=dword:1;Microsoft\\NET Framework Setup\\DotNetClient\\v3.5:Install=dword:1"
ar='Adobe\Acrobat Reader'
jre='JavaSoft\Java Runtime Environment'
java="$jre\\1.6;$jre\\1.6.0_31;$jre\\1.7;$jre\\10"
sqlc='Microsoft\Microsoft SQL Server Compact Edition\v3.5\ENU'
sqlc="$sqlc:DesktopRuntimeVersion=\"3.5.8080.0\";$sqlc:DesktopRuntimeServicePackLevel=\"2\""
sqle='Microsoft\Microsoft SQL Server'
# SETUP-LINES | KEYS | pass, or what the offer names
mapfile -t table <<TABLE
dotNET=1;dotNETVersion=0 | | .NET Framework 1.0
dotNET=1;dotNETVersion=0 | Microsoft\\.NETFramework\\Policy\\v1.0 | pass
dotNET=1;dotNETVersion=8 | $ndp\\v4\\Full:Install=dword:1 | pass
dotNET=1;dotNETVersion=8 | $ndp\\v4\\Full:Install=dword:2 | .NET Framework 4.0 Full
dotNET=1;dotNETVersion=5 | $chain | pass
dotNET=1;dotNETVersion=6 | $chain | .NET Framework 3.5 SP1
dotNET=1;dotNETVersion=2 | $ndp\\v1.1.4322:Install=dword:1;$ndp\\v2.0.50727:Install="1";$ndp\\v4\\Full:Install=dword:1 | .NET Framework 2.0
dotNET=1;dotNETVersion=9;Java=1;JavaVersion=1.8 | | .NET Framework 4.5
IE=1;IEVersion=X (10.0) | Microsoft\\Internet Explorer:Version="11.0" | pass
IE=1;IEVersion=X (10.0) | Microsoft\\Internet Explorer:Version="9.11.9600.18376" | Internet Explorer X (10.0)
AR=1 | | pass
AR=1;ARVersion=11.0 | $ar\\9.0;$ar\\10.0;$ar\\11.0;$ar\\DC | pass
AR=1 | $ar\\DC | Acrobat Reader 5.0
Java=1;JavaVersion=1.7 | $java | pass
Java=1;JavaVersion=1.8 | $java | Java (JRE) 1.8
SQL=1;SQLVersion=2 | $sqlc | pass
SQL=1;SQLVersion=3 | $sqlc | SQL Server Compact 4.0
SQLE=1;SQLEVersion=7 | $sqle\\90\\Tools\\ClientSetup\\CurrentVersion:CurrentVersion="9.00.4035";Microsoft\\Microsoft SQL Server Native Client 10.0\\CurrentVersion:Version="10.50" | pass
SQLE=1;SQLEVersion=5 | $sqle\\90\\Tools\\ClientSetup\\CurrentVersion:CurrentVersion="9.00.4035";$sqle\\SQLEXPRESS\\MSSQLServer\\CurrentVersion:CurrentVersion="10.0.1600.22" | SQL Server Express 2008
TABLE

for row in "${table[@]}"; do
    IFS='|' read -r setup keys want <<<"$row"
    setup=${setup% }; keys=${keys# }; keys=${keys% }; want=${want# }
    label="[$setup] with [$keys]"
    package "$setup"
    set_state "$keys"
    rm -rf "$c/PT"
    sk_wine_start 60 "$t/case.exe" /S
    pid=$SK_WINE_PID
    if [ "$want" = pass ]; then
        wait_end "$pid" "$label"
        cmp -s "$c/PT/a.txt" "$t/pkg/a.txt" || sk_fail "$label: the file was not installed"
    else
        expect_offer "$want" "$label"
        sk_drive "answer No 30"
        wait_end "$pid" "$label, answered No" 4
        expect_nothing_installed "$label, answered No"
    fi
done

# A local installer: run, waited for, and every check made again. The link's
# parameters start at its first " /", so the fixing one takes none and reads
# its commands from probe.txt.
printf 'setdword\tSOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full\tInstall\t1\r\n' >"$c/redist/probe.txt"
package 'dotNET=1;dotNETVersion=8;LinkDN=C:\redist\sk_probe.exe'
set_state ''
rm -rf "$c/PT"
sk_wine_start 90 "$t/case.exe" /S
pid=$SK_WINE_PID
expect_offer ".NET Framework 4.0 Full" "local installer"
sk_drive "answer Yes 30"
wait_end "$pid" "after the local installer"
[ "$(tr -d '\r' <"$c/redist/probe.log")" = '"C:\redist\sk_probe.exe" ' ] ||
    sk_fail "the installer was not run once as expected; probe.log: $(cat "$c/redist/probe.log")"
[ "$(sk_wine_reg_query "HKLM\\SOFTWARE\\$ndp\\v4\\Full" Install 32)" = 0x1 ] || sk_fail "the installer wrote no key"
cmp -s "$c/PT/a.txt" "$t/pkg/a.txt" || sk_fail "no installation after the local installer"

# One that gets parameters and fixes nothing: the offer comes again. Its
# command line is longer than 255 characters and reaches it whole.
log="/log:C:\\redist\\$(printf 'x%.0s' $(seq 280)).txt"
package "dotNET=1;dotNETVersion=8;LinkDN=C:\\redist\\sk_probe.exe /passive /norestart $log"
set_state ''
rm -rf "$c/PT" "$c/redist/probe.log"
sk_wine_start 90 "$t/case.exe" /S
pid=$SK_WINE_PID
expect_offer ".NET Framework 4.0 Full" "idle installer"
sk_drive "answer Yes 30"
expect_offer ".NET Framework 4.0 Full" "idle installer, the second check"
sk_drive "answer No 30"
wait_end "$pid" "idle installer, answered No" 4
expect_nothing_installed "idle installer"
[ "$(tr -d '\r' <"$c/redist/probe.log")" = "\"C:\\redist\\sk_probe.exe\" /passive /norestart $log" ] ||
    sk_fail "the installer did not get its parameters once; probe.log: $(cat "$c/redist/probe.log")"

# A web link: the reminder, then the shell opens the address. The protocol
# handler stands in for a browser.
for view in 64 32; do
    wine reg add 'HKCR\http\shell\open\command' /ve /d '"C:\redist\sk_probe.exe" record C:\opened.txt "%1"' \
        /f /reg:$view >/dev/null
done
package 'IE=1;IEVersion=X (10.0);LinkIE=http://127.0.0.1:9/get-ie'
set_state ''
rm -rf "$c/PT" "$c/opened.txt"
sk_wine_start 90 "$t/case.exe" /S
pid=$SK_WINE_PID
expect_offer "Internet Explorer X (10.0)" "web link"
sk_drive "answer Yes 30
wait-msgbox 30"
want="caption: $title
| Please restart this setup program after installing prerequisite.
button: OK"
[ "$SK_DRIVEN" = "$want" ] || sk_fail "the reminder reads
$SK_DRIVEN"
sk_drive "answer OK 30"
wait_end "$pid" "web link" 4
expect_nothing_installed "web link"
for _ in $(seq 100); do [ -s "$c/opened.txt" ] && break; sleep 0.1; done
[ -s "$c/opened.txt" ] || sk_fail "the shell opened nothing"
grep -qF '"http://127.0.0.1:9/get-ie"' "$c/opened.txt" || sk_fail "the shell opened: $(cat "$c/opened.txt")"
echo "prerequisite checks passed"
