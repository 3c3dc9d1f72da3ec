#!/usr/bin/env bash
# The requirement checks of the real setup.exe under Wine: the Windows family
# on prefixes set to several versions, 64-bit Windows on a 32-bit prefix, /N,
# a program that must be closed (Retry and Cancel), and the internet check
# against a server on loopback.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
probe=$SK_WIN32_BUILD_DIR/tests/win32/sk_probe.exe
sk_wine_init
t=$SK_TEST_TMP
mkdir -p "$t/pkg"
printf 'payload\r\n' >"$t/pkg/a.txt"
title="Setup - Check Test 1.0"

# A silent package with these [Setup] lines (\r\n-separated).
package() {  # OUT LINES
    printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Check Test\r\nAppVersion=1.0\r\nInstallationPath=C:\\Checked\r\nSilentInstall=1\r\n%b[Files]\r\n0=<InstallDir>\\a.txt??Overwrite?Yes\r\n[Sources]\r\n0=a.txt\r\n' \
        "$2" >"$t/pkg/setup.ini"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" -o "$1" "$t/pkg/setup.ini" >/dev/null
}

c() { printf '%s/drive_c' "$WINEPREFIX"; }
installed() { [ -f "$(c)/Checked/a.txt" ]; }
no_work_folder() { [ -z "$(find "$(sk_wine_temp)" -maxdepth 1 -name 'QSTMP*')" ]; }

# Runs a package that must stop with one warning box; BOX is the box's text
# lines as uidriver prints them (without the caption and buttons).
expect_box() {  # EXE BOX BUTTON [ARGS..]
    local exe=$1 box=$2 button=$3 rc=0
    shift 3
    rm -rf "$(c)/Checked"
    sk_wine_start 90 "$exe" "$@"
    local pid=$SK_WINE_PID
    sk_drive "wait-msgbox 60"
    local want="caption: $title
$box
button: $button"
    sk_expect_eq "$exe $*: the box" "$want" "$SK_DRIVEN"
    sk_drive "answer \"$button\" 30"
    sk_wine_wait "$pid" || rc=$?
    sk_wine_settle
    sk_expect_eq "$exe $*: exit code (4: requirements)" 4 "$rc"
    ! installed || sk_fail "$exe $*: installed although a requirement failed"
    no_work_folder || sk_fail "$exe $*: the work folder is left"
}

expect_install() {  # EXE [ARGS..]
    local rc=0
    rm -rf "$(c)/Checked"
    sk_wine_run 90 "$@" || rc=$?
    sk_expect_eq "$*: exit code" 0 "$rc"
    installed || sk_fail "$*: not installed"
    no_work_folder || sk_fail "$*: the work folder is left"
}

families='| This installation requires Windows %s.
| 
| Installation cannot continue.'
all="95/98/ME/NT/2000/XP/Server 2003/Vista/7/8"

windows() {  # VERSION: what the prefix reports from now on
    wine winecfg -v "$1" >/dev/null 2>&1 || sk_fail "winecfg -v $1 failed"
}

# The family the prefix reports, shown by switching its own key off: each
# row is a Windows version, the family key and the list the box names.
family_off() {  # ROWS..
    local row version key list
    for row in "$@"; do
        read -r version key list <<<"$row"
        echo "Windows $version: $key off"
        windows "$version"
        package "$t/off.exe" "$key=0\r\n"
        expect_box "$t/off.exe" "${families/\%s/$list}" OK
    done
}
family_off "winxp64 WinXP 95/98/ME/NT/2000/Server 2003/Vista/7/8" \
           "vista WinVista 95/98/ME/NT/2000/XP/Server 2003/7/8" \
           "win7 Win7 95/98/ME/NT/2000/XP/Server 2003/Vista/8" \
           "win8 Win8 95/98/ME/NT/2000/XP/Server 2003/Vista/7" \
           "win10 WinUnknow $all"
# Windows 10 with every known family off still installs: it is none of them.
package "$t/known.exe" "Win9x=0\r\nWinNT=0\r\nWin2000=0\r\nWinXP=0\r\nWinSrv2003=0\r\nWinVista=0\r\nWin7=0\r\nWin8=0\r\n"
expect_install "$t/known.exe"
windows win7
expect_box "$t/known.exe" "${families/\%s/}" OK
expect_install "$t/known.exe" /n

# A program that must be closed: Retry after it ended goes on; Cancel ends.
mkdir -p "$(c)/tools"
cp "$probe" "$(c)/tools/sk_probe.exe"
package "$t/close.exe" 'CloseApp=1\r\nCloseAppFile=C:\\Other Folder\\SK_PROBE.EXE\r\nCloseAppText=<AppName> Probe\r\n'
running='| Please close the following application, then click Retry to continue, or Cancel to exit:
| 
| "Check Test Probe"'
for answer in Retry Cancel; do
    rm -f "$(c)/stop.txt" "$(c)/tools/probe.log"
    rm -rf "$(c)/Checked"
    wine 'C:\tools\sk_probe.exe' wait 'C:\stop.txt' 120 &
    holder=$!
    sk_wait_until 60 "sk_probe.exe to start (its probe.log)" test -f "$(c)/tools/probe.log"
    timeout --kill-after=5 90 wine "$t/close.exe" &
    pid=$!
    sk_drive "wait-msgbox 60"
    sk_expect_eq "the running-program box" "caption: $title
$running
button: &Retry
button: Cancel" "$SK_DRIVEN"
    if [ $answer = Retry ]; then
        # Retry while it still runs asks again.
        sk_drive "answer Retry 30
wait-msgbox 30"
        grep -qxF '| "Check Test Probe"' <<<"$SK_DRIVEN" || sk_fail "no second question: $SK_DRIVEN"
        : >"$(c)/stop.txt"
        wait $holder || sk_fail "the probe did not end"
    fi
    sk_drive "answer $answer 30"
    rc=0
    wait "$pid" || rc=$?
    touch "$(c)/stop.txt"
    wait $holder 2>/dev/null || true
    sk_wine_settle
    want=$([ $answer = Retry ] && echo 0 || echo 4)
    sk_expect_eq "$answer: exit code" "$want" "$rc"
    if [ $answer = Retry ]; then installed || sk_fail "Retry after closing did not install"
    else ! installed && no_work_folder || sk_fail "Cancel installed or left the work folder"; fi
done

# The internet check against a server on loopback, and a closed port.
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$t/pkg" && exec /usr/bin/python3 -m http.server --bind 127.0.0.1 "$port" >/dev/null 2>&1) &
server=$!
listening() { /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null; }
sk_wait_until 60 "the HTTP server to listen on 127.0.0.1:$port" listening
package "$t/online.exe" "Admin=1\r\nInternet=1\r\nInternetCheckURL=http://127.0.0.1:$port/\r\n"
expect_install "$t/online.exe"
kill $server; wait $server 2>/dev/null || true
package "$t/offline.exe" "Internet=1\r\nInternetCheckURL=http://127.0.0.1:$port/\r\n"
expect_box "$t/offline.exe" '| This installation requires an Active Internet Connection.
| 
| Installation cannot continue.' OK

# The registered owner fills the user fields, from the 64-bit view for an
# x64=1 setup (which also goes on here, on 64-bit Windows).
nt='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
for view in 32 64; do
    wine reg add "$nt" /v RegisteredOwner /d "Ann $view" /f /reg:$view >/dev/null
    wine reg add "$nt" /v RegisteredOrganization /d "ACME $view" /f /reg:$view >/dev/null
done
for x64 in 0 1; do
    package "$t/user.exe" "x64=$x64\r\n[INI]\r\n0=<InstallDir>\\owner.ini*?User*?Name*?<UserName>, <UserCompany>*?Yes*?No\r\n"
    expect_install "$t/user.exe"
    view=$([ $x64 = 1 ] && echo 64 || echo 32)
    grep -qxF "Name=Ann $view, ACME $view" <(tr -d '\r' <"$(c)/Checked/owner.ini") ||
        sk_fail "x64=$x64: the user fields are: $(cat "$(c)/Checked/owner.ini")"
done

# 32-bit Windows: x64=1 stops before the family is looked at; /N passes.
sk_wine_prefix prefix32 win32
package "$t/x64.exe" 'x64=1\r\nWin7=0\r\nWinXP=0\r\n'
expect_box "$t/x64.exe" '| This installation requires a 64-bit version of Windows.
| 
| Installation cannot continue.' OK
expect_install "$t/x64.exe" /N
family_off "winxp WinXP 95/98/ME/NT/2000/Server 2003/Vista/7/8" \
           "win2003 WinSrv2003 95/98/ME/NT/2000/XP/Vista/7/8" \
           "win2k Win2000 95/98/ME/NT/XP/Server 2003/Vista/7/8"
echo "requirement checks passed"
