# Wine test harness, sourced by the end-to-end tests.
#   sk_wine_init [win32]    a fresh 64-bit (or 32-bit) WINEPREFIX under a temporary folder
#   sk_wine_prefix NAME [win32]  switch to another fresh prefix in that folder
#   sk_wine_run SECS EXE..  run a Windows program under Xvfb with a time limit;
#                           returns its exit code (124 on time-out)
#   sk_wine_reg_query KEY VALUE 32|64   print a registry value's data
#   sk_wine_unix_path 'C:\x'            the Linux path of a Windows path
# Each test gets its own prefix, copied from a template made once per build
# (making one costs about ten seconds).
set -euo pipefail

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

SK_WINE_TEMPLATE=${SK_WINE_TEMPLATE:-${TMPDIR:-/tmp}/sk-wine-template-$(id -u)}

sk__make_template() {  # [TEMPLATE ARCH]
    local template=${1:-$SK_WINE_TEMPLATE} arch=${2:-win64}
    local lock="$template.lock"
    (
        flock 9
        if [ ! -f "$template/.ready" ]; then
            rm -rf "$template"
            WINEPREFIX="$template" WINEARCH=$arch wineboot -i >/dev/null 2>&1
            # Without a window manager Wine waits 2 s for every visible
            # window that closes, unless it manages the windows itself.
            WINEPREFIX="$template" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
            WINEPREFIX="$template" wineserver -w
            touch "$template/.ready"
        fi
    ) 9>"$lock"
}

sk_wine_init() {  # [win32]: a 32-bit prefix, as 32-bit Windows has
    local template=$SK_WINE_TEMPLATE arch=win64
    if [ "${1:-}" = win32 ]; then template=$SK_WINE_TEMPLATE-win32; arch=win32; fi
    sk__make_template "$template" $arch
    SK_TEST_TMP=$(mktemp -d "${TMPDIR:-/tmp}/sk-test.XXXXXX")
    export WINEPREFIX="$SK_TEST_TMP/prefix"
    cp -a "$template" "$WINEPREFIX"
    rm -f "$WINEPREFIX/.ready"
    trap sk_wine_cleanup EXIT
}

# Another fresh prefix within the same test (the first one is left).
sk_wine_prefix() {  # NAME [win32]
    local template=$SK_WINE_TEMPLATE arch=win64
    if [ "${2:-}" = win32 ]; then template=$SK_WINE_TEMPLATE-win32; arch=win32; fi
    sk__make_template "$template" $arch
    wineserver -k >/dev/null 2>&1 || true
    export WINEPREFIX="$SK_TEST_TMP/$1"
    cp -a "$template" "$WINEPREFIX"
    rm -f "$WINEPREFIX/.ready"
}

sk_wine_cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    sk_x_stop
    [ -n "${SK_KEEP:-}" ] || rm -rf "${SK_TEST_TMP:-/nonexistent}"
}

sk_wine_run() {
    local secs=$1; shift
    local rc=0
    # A server left by a command without a display (wine reg) would give
    # this program a desktop without a display driver.
    wineserver -w
    timeout --kill-after=5 "$secs" xvfb-run -a -s "-screen 0 1024x768x24" wine "$@" || rc=$?
    wineserver -w
    return $rc
}

sk_wine_reg_query() {
    local key=$1 value=$2 view=$3
    # Lines read "    NAME    TYPE    DATA"; names and data may hold blanks.
    wine reg query "$key" /v "$value" /reg:"$view" 2>/dev/null | tr -d '\r' |
        awk -v v="$value" 'index($0, "    " v "    ") == 1 {
            rest = substr($0, length(v) + 9); sub(/^[A-Z_]+    /, "", rest); print rest; found = 1 }
            END { exit !found }'
}

sk_wine_unix_path() {
    local p=$1
    local drive rest
    drive=$(printf '%s' "${p:0:1}" | tr 'A-Z' 'a-z')
    rest=${p:2}
    printf '%s/dosdevices/%s:%s\n' "$WINEPREFIX" "$drive" "$(printf '%s' "$rest" | tr '\\' '/')"
}

sk_fail() { echo "FAIL: $*" >&2; exit 1; }

# One X server for a whole test, for programs that must share a display (a
# driver and the window it drives). Call after sk_wine_init; sk_wine_cleanup
# stops it. sk_wine_run keeps starting its own server.
#   sk_x_start              start Xvfb, export DISPLAY
#   sk_wine_start SECS EXE..  start a Windows program in the background with a
#                           time limit; its pid is left in SK_WINE_PID
#   sk_wine_wait PID        wait for it; returns its exit code (124 on time-out)
sk_x_start() {
    [ -n "${SK_TEST_TMP:-}" ] || sk_fail "sk_x_start needs sk_wine_init first"
    local fdfile="$SK_TEST_TMP/x-display" i
    : >"$fdfile"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    SK_X_PID=$!
    for i in $(seq 100); do
        [ -s "$fdfile" ] && break
        kill -0 "$SK_X_PID" 2>/dev/null || sk_fail "Xvfb did not start"
        sleep 0.05
    done
    [ -s "$fdfile" ] || sk_fail "Xvfb gave no display"
    export DISPLAY=":$(tr -d '[:space:]' <"$fdfile")"
}

sk_x_stop() {
    if [ -n "${SK_X_PID:-}" ]; then
        kill "$SK_X_PID" 2>/dev/null || true
        wait "$SK_X_PID" 2>/dev/null || true
        SK_X_PID=
    fi
}

sk_wine_start() {
    local secs=$1; shift
    wineserver -w
    timeout --kill-after=5 "$secs" wine "$@" &
    SK_WINE_PID=$!
}

sk_wine_wait() {
    local rc=0
    wait "$1" || rc=$?
    return $rc
}

# Runs uidriver on a script (one command per line) against the shared
# display; its output lands in $SK_DRIVEN. Fails the test when the driver
# does, unless the expected exit code is given first: sk_drive [-rc N] SCRIPT
sk_drive() {
    local want=0 rc=0
    if [ "$1" = "-rc" ]; then want=$2; shift 2; fi
    printf '%s\n' "$1" >"$SK_TEST_TMP/drive-script"
    SK_DRIVEN=$(timeout 90 wine "${SK_WIN32_BUILD_DIR:?}/tools/uidriver/uidriver.exe" \
        "Z:${SK_TEST_TMP//\//\\}\\drive-script" | tr -d '\r') || rc=$?
    [ "$rc" = "$want" ] || sk_fail "uidriver exited $rc, not $want, on:
$1
output:
$SK_DRIVEN"
}

# The prefix's temporary folder of the user (C:\users\<user>\Temp).
sk_wine_temp() {
    find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -name Temp ! -path '*/Public/*' | head -1
}

# Every file of drive C: outside the user's temporary folder, with its size,
# to show what a run wrote.
sk_wine_c_listing() {
    (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -printf '%p %s\n' | sort)
}
