#!/usr/bin/env bash
# Prerequisites under Wine with /S and the UI driver answering: what each
# detector makes of a registry state (the installation goes on, or the offer
# names the version and No ends the setup cleanly), a local installer that
# fixes the state and one that does not, and a web link handed to the shell.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
probe=$SK_WIN32_BUILD_DIR/tests/win32/sk_probe.exe
sk_wine_init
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
    'Microsoft\Microsoft SQL Server Native Client 10.0' 'Microsoft\Internet Explorer')

# The tree of reset_trees a key lies in (the longest that holds it).
tree_of() {  # PATH under HKLM\SOFTWARE
    local p best=$1
    for p in "${reset_trees[@]}"; do
        if [[ "${1,,}\\" == "${p,,}\\"* ]] && { [ "$best" = "$1" ] || [ ${#p} -gt ${#best} ]; }; then best=$p; fi
    done
    printf '%s\n' "$best"
}

# Whether .reg text holds the key, and in it the line "NAME"=DATA if given.
reg_has() {  # TEXT PATH [LINE]
    SK_KEY="[hkey_local_machine\\software\\${2,,}]" SK_LINE=${3:-} awk '
        /^\[/ { in_key = (tolower($0) == ENVIRON["SK_KEY"]); if (in_key) key = 1; next }
        in_key && $0 == ENVIRON["SK_LINE"] { line = 1 }
        END { exit !(key && (ENVIRON["SK_LINE"] == "" || line)) }' <<<"$1"
}

# KEYS: ';'-separated items under HKLM\SOFTWARE, each PATH (the key only) or
# PATH:NAME=DATA with DATA dword:N or "text". Written in the 32-bit view,
# where setup.exe reads, with one import, and read back with one export per
# tree, so that a case cannot pass on a state that never landed.
set_state() {  # KEYS
    local reg=$t/state.reg item path line items=() trees=() tree text p
    IFS=';' read -ra items <<<"$1"
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        for p in "${reset_trees[@]}"; do printf '[-HKEY_LOCAL_MACHINE\\SOFTWARE\\%s]\r\n\r\n' "$p"; done
        printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer]\r\n"Version"="9.11.9600.18376"\r\n\r\n'
        for item in "${items[@]}"; do
            printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\%s]\r\n' "${item%%:*}"
            [[ $item != *:* ]] || printf '%s\r\n' "$(value_line "${item#*:}")"
            printf '\r\n'
        done
    } >"$reg"
    wine reg import "Z:${reg//\//\\}" /reg:32 >/dev/null 2>&1 || sk_fail "reg import failed on:
$(cat "$reg")"
    for item in "${items[@]}"; do
        tree=$(tree_of "${item%%:*}")
        [[ "|$(IFS='|'; echo "${trees[*]}")|" == *"|$tree|"* ]] || trees+=("$tree")
    done
    for tree in "${trees[@]}"; do
        text=$(sk_wine_reg_export "HKLM\\SOFTWARE\\$tree" 32)
        for item in "${items[@]}"; do
            path=${item%%:*}
            [ "$(tree_of "$path")" = "$tree" ] || continue
            line=
            [[ $item != *:* ]] || line=$(value_line "${item#*:}")
            reg_has "$text" "$path" "$line" || sk_fail "after the import HKLM\\SOFTWARE\\$path (32-bit view) lacks ${line:-the key}; the export of its tree reads:
${text:-(nothing)}"
        done
    done
}

# NAME=DATA as a .reg file writes it: "NAME"=dword:0000000a or "NAME"="text".
value_line() {  # NAME=DATA
    local name=${1%%=*} data=${1#*=}
    [[ $data =~ ^dword:([0-9]+)$ ]] && data=$(printf 'dword:%08x' "${BASH_REMATCH[1]}")
    printf '"%s"=%s\n' "$name" "$data"
}

work_folders() { find "$temp" -maxdepth 1 -name 'QSTMP*' | wc -l; }
setup_running() { kill -0 "$1" 2>/dev/null; }

# The setup must end by itself; if it is still there, it shows why.
wait_end() {  # PID WHAT [EXIT-CODE, 0 unless told]
    local rc=0 end=$((SECONDS + 30))
    while setup_running "$1" && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
    if setup_running "$1"; then
        sk_drive -rc any "wait-msgbox 1"
        sk_fail "$2: the setup has not ended after 30 s; what it shows:
$SK_DRIVEN"
    fi
    sk_wine_wait "$1" || rc=$?
    sk_expect_eq "$2: exit code" "${3:-0}" "$rc"
}

offer() {  # WHAT-AND-VERSION: the box as the driver prints it
    printf 'caption: %s\n| This installation requires %s or higher\n| to be installed on your computer.\n| Installation cannot continue.\n| \n| Would you like to install it now?\nbutton: &Yes\nbutton: &No' \
        "$title" "$1"
}

expect_offer() {  # WHAT-AND-VERSION LABEL
    sk_drive "wait-msgbox 30"
    sk_expect_eq "$2: the offer" "$(offer "$1")" "$SK_DRIVEN"
}

expect_nothing_installed() {  # LABEL
    [ ! -e "$c/PT" ] || sk_fail "$1: the setup installed after all: $(find "$c/PT")"
    sk_expect_eq "$1: work folders left in Temp" 0 "$(work_folders)"
}

ndp='Microsoft\NET Framework Setup\NDP'
chain="$ndp\\v2.0.50727:Install=dword:1;$ndp\\v3.0:Install=dword:1;$ndp\\v3.5:Install=dword:1;$ndp\\v3.5:SP=dword:1;Microsoft\\NET Framework Setup\\DotNetClient\\v3.5:Install=dword:1"
ar='Adobe\Acrobat Reader'
jre='JavaSoft\Java Runtime Environment'
java="$jre\\1.6;$jre\\1.6.0_31;$jre\\1.7;$jre\\10"
sqlc='Microsoft\Microsoft SQL Server Compact Edition\v3.5\ENU'
sqlc="$sqlc:DesktopRuntimeVersion=\"3.5.8080.0\";$sqlc:DesktopRuntimeServicePackLevel=\"2\""
sqle='Microsoft\Microsoft SQL Server'
# Each detector reading the real registry once to pass and once to offer;
# the native tests hold the whole table of states.
# SETUP-LINES | KEYS | pass, or what the offer names
mapfile -t table <<TABLE
dotNET=1;dotNETVersion=8 | $ndp\\v4\\Full:Install=dword:1 | pass
dotNET=1;dotNETVersion=6 | $chain | .NET Framework 3.5 SP1
IE=1;IEVersion=X (10.0) | Microsoft\\Internet Explorer:Version="11.0" | pass
IE=1;IEVersion=X (10.0) | Microsoft\\Internet Explorer:Version="9.11.9600.18376" | Internet Explorer X (10.0)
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
        cmp -s "$c/PT/a.txt" "$t/pkg/a.txt" || sk_fail "$label: the file was not installed: $(ls -R "$c/PT" 2>&1)"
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
sk_expect_eq "the installer's runs (probe.log)" '"C:\redist\sk_probe.exe" ' "$(tr -d '\r' <"$c/redist/probe.log")"
sk_expect_eq "the key the installer writes" 0x1 "$(sk_wine_reg_read "HKLM\\SOFTWARE\\$ndp\\v4\\Full" Install 32)"
cmp -s "$c/PT/a.txt" "$t/pkg/a.txt" || sk_fail "no installation after the local installer: $(ls -R "$c/PT" 2>&1)"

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
sk_expect_eq "the idle installer's runs (probe.log)" "\"C:\\redist\\sk_probe.exe\" /passive /norestart $log" \
    "$(tr -d '\r' <"$c/redist/probe.log")"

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
sk_expect_eq "the reminder" "$want" "$SK_DRIVEN"
sk_drive "answer OK 30"
wait_end "$pid" "web link" 4
expect_nothing_installed "web link"
sk_wait_until 30 "the shell to open the address (C:\opened.txt from the protocol handler)" test -s "$c/opened.txt"
grep -qF '"http://127.0.0.1:9/get-ie"' "$c/opened.txt" || sk_fail "the shell opened: $(cat "$c/opened.txt")"
echo "prerequisite checks passed"
