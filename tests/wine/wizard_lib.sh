# Helpers for the wizard tests of the real setup.exe under Wine, sourced
# after harness.sh (whose sk_wine_init and sk_x_start come first).
#   wz_script DIALOG..  a setup.ini in $WZ_PKG with those pages on
#                       ([Setup] lines on stdin; WZ_FILES, WZ_SECTIONS)
#   wz_package NAME     builds $SK_TEST_TMP/NAME.exe from it
#   wz_start EXE [ARGS..]  starts it without /S; wz_end RC waits for it and
#                       checks its exit code
#   wz_check LABEL      drives the window with the lines on stdin and checks
#                       what they print: "COMMAND => EXPECTED" or "COMMAND";
#                       on a difference it fails naming each command with
#                       what it expected and what it saw
#   wz_read LABEL       the same lines without expectations; output in WZ_OUT
#   wz_lng FILE SECTION KEY  a language text as a page shows it
#   wz_box CAPTION TEXT BUTTON..  a message box as wait-msgbox prints it
# In those lines @Name stands for the control's id (#1000 + its row in the
# layout table, as tests/native/control_ids prints it), the window title ($WZ_TITLE) goes in by
# itself unless the line names one in quotes, and \n and \t in EXPECTED are
# a line break and a tab (so expected paths must not hold them).

WZ_PKG=$SK_TEST_TMP/pkg
WZ_APP=Tool
WZ_VER=2
WZ_TITLE="Setup - $WZ_APP $WZ_VER"
WZ_ON='visible=1 enabled=1 checked=0'   # a shown control
WZ_OFF='visible=0 enabled=1 checked=0'  # a hidden one
WZ_C=$WINEPREFIX/drive_c
mkdir -p "$WZ_PKG"
# Windows reports an English system, whatever this machine's locale.
# (Not a locale of this machine: bash's complaint is muted.)
{ export LC_ALL=en_US.UTF-8; } 2>/dev/null

declare -A WZ_IDS
wz__ids() {
    local name id
    while read -r name id; do
        WZ_IDS[$name]=$id
    done < <("$SK_NATIVE_BUILD_DIR/tests/native/control_ids")
    [ "${WZ_IDS[BtnCancel]:-}" ] || sk_fail "cannot read the controls' ids from tests/native/control_ids"
}
wz__ids

wz_id() { echo "#${WZ_IDS[$1]:?no control $1}"; }

wz_package() {  # NAME
    "$SK_NATIVE_BUILD_DIR/mksetup" --stub "$SK_WIN32_BUILD_DIR/setup.exe" -o "$SK_TEST_TMP/$1.exe" \
        "$WZ_PKG/setup.ini" >/dev/null || sk_fail "mksetup refused $WZ_PKG/setup.ini"
}

# An empty package folder for the next case.
wz_fresh() { rm -rf "$WZ_PKG" && mkdir -p "$WZ_PKG"; }

# A rich text file of one line in the package folder.
wz_rtf() { printf '{\\rtf1\\ansi %s\\par}' "$2" >"$WZ_PKG/$1"; }

# A setup.ini with the Dialog* keys named on (e.g. Welcome License), more
# [Setup] lines from stdin, then the sections in WZ_SECTIONS. It installs
# the files of the package folder named in WZ_FILES (a.txt, made here, when
# unset) into <InstallDir>.
wz_script() {  # DIALOG...
    local d i=0 f
    local -a files=("${WZ_FILES[@]:-a.txt}")
    [ -n "${WZ_FILES:-}" ] || printf 'payload\r\n' >"$WZ_PKG/a.txt"
    {
        printf '[Setup]\nUpgradeMode=1\nAppName=%s\nAppVersion=%s\nInstallationPath=C:\\%s\n' "$WZ_APP" "$WZ_VER" "$WZ_APP"
        printf 'ProgramGroup=%s\nDefaultLanguage=English\n' "$WZ_APP"
        for d in "$@"; do printf 'Dialog%s=1\n' "$d"; done
        cat
        printf '%s\n' "${WZ_SECTIONS:-}"
        printf '[Files]\n'
        for f in "${files[@]}"; do printf '%d=<InstallDir>\\%s??Overwrite?Yes\n' $((i++)) "$f"; done
        printf '[Sources]\n'
        i=0
        for f in "${files[@]}"; do printf '%d=%s\n' $((i++)) "$f"; done
    } >"$WZ_PKG/setup.ini"
}

wz_start() {  # EXE [ARGS..]
    WZ_EXE=$(basename "$1")
    sk_wine_start "${WZ_LIMIT:-120}" "$@"
    WZ_PID=$SK_WINE_PID
}

wz_end() {  # RC
    local rc=0
    sk_wine_wait "$WZ_PID" || rc=$?
    wineserver -w
    [ "$rc" != 124 ] || sk_fail "$WZ_EXE did not end (killed after ${WZ_LIMIT:-120} s)"
    [ "$rc" = "$1" ] || sk_fail "$WZ_EXE exited with $rc, not $1"
}

# The work folders (QSTMPnnn) in the user's temporary folder.
wz_work_folders() { find "$(sk_wine_temp)" -maxdepth 1 -name 'QSTMP[0-9][0-9][0-9]' | wc -l; }

wz_lng() {  # FILE SECTION KEY: <#> as \n, the two names of the package filled in
    local text
    text=$(iconv -f cp1252 -t utf-8 <"$1" | tr -d '\r' |
        awk -v s="[$2]" -v k="$3" '$0 == s { on = 1; next } /^\[/ { on = 0 }
            on && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }')
    text=${text//<#>/\\n}
    text=${text//<AppName>/$WZ_APP}
    printf '%s' "${text//<AppVersion>/$WZ_VER}"
}

# Commands that name the window first.
wz__titled() {
    case $1 in
        wait-window | wait-gone | text | wait-text | state | click | set-text | items | selected | select | close | position) return 0 ;;
    esac
    return 1
}

# Runs driver lines as they are (@Name replaced); output in WZ_OUT, exit
# code in WZ_RC.
wz_drive() {
    local script=$1 name
    while [[ $script =~ @([A-Za-z][A-Za-z0-9]*) ]]; do
        name=${BASH_REMATCH[1]}
        script=${script//@$name/$(wz_id "$name")}
    done
    printf '%s\n' "$script" >"$SK_TEST_TMP/wz-script"
    WZ_RC=0
    WZ_OUT=$(timeout 120 wine "$SK_WIN32_BUILD_DIR/tools/uidriver/uidriver.exe" \
        "Z:${SK_TEST_TMP//\//\\}\\wz-script" | tr -d '\r') || WZ_RC=$?
}

wz_check() {  # LABEL, lines on stdin
    local label=$1 line cmd want script="" expected="" i n
    local -a cmds=() wants=() has=()
    while IFS= read -r line; do
        [[ $line =~ ^[[:space:]]*$ ]] && continue
        if [[ $line == *" =>"* ]]; then
            cmd=${line%% =>*}
            want=${line#* =>}
            want=${want# }
            want=${want//\\n/$'\n'}
            want=${want//\\t/$'\t'}
            expected+="$want"$'\n'
            has+=(1)
        else
            cmd=$line
            want=
            has+=(0)
        fi
        # The title goes in after the command's name, unless one is given.
        if wz__titled "${cmd%% *}" && [[ $cmd != *' "'* || ${cmd#* } != '"'* ]]; then
            if [[ $cmd == *" "* ]]; then cmd="${cmd%% *} \"$WZ_TITLE\" ${cmd#* }"; else cmd="$cmd \"$WZ_TITLE\""; fi
        fi
        cmds+=("$cmd")
        wants+=("$want")
        script+="$cmd"$'\n'
    done
    wz_drive "$script"
    if [ -n "${WZ_READING:-}" ]; then
        [ "$WZ_RC" = 0 ] || sk_fail "$1: $(grep '^FAIL: ' <<<"$WZ_OUT")
--- the whole driver output:
$WZ_OUT"
        return 0
    fi
    # Trailing empty lines are lost in both, as $(...) drops them.
    [ "$WZ_RC" = 0 ] && [ "$WZ_OUT" = "$(printf '%s' "$expected")" ] && return 0
    # Line up what each command printed with what it should have.
    local report="" seen pad=$'\n'"              "
    local -a out=()
    mapfile -t out <<<"$WZ_OUT"
    for i in "${!cmds[@]}"; do
        [ "${has[$i]}" = 1 ] || continue
        if [ ${#out[@]} = 0 ] || [[ ${out[0]} == "FAIL: "* ]]; then
            report+="  (not reached from here on)"$'\n'
            break
        fi
        n=$(printf '%s\n' "${wants[$i]}" | wc -l)
        seen=$(printf '%s\n' "${out[@]:0:$n}")
        out=("${out[@]:$n}")
        [ "$seen" = "${wants[$i]}" ] && continue
        report+="  ${cmds[$i]}"$'\n'"    expected: ${wants[$i]//$'\n'/$pad}"$'\n'"    saw:      ${seen//$'\n'/$pad}"$'\n'
    done
    local stop=
    [ "$WZ_RC" = 0 ] || stop="the driver stopped: $(grep '^FAIL: ' <<<"$WZ_OUT")"$'\n'
    sk_fail "$label: the window did not show what was expected
$stop$report--- the whole driver output:
$WZ_OUT"
}

# The same lines, without expectations: what they print is left in WZ_OUT.
wz_read() { WZ_READING=1 wz_check "$@"; }

# What wait-msgbox prints for a box, as EXPECTED of a wz_check line.
wz_box() {  # CAPTION TEXT BUTTON..
    local box="caption: $1\\n| ${2//\\n/\\n| }" b
    shift 2
    for b; do box+="\\nbutton: $b"; done
    printf '%s' "$box"
}

# No message box comes up within a second.
wz_no_msgbox() {  # LABEL
    wz_drive "wait-msgbox 1"
    [ "$WZ_RC" = 1 ] || sk_fail "$1: a message box came up:
$WZ_OUT"
}

# The Linux path of the all-users Programs menu of the prefix.
wz_common_programs() { echo "$WZ_C/ProgramData/Microsoft/Windows/Start Menu/Programs"; }
