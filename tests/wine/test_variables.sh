#!/usr/bin/env bash
# Each built-in variable expands to what Windows reports, read back from the
# prefix with "wine reg query" and the environment; in a 64-bit prefix an
# x64=1 setup sees the 64-bit registry view and an x64=0 setup the 32-bit one.
source "$(dirname "$0")/harness.sh"
exe=$SK_WIN32_BUILD_DIR/tests/win32/sk_show_variables.exe
[ -f "$exe" ] || sk_fail "no $exe"
sk_wine_init
t=$SK_TEST_TMP
cp "$exe" "$t/show.exe"
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

reg() {  # KEY VALUE VIEW
    sk_wine_reg_query "$1" "$2" "$3" || true
}
envvar() { wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
parent() { printf '%s' "${1%\\*}"; }
strip() { local v=$1; printf '%s' "${v%\\}"; }

cv='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion'
usf='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
msf='HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
windir=$(envvar windir)
temp=$(envvar TEMP)
langhex=$(reg 'HKLM\System\CurrentControlSet\Control\Nls\Language' Default 64)
[ -n "$windir" ] && [ -n "$temp" ] && [ -n "$langhex" ] || sk_fail "cannot read the prefix's environment"

for x64 in 0 1; do
    view=$([ $x64 = 1 ] && echo 64 || echo 32)
    printf '[Setup]\r\nUpgradeMode=1\r\nx64=%s\r\nAppName=Var Test\r\nAppVersion=3.1\r\nCompanyName=ACME\r\nWebSite=https://a.invalid\r\nSupportLink=https://a.invalid/s\r\nBuildDate=2026-12-31\r\n' \
        "$x64" >"$t/setup.ini"
    out=$(sk_wine_run 60 "$t/show.exe" "$(win "$t/setup.ini")" 'D:\Apps\Var Test' | tr -d '\r') ||
        sk_fail "x64=$x64: sk_show_variables.exe exited with $?"
    pf=$(reg "$cv" ProgramFilesDir $view)
    pf86=$(reg "$cv" 'ProgramFilesDir (x86)' $view)
    [ -n "$pf86" ] || pf86=$pf
    pf64=$pf
    case "$pf" in *'(x86)'*) pf64=${pf%% (x86)*} ;; esac
    appdata=$(reg "$usf" AppData $view)
    desktop=$(reg "$usf" Desktop $view)
    cdesktop=$(reg "$msf" 'Common Desktop' $view)
    localsettings=$(reg "$usf" 'Local Settings' $view)
    [ -n "$localsettings" ] || localsettings=$(reg "$usf" 'Local AppData' $view)
    expected="<ProgramFiles>=$(strip "$pf")
<CommonFiles>=$(strip "$(reg "$cv" CommonFilesDir $view)")
<WindowsDir>=$windir
<SystemDir>=$windir\\system32
<TempDir>=$(strip "$temp")
<FontsDir>=$(reg "$usf" Fonts $view)
<MyDocuments>=$(reg "$usf" Personal $view)
<SystemDrive>=${windir:0:2}
<CurrentDir>=$(win "$t")
<InstallDir>=D:\\Apps\\Var Test
<SentTo>=$(reg "$usf" SendTo $view)
<Favorites>=$(reg "$usf" Favorites $view)
<CommonFavorites>=$(reg "$msf" 'Common Favorites' $view)
<Templates>=$(reg "$usf" Templates $view)
<AppData>=$appdata
<LocalSettings>=$localsettings
<UserProfile>=$(parent "$desktop")
<Desktop>=$desktop
<StartMenu>=$(reg "$usf" 'Start Menu' $view)
<ProgramsMenu>=$(reg "$usf" Programs $view)
<StartUp>=$(reg "$usf" StartUp $view)
<CommonDesktop>=$cdesktop
<CommonStartMenu>=$(reg "$msf" 'Common Start Menu' $view)
<CommonProgramsMenu>=$(reg "$msf" 'Common Programs' $view)
<CommonStartUp>=$(reg "$msf" 'Common StartUp' $view)
<ProgramGroup>=$(reg "$msf" 'Common Programs' $view)\\Group
<QuickLaunch>=$appdata\\Microsoft\\Internet Explorer\\Quick Launch
<AppName>=Var Test
<AppVersion>=3.1
<CompanyName>=ACME
<WebSite>=https://a.invalid
<SupportLink>=https://a.invalid/s
<UserName>=
<UserCompany>=
<Date>=$(date +%-m/%-d/%Y)
<LocalAppData>=$(reg "$usf" 'Local AppData' $view)
<CommonAppData>=$(reg "$msf" 'Common AppData' $view)
<CommonMyDocuments>=$(reg "$msf" 'Common Documents' $view)
<CommonTemplates>=$(reg "$msf" 'Common Templates' $view)
<AllUserProfile>=$(parent "$cdesktop")
<CustomUserInfo>=
<Language>=
<Lng>=
<LngID>=
<SetupTempDir>=C:\\work
<SystemLngID>=$((16#$langhex))
<BuildDate>=2026-12-31
<SetupExe>=$(win "$t/show.exe")
<ProgramFiles64>=$(strip "$pf64")
<InstallDrive>=D:
<SystemDir64>=$windir\\system32
<ProgramFiles86>=$(strip "$pf86")"
    if [ "$out" != "$expected" ]; then
        diff <(echo "$expected") <(echo "$out") >&2 || true
        sk_fail "x64=$x64: the variables differ from what the prefix says (< expected, > got)"
    fi
    want_pf=$([ $x64 = 1 ] && echo 'C:\Program Files' || echo 'C:\Program Files (x86)')
    grep -qxF "<ProgramFiles>=$want_pf" <<<"$out" || sk_fail "x64=$x64: <ProgramFiles> is not $want_pf"
done
echo "variable checks passed"
