#!/usr/bin/env bash
# One silent installation that uses every list of the script: files, a
# program-group and a desktop shortcut, registry keys and values, INI values.
# Uninstall.ini holds the records of each section in the order they were made.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
sk_wine_init
t=$SK_TEST_TMP
mkdir -p "$t/pkg"
printf 'a\r\n' >"$t/pkg/a.txt"
printf 'b\r\n' >"$t/pkg/b.txt"
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
UpgradeMode=1
AppName=Full Run
AppVersion=1.0
InstallationPath=C:\Full
ProgramGroup=Full Run
Uninstall=1
ShowAddRemove=1
[Files]
0=<InstallDir>\a.txt??Overwrite?Yes
1=<InstallDir>\sub\b.txt??Overwrite?Yes
[Sources]
0=a.txt
1=b.txt
[Shortcuts]
g=<ProgramGroup>\A.lnk*?<InstallDir>\a.txt*?A*?*?*?*?0*?Normal
d=<CommonDesktop>\B.lnk*?<InstallDir>\sub\b.txt*?B*?*?*?*?0*?Normal
[Registry]
r1=HKEY_CURRENT_USER\Software\SkFull\Sub*?Name*?REG_SZ*?<AppName>*?NO*?YES
r2=HKEY_CURRENT_USER\Software\SkFull\Sub*?Size*?REG_DWORD*?42*?NO*?YES
[INI]
i1=<InstallDir>\app.ini*?Main*?Folder*?<InstallDir>*?NO*?YES
i2=<InstallDir>\app.ini*?Main*?Name*?<AppName>*?NO*?YES
INI
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --no-uninstaller -o "$t/full.exe" "$t/pkg/setup.ini" >/dev/null
rc=0
sk_wine_run 120 "$t/full.exe" /S || rc=$?
sk_expect_eq "exit code" 0 "$rc"
log=$(tr -d '\r' <"$WINEPREFIX/drive_c/Full/Uninstall.ini")
records() { awk -v s="[$1]" '$0 == s { on = 1; next } /^\[/ { on = 0 } on && NF' <<<"$log"; }
group='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Full Run'
want() {  # SECTION, then the expected records on stdin
    local got expected
    got=$(records "$1")
    expected=$(cat)
    [ "$got" = "$expected" ] || sk_fail "[$1] reads
$got
--- not ---
$expected"
}
want Folders <<EOF2
0=C:\\Full
1=C:\\Full\\sub
2=$group
EOF2
want Files <<EOF2
0=C:\\Full\\a.txt
1=C:\\Full\\sub\\b.txt
2=C:\\Full\\Uninstall.ini
3=$group\\A.lnk
4=C:\\users\\Public\\Desktop\\B.lnk
5=C:\\Full\\app.ini
EOF2
want RegistryKeys <<'EOF2'
0=HKEY_CURRENT_USER\Software\SkFull
1=HKEY_CURRENT_USER\Software\SkFull\Sub
2=HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Full Run
EOF2
want RegistryValues <<'EOF2'
0=HKEY_CURRENT_USER\Software\SkFull\Sub*?Name
1=HKEY_CURRENT_USER\Software\SkFull\Sub*?Size
EOF2
want INIValues <<'EOF2'
0=C:\Full\app.ini*?Main*?Folder
1=C:\Full\app.ini*?Main*?Name
EOF2
sk_expect_eq "the DWORD HKCU\Software\SkFull\Sub Size" 0x2a "$(sk_wine_reg_read 'HKCU\Software\SkFull\Sub' Size 32)"
grep -qx 'Name=Full Run' <(tr -d '\r' <"$WINEPREFIX/drive_c/Full/app.ini") || sk_fail "no line Name=Full Run in app.ini:
$(cat "$WINEPREFIX/drive_c/Full/app.ini")"
echo "full run checks passed"
