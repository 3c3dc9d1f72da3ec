#!/usr/bin/env bash
# [Registry] lines of the real setup.exe under Wine: the four types with
# their data, an x64=0 setup's HKLM\SOFTWARE keys in the 32-bit view and an
# x64=1 setup's in the 64-bit view only, an existing value kept, the key and
# value records of Uninstall.ini in order, and a REG_DWORD that is no number
# reported with [Messages] 18 while the run goes on.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
mk=$SK_NATIVE_BUILD_DIR/mksetup
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
mkdir -p "$t/pkg"
# One file, so that the installation folder exists to receive Uninstall.ini.
printf 'app\r\n' >"$t/pkg/app.exe"

# TYPE and DATA of a value as reg prints them.
expect() {  # KEY NAME VIEW "TYPE DATA"
    sk_expect_eq "$1 $2 (/reg:$3)" "$4" "$(sk_wine_reg_read -t "$1" "$2" "$3")"
}
no_value() {  # KEY NAME VIEW WHAT
    if sk_wine_reg_query "$1" "$2" "$3" >/dev/null; then
        sk_fail "$4 was written: $1 $2 (/reg:$3) is $(sk_wine_reg_read -t "$1" "$2" "$3")"
    fi
}
absent() {  # KEY VIEW
    if wine reg query "$1" /reg:"$2" >/dev/null 2>&1; then sk_fail "$1 exists in /reg:$2"; fi
}
section() {  # FILE NAME: the section's lines
    tr -d '\r' <"$1" | awk -v s="[$2]" '/^\[/ { on = ($0 == s); next } on'
}

package() {  # X64 EXE, the [Registry] lines on stdin
    {
        printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Registry Test\r\nAppVersion=1\r\nInstallationPath=C:\\RegTest\r\nUninstall=1\r\nx64=%s\r\n' "$1"
        printf '[Files]\r\n0=<InstallDir>\\app.exe??Overwrite?Yes\r\n[Sources]\r\n0=app.exe\r\n[Registry]\r\n'
        cat
    } >"$t/pkg/setup.ini"
    # --lax: some lines are wrong on purpose, to see what the setup makes of them.
    "$mk" --lax --stub "$stub" -o "$t/$2" "$t/pkg/setup.ini" >/dev/null
}

# A value that exists already and is not to be overwritten.
wine reg add 'HKCU\Software\SkRegKeep' /v Keep /d old /f >/dev/null 2>&1 || sk_fail "reg add of the value to keep failed"

package 0 reg32.exe <<'INI'
0=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest\Deep*?Text*?REG_SZ*?<InstallDir>\app.exe*?NO*?YES
1=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest\Deep*?Path*?reg_expand_sz*?%SystemRoot%\sk*?NO*?YES
2=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest\Deep*?Bad*?REG_DWORD*?12abc*?NO*?YES
3=hkey_current_user\Software\SkRegTest\*?Count*?REG_DWORD*?$FF*?NO*?YES
4=HKEY_CURRENT_USER\Software\SkRegTest*?Blob*?REG_BINARY*?01,02,0A*?NO*?YES
5=HKEY_CURRENT_USER\Software\SkRegTest*?Spaced*?REG_BINARY*?01 02 0a*?NO*?NO
6=HKEY_CURRENT_USER\Software\SkRegTest*?Dec*?REG_DWORD*?1000*?NO*?YES
7=HKEY_CURRENT_USER\Software\SkRegKeep*?Keep*?REG_SZ*?new*?NO*?YES
8=HKEY_CURRENT_USER\Software\SkRegTest*?Short*?REG_SZ*?five fields*?NO
INI
sk_wine_start 120 "$t/reg32.exe" /S
pid=$SK_WINE_PID
sk_drive "wait-msgbox 60"
msg=$SK_DRIVEN
sk_drive "answer OK 30"
rc=0
sk_wine_wait "$pid" || rc=$?
sk_wine_settle
sk_expect_eq "x64=0: exit code (3: completed with errors)" 3 "$rc"
sk_expect_eq "the box of the bad REG_DWORD" 'caption: Setup
| Error creating registry value:
| HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest\Deep: Bad
| 
| Access is denied.
button: OK' "$msg"

k='HKLM\SOFTWARE\SkRegTest\Deep'
expect "$k" Text 32 'REG_SZ C:\RegTest\app.exe'
expect "$k" Path 32 'REG_EXPAND_SZ %SystemRoot%\sk'
no_value "$k" Bad 32 "the bad REG_DWORD"
absent 'HKLM\SOFTWARE\SkRegTest' 64
u='HKCU\Software\SkRegTest'
expect "$u" Count 32 'REG_DWORD 0xff'
expect "$u" Blob 32 'REG_BINARY 01020A'
expect "$u" Spaced 32 'REG_BINARY 01020A'
expect "$u" Dec 32 'REG_DWORD 0x3e8'
no_value "$u" Short 32 "a five-field line"
expect 'HKCU\Software\SkRegKeep' Keep 32 'REG_SZ old'

log=$c/RegTest/Uninstall.ini
[ -f "$log" ] || sk_fail "no Uninstall.ini"
sk_expect_eq "[RegistryKeys] of Uninstall.ini" '0=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest
1=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest\Deep
2=HKEY_CURRENT_USER\Software\SkRegTest' "$(section "$log" RegistryKeys)"
sk_expect_eq "[RegistryValues] of Uninstall.ini" '0=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest\Deep*?Text
1=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest\Deep*?Path
2=HKEY_CURRENT_USER\Software\SkRegTest*?Count
3=HKEY_CURRENT_USER\Software\SkRegTest*?Blob
4=HKEY_CURRENT_USER\Software\SkRegTest*?Dec' "$(section "$log" RegistryValues)"

# A 64-bit setup writes HKLM\SOFTWARE in the 64-bit view and not the 32-bit one.
package 1 reg64.exe <<'INI'
0=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest64*?Text*?REG_SZ*?sixty-four*?NO*?YES
1=HKEY_LOCAL_MACHINE\SOFTWARE\SkRegTest64*?Num*?REG_DWORD*?$FFFFFFFF*?NO*?YES
INI
sk_wine_start 120 "$t/reg64.exe" /S
pid=$SK_WINE_PID
rc=0
sk_wine_wait "$pid" || rc=$?
sk_wine_settle
sk_expect_eq "x64=1: exit code" 0 "$rc"
expect 'HKLM\SOFTWARE\SkRegTest64' Text 64 'REG_SZ sixty-four'
expect 'HKLM\SOFTWARE\SkRegTest64' Num 64 'REG_DWORD 0xffffffff'
absent 'HKLM\SOFTWARE\SkRegTest64' 32

# A key Windows cannot create (a name of more than 255 characters): the
# message, and the run goes on with the next line.
long=$(printf 'k%.0s' $(seq 300))
package 0 regfail.exe <<INI
0=HKEY_CURRENT_USER\Software\\$long*?V*?REG_SZ*?x*?NO*?YES
1=HKEY_CURRENT_USER\Software\SkRegAfter*?V*?REG_SZ*?after*?NO*?YES
INI
sk_wine_start 120 "$t/regfail.exe" /S
pid=$SK_WINE_PID
sk_drive "wait-msgbox 60"
msg=$SK_DRIVEN
sk_drive "answer OK 30"
rc=0
sk_wine_wait "$pid" || rc=$?
sk_wine_settle
sk_expect_eq "key failure: exit code (3: completed with errors)" 3 "$rc"
grep -qxF '| Error creating registry key:' <<<"$msg" && grep -qxF 'caption: Setup' <<<"$msg" &&
    grep -qF "HKEY_CURRENT_USER\Software\\$long" <<<"$msg" || sk_fail "the key failure shows:
$msg"
expect 'HKCU\Software\SkRegAfter' V 32 'REG_SZ after'
echo PASS
