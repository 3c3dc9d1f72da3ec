#!/usr/bin/env bash
# The uninstaller as an administrator's deployment tool meets it, on the real
# Uninstall.exe: `start /wait` sees the removal's real exit code; a removal
# killed half-way is finished by a second run; other spellings of a special
# folder and links inside an installation are never followed; a log edited
# after the installation removes nothing outside its folder; two starts at
# once remove once.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
uninstaller=$SK_WIN32_BUILD_DIR/Uninstall.exe
links=$SK_WIN32_BUILD_DIR/tests/win32/sk_links.exe
hold=$SK_WIN32_BUILD_DIR/tests/win32/sk_hold_file.exe
for f in "$stub" "$uninstaller" "$links" "$hold"; do [ -f "$f" ] || sk_fail "no $f"; done
sk_wine_init
sk_x_start
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
arp='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
profile="$c/users/$user"
temp=$(sk_wine_temp)
mkdir -p "$t/pkg"

# NAME FOLDER FILES: a package of FILES small files in FOLDER\d<N/100>\f<N>.txt,
# with the Add/Remove entry.
build() {
    local i
    {
        printf '[Setup]\nUpgradeMode=1\nAppName=%s\nAppVersion=1\nInstallationPath=%s\nUninstall=1\nShowAddRemove=1\n[Files]\n' "$1" "$2"
        for ((i = 0; i < $3; i++)); do printf '%d=<InstallDir>\\d%d\\f%d.txt??Overwrite?Yes\n' $i $((i / 100)) $i; done
        printf '[Sources]\n'
        for ((i = 0; i < $3; i++)); do printf '%d=f.txt\n' $i; done
    } >"$t/pkg/$1.ini"
    printf 'file\r\n' >"$t/pkg/f.txt"
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -q -o "$t/$1.exe" "$t/pkg/$1.ini" \
        >/dev/null || sk_fail "mksetup failed on $1"
}
install() {  # NAME
    local rc=0
    sk_wine_run 300 "$t/$1.exe" /S || rc=$?
    wineserver -w
    [ "$rc" = 0 ] || sk_fail "installing $1 exited $rc"
}
# `start /wait` on the entry's UninstallString, as a deployment tool runs it;
# its exit code in $rc.
uninstall() {  # APPNAME [PARAMETERS...]
    local s
    s=$(sk_wine_reg_query "$arp\\$1" UninstallString 32) || sk_fail "$1 has no UninstallString"
    s=${s#\"}
    s=${s%\"}
    rc=0
    timeout --kill-after=5 120 wine start /wait "$s" "${@:2}" || rc=$?
    # What the second stage leaves to its end is gone right after.
    wineserver -w
}
pending() {
    wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
        tr -d '\r' | grep -i pending || true
}
digest() { sk_wine_reg_query "$arp\\$1" UninstallLogSha256 32; }

# 1. The real exit code through `start /wait`: removed (0), declined (2),
# refused records (4), a file left to the restart (5), a log that names no
# installation folder (1).
build Codes 'C:\Codes' 3
install Codes
[ "$(digest Codes)" = "$(sha256sum <"$c/Codes/Uninstall.ini" | cut -d' ' -f1)" ] ||
    sk_fail "the Add/Remove entry does not hold the log's SHA-256"
s=$(sk_wine_reg_query "$arp\\Codes" UninstallString 32)
timeout --kill-after=5 120 wine start /wait "$s" &
waiter=$!
sk_drive "wait-msgbox 60"
sk_drive "answer No 30"
rc=0
sk_wine_wait "$waiter" || rc=$?
sk_expect_eq "declined: the exit code" 2 "$rc"
[ -f "$c/Codes/d0/f0.txt" ] || sk_fail "declined, and files went"
timeout 120 wine "$hold" 'C:\Codes\d0\f1.txt' 100 >"$t/hold.out" &
hold_pid=$!
sk_wait_until 20 "the held file" grep -q holding "$t/hold.out"
uninstall Codes /S
sk_expect_eq "a file held open: the exit code" 5 "$rc"
kill "$hold_pid" 2>/dev/null || true
wait "$hold_pid" 2>/dev/null || true
wineserver -w
[ ! -e "$c/Codes/d0/f0.txt" ] || sk_fail "the files not held are left"
wineboot -r >/dev/null 2>&1
wineserver -w
[ -z "$(pending)" ] || sk_fail "still pending after the restart: $(pending)"
build Refused 'C:\Refused' 2
install Refused
# A record naming the Windows folder, added by an administrator's hand
# (the log's digest written anew): refused, everything else removed.
printf '[INIValues]\r\n0=C:\\windows*?x*?y\r\n' >>"$c/Refused/Uninstall.ini"
wine reg add "$arp\\Refused" /v UninstallLogSha256 /d "$(sha256sum <"$c/Refused/Uninstall.ini" | cut -d' ' -f1)" \
    /f /reg:32 >/dev/null 2>&1
uninstall Refused /S
sk_expect_eq "a refused record: the exit code" 4 "$rc"
[ -d "$c/windows/system32" ] || sk_fail "the Windows folder went"
[ ! -e "$c/Refused" ] || sk_fail "the rest is left: $(find "$c/Refused")"
mkdir -p "$c/NoDir"
cp "$uninstaller" "$c/NoDir/Uninstall.exe"
printf '[General]\r\nAppName=NoDir\r\n[Files]\r\n0=C:\\NoDir\\Uninstall.exe\r\n' >"$c/NoDir/Uninstall.ini"
rc=0
timeout --kill-after=5 60 wine start /wait 'C:\NoDir\Uninstall.exe' /S || rc=$?
wineserver -w
sk_expect_eq "/S and a log without InstallDir: the exit code" 1 "$rc"
[ -f "$c/NoDir/Uninstall.exe" ] || sk_fail "a log without InstallDir removed something"
grep -q 'does not name the installation folder' "$temp/QSUninstall.log" ||
    sk_fail "no reason in QSUninstall.log: $(cat "$temp/QSUninstall.log" 2>/dev/null)"
rm -f "$temp/QSUninstall.log"
echo "exit codes through start /wait: 2, 5, 4, 1 as documented"

# 2. Killed half-way through 2,000 files, then run again.
build Big 'C:\Big' 2000
install Big
timeout --kill-after=5 120 wine start /wait 'C:\Big\Uninstall.exe' /S &
waiter=$!
# The second stage is found as soon as it starts, so that the kill lands
# at once when a quarter of the files is gone.
second=
for i in $(seq 600); do
    [ -n "$second" ] || second=$(sk_second_stages)
    n=$(find "$c/Big" -name 'f*.txt' | wc -l)
    [ -n "$second" ] && [ "$n" -le 1500 ] && break
    sleep 0.05
done
[ -n "$second" ] || sk_fail "no second stage to end"
kill -9 "$second"
rc=0
sk_wine_wait "$waiter" || rc=$?
wineserver -w
left=$(find "$c/Big" -name 'f*.txt' | wc -l)
[ "$left" -gt 0 ] && [ "$left" -lt 2000 ] || sk_fail "the removal was not stopped half-way: $left files left"
sk_expect_eq "a killed second stage: the first stage's exit code" 4 "$rc"
[ -f "$c/Big/Uninstall.exe" ] && [ -f "$c/Big/Uninstall.ini" ] || sk_fail "the uninstaller or its log went first"
sk_wine_reg_query "$arp\\Big" DisplayName 32 >/dev/null || sk_fail "the Add/Remove entry went first"
uninstall Big /S
sk_expect_eq "run again: the exit code" 0 "$rc"
[ ! -e "$c/Big" ] || sk_fail "run again, it left $(find "$c/Big" | head)"
wine reg query "$arp\\Big" /reg:32 >/dev/null 2>&1 && sk_fail "run again, the Add/Remove entry is left"
[ -z "$(pending)" ] || sk_fail "left to a restart: $(pending)"
[ ! -e "$temp/QSUninstall.exe" ] || sk_fail "the second stage's copy is left"
echo "killed after $((2000 - left)) of 2,000 files: run again, everything gone, exit 0"

# 3. Other spellings of an empty special folder, and links. Wine has no
# subst and no shares, but maps a drive letter and \\server\share through
# its dosdevices folder: a second letter for drive C: and \\localhost\C$
# are made that way; folder links are Unix symbolic links, which Wine
# reports as reparse points.
fav="$profile/Favorites"
mkdir -p "$fav"
[ -z "$(ls -A "$fav")" ] || sk_fail "Favorites is not empty here"
ln -s ../drive_c "$WINEPREFIX/dosdevices/x:"
mkdir -p "$WINEPREFIX/dosdevices/unc/localhost"
ln -s ../../../drive_c "$WINEPREFIX/dosdevices/unc/localhost/c\$"
mkdir -p "$c/Spell"
ln -s ../users "$c/Spell/users link"
ln -s "../users/$user/Favorites" "$c/Spell/fav link"
cp "$uninstaller" "$c/Spell/Uninstall.exe"
{
    printf '[General]\r\nAppName=Spell\r\nInstallDir=C:\\Spell\r\n[Folders]\r\n'
    printf '0=X:\\users\\%s\\Favorites\r\n' "$user"
    printf '1=\\\\localhost\\C$\\users\\%s\\Favorites\r\n' "$user"
    printf '2=C:\\Spell\\users link\\%s\\Favorites\r\n' "$user"
    printf '3=C:\\Spell\\fav link\r\n'
    printf '4=X:\\users\r\n'
} >"$c/Spell/Uninstall.ini"
rc=0
timeout --kill-after=5 60 wine start /wait 'C:\Spell\Uninstall.exe' /S || rc=$?
wineserver -w
sk_expect_eq "other spellings of Favorites: the exit code" 4 "$rc"
[ -d "$fav" ] && [ ! -L "$fav" ] || sk_fail "Favorites went"
[ -L "$c/Spell/fav link" ] || sk_fail "the link in the folder's place went"

# A genuine installation with links placed inside it after the installation:
# a folder it made is now a link to a victim's folder holding a file of an
# installed file's name, another a link to the empty Favorites.
build Genuine 'C:\Genuine' 250
install Genuine
mkdir -p "$profile/Documents/Victim/d1" 2>/dev/null || mkdir -p "$profile/Victim/d1"
victim=$([ -d "$profile/Documents/Victim" ] && echo "$profile/Documents/Victim" || echo "$profile/Victim")
printf 'victim\r\n' >"$victim/d1/f150.txt"
mkdir -p "$c/Elsewhere"
printf 'elsewhere\r\n' >"$c/Elsewhere/f5.txt"
rm -rf "$c/Genuine/d0" "$c/Genuine/d1" "$c/Genuine/d2"
ln -s ../Elsewhere "$c/Genuine/d0"
ln -s "$victim/d1" "$c/Genuine/d1"
ln -s "$fav" "$c/Genuine/d2"
# And a registry link inside the product's Add/Remove key to another key.
wine reg add 'HKLM\SOFTWARE\Victim\Sub' /v keep /d 1 /f /reg:32 >/dev/null 2>&1
wine "$links" reglink 'SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Genuine\Link' \
    '\Registry\Machine\SOFTWARE\Wow6432Node\Victim' >/dev/null || sk_fail "cannot make the registry link"
wineserver -w
[ "$(sk_wine_reg_query "$arp\\Genuine\\Link\\Sub" keep 32)" = 1 ] || sk_fail "the registry link does not lead to the victim"
uninstall Genuine /S
# The links into the profile are refused (4); the one to another folder is left.
sk_expect_eq "a genuine installation with links inside: the exit code" 4 "$rc"
[ "$(cat "$victim/d1/f150.txt")" = $'victim\r' ] || sk_fail "the file behind the link went"
[ "$(cat "$c/Elsewhere/f5.txt")" = $'elsewhere\r' ] || sk_fail "the file behind the other link went"
[ -d "$fav" ] || sk_fail "Favorites behind the link went"
[ "$(cd "$c/Genuine" && find . | sort | tr '\n' ' ')" = '. ./d0 ./d1 ./d2 ' ] ||
    sk_fail "the installation left: $(cd "$c/Genuine" && find . | head)"
[ "$(sk_wine_reg_query 'HKLM\SOFTWARE\Victim\Sub' keep 32)" = 1 ] || sk_fail "the key behind the registry link went"
wine reg query "$arp\\Genuine" /reg:32 >/dev/null 2>&1 && sk_fail "the Add/Remove key is left"
echo "spellings and links: refused or left, nothing behind them touched"

# 4. A log edited after the installation: a file, a registry value and a
# folder outside added. Nothing outside goes, the reason is written, and
# the entry, the log and the uninstaller stay; what lies inside goes.
build Edited 'C:\Edited' 3
install Edited
mkdir -p "$c/Outside/empty"
printf 'keep\r\n' >"$c/Outside/keep.txt"
wine reg add 'HKLM\SOFTWARE\Other Co' /v keep /d 1 /f /reg:32 >/dev/null 2>&1
printf '[Files]\r\n90=C:\\Outside\\keep.txt\r\n[Folders]\r\n90=C:\\Outside\\empty\r\n[RegistryValues]\r\n0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Other Co*?keep\r\n' \
    >>"$c/Edited/Uninstall.ini"
cp "$c/Edited/Uninstall.ini" "$t/edited.ini"
uninstall Edited /S
sk_expect_eq "an edited log: the exit code" 6 "$rc"
[ -f "$c/Outside/keep.txt" ] && [ -d "$c/Outside/empty" ] || sk_fail "an edited log removed outside the folder"
[ "$(sk_wine_reg_query 'HKLM\SOFTWARE\Other Co' keep 32)" = 1 ] || sk_fail "an edited log removed a registry value"
[ ! -e "$c/Edited/d0/f0.txt" ] || sk_fail "an edited log left the files inside the folder"
[ -f "$c/Edited/Uninstall.exe" ] && [ -f "$c/Edited/Uninstall.ini" ] || sk_fail "the registration files went"
sk_wine_reg_query "$arp\\Edited" DisplayName 32 >/dev/null || sk_fail "the Add/Remove entry went"
grep -q 'has been changed since the installation' "$temp/QSUninstall.log" ||
    sk_fail "no reason in QSUninstall.log: $(cat "$temp/QSUninstall.log" 2>/dev/null)"
rm -f "$temp/QSUninstall.log"
# A log from before the digest: the same edits remove as they always did.
wine reg delete "$arp\\Edited" /v UninstallLogSha256 /f /reg:32 >/dev/null 2>&1
uninstall Edited /S
sk_expect_eq "a log without digest: the exit code" 0 "$rc"
[ ! -e "$c/Outside/keep.txt" ] && [ ! -e "$c/Outside/empty" ] || sk_fail "a log without digest kept its records"
[ ! -e "$c/Edited" ] || sk_fail "a log without digest left $(find "$c/Edited")"
echo "edited log: nothing outside removed, exit 6; the same log without digest as before"

# 5. Two starts at once: while the first one asks its question, holding
# the installation's lock, a second silent one ends at once with 7 and
# touches nothing; the first then removes.
build Twice 'C:\Twice' 300
install Twice
timeout --kill-after=5 120 wine start /wait 'C:\Twice\Uninstall.exe' &
one=$!
sk_drive "wait-msgbox 60"
rc=0
timeout --kill-after=5 60 wine start /wait 'C:\Twice\Uninstall.exe' /S || rc=$?
sk_expect_eq "the second start: the exit code" 7 "$rc"
[ -f "$c/Twice/d0/f0.txt" ] || sk_fail "the second start removed files"
grep -q 'being removed already' "$temp/QSUninstall.log" || sk_fail "no reason for the second start"
sk_drive "answer Yes 30"
sk_drive "wait-msgbox 60"
sk_drive "answer OK 30"
rc=0
sk_wine_wait "$one" || rc=$?
wineserver -w
sk_expect_eq "the first start: the exit code" 0 "$rc"
[ ! -e "$c/Twice" ] || sk_fail "two at once left $(find "$c/Twice" | head)"
[ -z "$(pending)" ] || sk_fail "two at once left to a restart: $(pending)"
echo "two at once: the second ended with 7 touching nothing, the first removed with 0"

echo "uninstaller trust checks passed"
