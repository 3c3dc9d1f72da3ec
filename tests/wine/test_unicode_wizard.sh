#!/usr/bin/env bash
# The real setup.exe's wizard with names beyond the ANSI code page typed in
# by the user: a Greek, Cyrillic and CJK installation folder and program
# group land as typed, the uninstall log (UTF-8 after the mark) holds them,
# and the finish page starts a program and opens a readme of such names
# (the readme through the shell's .txt association); then the silent
# Uninstall.exe removes all of it.
source "$(dirname "$0")/harness.sh"
sk_wine_init
sk_x_start
source "$(dirname "$0")/wizard_lib.sh"
# Wine names the Linux files in the locale's character set: one that exists.
export LC_ALL=C.UTF-8
probe=$SK_WIN32_BUILD_DIR/tests/win32/sk_probe.exe
[ -f "$probe" ] || sk_fail "no $probe"
t=$SK_TEST_TMP
arp='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
typed_dir=' Ωμέγα\Папка 日本'  # after "C:\Tool", key by key
dir="C:\\Tool$typed_dir"
group='Группа 日本 é'
prog='Программа 日本.exe'
readme='Читай Ωμέγα.txt'
lnk='Ярлык Ω'

# The programs the finish page starts write their stamps beside them, in a
# folder of ASCII (the probe finds it through the ANSI functions); the
# .txt association starts the probe too, once the shell has found the file.
mkdir -p "$WZ_C/Probe"
cp "$probe" "$WZ_C/Probe/$prog"
cp "$probe" "$WZ_C/Probe/probe.exe"
{ wine reg add 'HKCR\.txt' /ve /d txtfile /f &&
    wine reg add 'HKCR\txtfile\shell\open\command' /ve /d 'C:\Probe\probe.exe /stamp readme' /f; } >/dev/null 2>&1 ||
    sk_fail "cannot set the .txt association"
wineserver -w
stamps=$WZ_C/Probe/stamps.log

printf 'payload\r\n' >"$WZ_PKG/a.txt"
printf 'Grüße\r\n' >"$WZ_PKG/$readme"
WZ_FILES=(a.txt "$readme")
WZ_SECTIONS="[Shortcuts]
0=<ProgramGroup>\\$lnk.lnk*?<InstallDir>\\a.txt*?*?*?*?*?0*?Normal"
wz_script Welcome DestinationFolder ProgramGroup Ready Finish <<INI
Uninstall=1
ShowAddRemove=1
LaunchFile=1
LaunchFileChecked=1
LaunchFileName=C:\\Probe\\$prog /stamp launch
ViewReadme=1
ViewReadmeChecked=1
ViewReadmeFile=<InstallDir>\\$readme
INI
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$SK_WIN32_BUILD_DIR/setup.exe" \
    --uninstaller "$SK_WIN32_BUILD_DIR/Uninstall.exe" -o "$t/w.exe" "$WZ_PKG/setup.ini" >/dev/null 2>&1 ||
    sk_fail "mksetup refused $WZ_PKG/setup.ini"
before=$(sk_wine_c_listing)

wz_start "$t/w.exe"
wz_check "the folder and the group typed in" <<EOF
wait-window 60
click @BtnNext
set-text @Edit1 "C:\\\\Tool"
type "$WZ_TITLE" @Edit1 "${typed_dir//\\/\\\\}"
text @Edit1 => $dir
click @BtnNext
set-text @ComboBox1 ""
type "$WZ_TITLE" @ComboBox1 "$group"
text @ComboBox1 => $group
click @BtnNext
text @Memo1 => Destination directory:\n\t$dir\n\nStart Menu folder:\n\t$group
click @BtnNext
wait-text @BtnNext Finish 60
click @BtnNext
wait-gone 20
EOF
wz_end 0

for i in $(seq 100); do
    [ "$(tr -d '\r' 2>/dev/null <"$stamps" | wc -l)" -ge 2 ] && break
    sleep 0.1
done
sk_expect_eq "the programs the finish page started" "launch readme" \
    "$(tr -d '\r' 2>/dev/null <"$stamps" | sort -k2,2n | cut -d' ' -f1 | paste -sd' ')"

u=$(sk_wine_unix_path "$dir")
sk_expect_eq "a.txt in the typed folder" payload "$(tr -d '\r' <"$u/a.txt" 2>/dev/null)"
sk_expect_eq "the readme in the typed folder" 'Grüße' "$(tr -d '\r' <"$u/$readme" 2>/dev/null)"
groupdir="C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$group"
[ -f "$(sk_wine_unix_path "$groupdir")/$lnk.lnk" ] ||
    sk_fail "no shortcut in the typed group: $(find "$WZ_C/ProgramData" -name '*.lnk')"
log=$u/Uninstall.ini
[ "$(head -c 3 "$log" | od -An -tx1 | tr -d ' ')" = efbbbf ] || sk_fail "the uninstall log is not UTF-8 after the mark:
$(od -c "$log" | head -3)"
records=$(tail -c +4 "$log" | tr -d '\r')
for want in "InstallDir=$dir" "ProgramGroupDir=$groupdir" "0=C:\\Tool Ωμέγα" "1=$dir" \
    "2=$groupdir" "1=$dir\\$readme" "4=$groupdir\\$lnk.lnk"; do
    grep -qxF -- "$want" <<<"$records" || sk_fail "the uninstall log has no line '$want':
$records"
done
# (reg query prints in the console's code page: the export is read instead)
entry=$(sk_wine_reg_export "$arp\\$WZ_APP" 32)
want="\"UninstallString\"=\"\\\"${dir//\\/\\\\}\\\\Uninstall.exe\\\"\""
grep -qxF -- "$want" <<<"$entry" || sk_fail "the Add/Remove entry has no line $want:
$entry"

rc=0
sk_wine_run 300 "$u/Uninstall.exe" /S || rc=$?
wineserver -w
sk_expect_eq "the uninstaller's exit code" 0 "$rc"
sk_expect_eq "drive C: after the removal" "$before" "$(sk_wine_c_listing | grep -vE '^./Probe/(stamps|probe).log ')"
[ -z "$(sk_wine_reg_export "$arp\\$WZ_APP" 32)" ] || sk_fail "the Add/Remove entry is left"
echo "unicode wizard checks passed"
