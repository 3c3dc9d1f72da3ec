#!/usr/bin/env bash
# A UTF-8 script (with its BOM) naming Cyrillic, Greek, CJK and accented
# Latin letters in AppName, folders, files (named so on Linux too), a
# shortcut's name, target, arguments and description, registry keys, value
# names and REG_SZ / REG_EXPAND_SZ data: the real setup.exe installs every
# one under exactly that name and text, and the real Uninstall.exe (silent)
# removes all of it, leaving drive C: and the keys as they were, the main
# program of such a name found running and closed first. Once with
# the script's folder, once with /P naming another such folder, and once in a
# prefix whose ANSI code page is 1251 (LANG=ru_RU.UTF-8): names the ANSI page
# cannot hold (Greek, CJK) must come out right there too.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
uninstaller=$SK_WIN32_BUILD_DIR/Uninstall.exe
target=$SK_WIN32_BUILD_DIR/tools/uidriver/uidriver_target.exe
for f in "$stub" "$uninstaller" "$target"; do [ -f "$f" ] || sk_fail "no $f"; done
sk_wine_init
t=$SK_TEST_TMP
arp='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'

# The table of names.
app='Café Ωμέγα Мир 日本'
group='Группа Ω 日本'
dir='C:\Программы\Ωmega 日本'
sub='Папка ñ'
files=('Grüße.txt' 'файл-日本.txt' 'Ελληνικά 中文.txt')
main='Программа Ω 日本.exe'
lnk="Ярлык Ω 日本"
desc='Описание é 日本'
# Wine keeps a shortcut's target in the ANSI code page only (Windows adds
# the UTF-16 path): a second shortcut's target that code page 1252 holds.
lnk2='Ярлык Latin'
target2='C:\Café Grüße\naïve ñ.txt'
key='Software\Ключ Ω 日本\Ωμέγα'
sz_name='Значение'
sz_data='Grüße Ωμέγα 日本'
ex_name='Путь é'
ex_data='%SystemRoot%\Ωμέγα 日本'

mkdir -p "$t/pkg"
for i in "${!files[@]}"; do printf 'file %d: %s\r\n' "$i" "${files[$i]}" >"$t/pkg/${files[$i]}"; done
cp "$target" "$t/pkg/$main"
{
    printf '\xef\xbb\xbf[Setup]\r\nUpgradeMode=1\r\nAppName=%s\r\nAppVersion=1\r\n' "$app"
    printf 'InstallationPath=%s\r\nProgramGroup=%s\r\nUninstall=1\r\nShowAddRemove=1\r\n' "$dir" "$group"
    printf 'MainExecutable=<InstallDir>\\%s\\%s\r\n' "$sub" "$main"
    printf '[Files]\r\n'
    for i in "${!files[@]}"; do printf '%d=<InstallDir>\\%s\\%s??Overwrite?Yes\r\n' "$i" "$sub" "${files[$i]}"; done
    printf '3=<InstallDir>\\%s\\%s??Overwrite?Yes\r\n' "$sub" "$main"
    printf '[Sources]\r\n'
    for i in "${!files[@]}"; do printf '%d=%s\r\n' "$i" "${files[$i]}"; done
    printf '3=%s\r\n' "$main"
    printf '[Shortcuts]\r\n0=<ProgramGroup>\\%s.lnk*?<InstallDir>\\%s\\%s*?%s*?-x "<InstallDir>\\%s"*?*?*?0*?Normal\r\n' \
        "$lnk" "$sub" "${files[1]}" "$desc" "$sub"
    printf '1=<ProgramGroup>\\%s.lnk*?%s*?*?*?*?*?0*?Normal\r\n' "$lnk2" "$target2"
    printf '[Registry]\r\n'
    printf '0=HKEY_CURRENT_USER\\%s*?%s*?REG_SZ*?%s*?NO*?YES\r\n' "$key" "$sz_name" "$sz_data"
    printf '1=HKEY_CURRENT_USER\\%s*?%s*?REG_EXPAND_SZ*?%s*?NO*?YES\r\n' "$key" "$ex_name" "$ex_data"
    printf '2=HKEY_CURRENT_USER\\%s*?Folder*?REG_SZ*?<InstallDir>\\%s*?NO*?YES\r\n' "$key" "$sub"
} >"$t/pkg/setup.ini"
"$SK_NATIVE_BUILD_DIR/mksetup" --stub "$stub" --uninstaller "$uninstaller" -q -o "$t/unicode.exe" \
    "$t/pkg/setup.ini" >/dev/null || sk_fail "mksetup failed"

# A value of the exported key, as text: REG_SZ as written, REG_EXPAND_SZ
# (hex(2): its UTF-16 bytes) decoded.
reg_value() {  # EXPORT NAME
    local line
    line=$(awk -v n="\"$2\"=" 'index($0, n) == 1 { on = 1 } on { print; if ($0 !~ /\\$/) exit }' <<<"$1")
    [ -n "$line" ] || { echo "(no value '$2')"; return; }
    line=${line#*\"=}
    case $line in
        \"*) line=${line#\"}; line=${line%\"}; sed 's/\\\(.\)/\1/g' <<<"$line" ;;
        hex\(2\):*)
            tr -d '\\\n ' <<<"${line#hex(2):}" | tr ',' '\n' | sed '/^$/d' | head -n -2 | tr -d '\n' |
                xxd -r -p | iconv -f UTF-16LE -t UTF-8
            echo
            ;;
        *) echo "(unexpected: $line)" ;;
    esac
}

# LABEL LNK LINE..: lnkinfo shows each "Label: value" line of the shortcut.
shortcut_has() {
    local label=$1 file=$2 info want
    shift 2
    info=$(lnkinfo "$file" | tr -d '\r' | sed -E 's/^[[:space:]]*([^:]*[^[:space:]])[[:space:]]*:[[:space:]]*/\1: /') ||
        sk_fail "$label: lnkinfo cannot read $file"
    for want in "$@"; do
        grep -qxF -- "$want" <<<"$info" || sk_fail "$label: ${file##*/} has no '$want':
$info"
    done
}

# LABEL FOLDER [SETUP-ARGS..]: install silently, check every name and text,
# uninstall silently, check that nothing is left.
install_and_remove() {
    local label=$1 folder=$2 rc=0 before i u lnkdir export uninst
    shift 2
    before=$(sk_wine_c_listing)
    sk_wine_run 300 "$package" /S "$@" || rc=$?
    wineserver -w
    sk_expect_eq "$label: setup exit code" 0 "$rc"

    for i in "${!files[@]}"; do
        u=$(sk_wine_unix_path "$folder\\$sub\\${files[$i]}")
        [ -f "$u" ] || sk_fail "$label: no ${files[$i]} in $folder\\$sub; there: $(find "$(sk_wine_unix_path "$folder")/.." 2>/dev/null | head -20)"
        sk_expect_eq "$label: ${files[$i]}" "file $i: ${files[$i]}" "$(tr -d '\r' <"$u")"
    done

    lnkdir="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$group"
    [ -f "$lnkdir/$lnk.lnk" ] && [ -f "$lnkdir/$lnk2.lnk" ] ||
        sk_fail "$label: no shortcuts $group\\$lnk.lnk and $lnk2.lnk: $(find "$WINEPREFIX/drive_c/ProgramData" -name '*.lnk')"
    shortcut_has "$label" "$lnkdir/$lnk.lnk" "Description: $desc" \
        "Working directory: $folder\\$sub" "Command line arguments: -x \"$folder\\$sub\""
    [ "$ansi" != 1252 ] || shortcut_has "$label" "$lnkdir/$lnk2.lnk" "Local path: $target2"

    export=$(sk_wine_reg_export "HKCU\\$key" 32)
    [ -n "$export" ] || sk_fail "$label: no key HKCU\\$key"
    sk_expect_eq "$label: $sz_name (REG_SZ)" "$sz_data" "$(reg_value "$export" "$sz_name")"
    sk_expect_eq "$label: $ex_name (REG_EXPAND_SZ)" "$ex_data" "$(reg_value "$export" "$ex_name")"
    sk_expect_eq "$label: Folder (REG_SZ)" "$folder\\$sub" "$(reg_value "$export" Folder)"
    export=$(sk_wine_reg_export "$arp\\$app" 32)
    sk_expect_eq "$label: the Add/Remove entry's DisplayName" "$app 1" "$(reg_value "$export" DisplayName)"
    uninst=$(reg_value "$export" UninstallString)
    sk_expect_eq "$label: UninstallString" "\"$folder\\Uninstall.exe\"" "$uninst"

    rc=0
    if [ "$label" = "script folder" ]; then
        # The main program running: found by its name, asked to close, then removed.
        timeout --kill-after=5 120 wine "$folder\\$sub\\$main" &
        main_pid=$!
        sk_drive 'wait-window "Driver Target" 30'
        timeout --kill-after=5 120 wine "$(sk_wine_unix_path "$folder\\Uninstall.exe")" /S /Q \
            "/LOG=Z:${t//\//\\}\\uninstall.log" &
        sk_wine_wait $! || rc=$?
        wineserver -w
        sk_expect_eq "$label: uninstaller exit code" 0 "$rc"
        sk_run_log "$label: uninstaller" "$t/uninstall.log" 0
        sk_logged "$label: uninstaller" "Program closed: $folder\\$sub\\$main"
        rc=0
        wait "$main_pid" || rc=$?
        [ "$rc" != 124 ] || sk_fail "$label: $main was not closed"
    else
        sk_wine_run 300 "$(sk_wine_unix_path "$folder\\Uninstall.exe")" /S || rc=$?
        wineserver -w
        sk_expect_eq "$label: uninstaller exit code" 0 "$rc"
    fi
    sk_expect_eq "$label: drive C: after the removal" "$before" "$(sk_wine_c_listing)"
    [ -z "$(sk_wine_reg_export "HKCU\\Software\\Ключ Ω 日本" 32)" ] || sk_fail "$label: HKCU\\Software\\Ключ Ω 日本 is left:
$(sk_wine_reg_export "HKCU\\Software\\Ключ Ω 日本" 32)"
    [ -z "$(sk_wine_reg_export "$arp\\$app" 32)" ] || sk_fail "$label: the Add/Remove entry is left"
}

ansi=1252
package=$t/unicode.exe
install_and_remove "script folder" "$dir"
install_and_remove "/P" 'C:\Другая Ω\日本 ü' /P 'C:\Другая Ω\日本 ü'

# ANSI code page 1251: Wine takes it from the locale, made here for this test.
mkdir -p "$t/locale"
localedef -i ru_RU -f UTF-8 "$t/locale/ru_RU.UTF-8" >/dev/null 2>&1 ||
    sk_fail "localedef cannot make the ru_RU.UTF-8 locale"
export LOCPATH=$t/locale LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
ansi=1251
# The package run from a folder of such a name.
package="$t/Загрузки Ω 日本/unicode.exe"
mkdir -p "${package%/*}"
cp "$t/unicode.exe" "$package"
install_and_remove "code page 1251" "$dir" "/LOG=Z:${t//\//\\}\\setup.log"
sk_run_log "code page 1251" "$t/setup.log" 0
grep -q "code page 1251" <(head -1 "$t/log.txt") ||
    sk_fail "code page 1251: the setup ran in another code page: $(head -1 "$t/log.txt")"
