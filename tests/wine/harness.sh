# Wine test harness, sourced by the end-to-end tests.
#   sk_wine_init [win32]    a fresh 64-bit (or 32-bit) WINEPREFIX under a temporary
#                           folder, an X server (DISPLAY) and the prefix's wine
#                           server, both kept until the test ends
#   sk_wine_prefix NAME [win32]  switch to another fresh prefix in that folder
#   sk_wine_run SECS EXE..  run a Windows program with a time limit and wait for
#                           it and what it started; returns its exit code (124
#                           on time-out)
#   sk_wine_start SECS EXE..  start one in the background; pid in SK_WINE_PID
#   sk_wine_wait PID        wait for it; returns its exit code (124 on time-out)
#                           (run and wait fail the test when a message box
#                           stays unanswered for SK_BOX_SECS, 20 s)
#   sk_wine_settle [SECS]   wait until no Windows program of the prefix runs
#   sk_second_stages        the pids of the uninstaller's second stages
#                           (QSUninstall.exe) running in this prefix
#   sk_drive [-rc N|any] SCRIPT  run uidriver on a script, output in SK_DRIVEN
#   sk_wine_reg_query KEY VALUE 32|64   print a value's data; status 1 if missing
#   sk_wine_reg_read [-t] KEY VALUE 32|64  print a value's data (-t: "TYPE DATA"),
#                           or a line saying it is missing; never fails
#   sk_wine_reg_export KEY 32|64   print the key's tree as .reg text
#   sk_wine_unix_path 'C:\x'            the Linux path of a Windows path
#   sk_wait_until SECS WHAT CMD..       poll CMD until it succeeds, or fail naming WHAT
#   sk_expect_eq WHAT EXPECTED ACTUAL   fail showing both unless they are equal
#   sk_at_exit CMD                      run CMD when the test ends, its programs gone
#   sk_fail MESSAGE
# SK_X_DISPLAYS=FIRST-LAST keeps each test's X server to those display numbers.
# Each test gets its own prefix, copied from a template made once per build
# (making one costs about ten seconds). Every program of a test shares one
# display and one wine server: a server that had to start anew for every
# program, and to be waited out after it, cost two seconds each time.
set -eEuo pipefail

export WINEDEBUG=-all
# No menu entries in the user's home for the shortcuts the tests make.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

SK_WINE_TEMPLATE=${SK_WINE_TEMPLATE:-${TMPDIR:-/tmp}/sk-wine-template-$(id -u)}
# Limits for the start of Xvfb and of the prefix's first program; a
# machine running many tests at once may take long.
SK_X_START_SECS=${SK_X_START_SECS:-120}
SK_BOOT_SECS=${SK_BOOT_SECS:-180}

sk_fail() { echo "FAIL: $*" >&2; exit 1; }

# A command that fails where set -e would end the test says so, instead of
# ending it without a word.
sk__died() {  # STATUS COMMAND
    [ "$BASH_SUBSHELL" = 0 ] || return 0
    echo "FAIL: ${BASH_SOURCE[1]##*/} line ${BASH_LINENO[0]}: '$2' exited with $1" >&2
}
trap 'sk__died $? "$BASH_COMMAND"' ERR

# A /LOG log of the setup or the uninstaller: read without its CRs into
# $SK_TEST_TMP/log.txt; its last line must give the exit code wanted.
sk_run_log() {  # WHAT LOG WANTED-CODE
    [ -f "$2" ] || sk_fail "$1: no log at $2"
    tr -d '\r' <"$2" >"$SK_TEST_TMP/log.txt"
    grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} Exit code $3: " \
        <(tail -1 "$SK_TEST_TMP/log.txt") || sk_fail "$1: the log does not end with exit code $3:
$(cat "$SK_TEST_TMP/log.txt")"
}
# Each text on a line of the log sk_run_log read.
sk_logged() {  # WHAT TEXT..
    local what=$1 text
    shift
    for text in "$@"; do
        grep -qF -- "$text" "$SK_TEST_TMP/log.txt" || sk_fail "$what: the log has no line with '$text':
$(cat "$SK_TEST_TMP/log.txt")"
    done
}

sk_expect_eq() {  # WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] && return 0
    if [[ "$2$3" == *$'\n'* ]]; then
        sk_fail "$1: expected
$2
--- got ---
$3"
    fi
    sk_fail "$1: expected '$2', got '$3'"
}

sk_wait_until() {  # SECS WHAT CMD..
    local secs=$1 what=$2
    shift 2
    local end=$((SECONDS + secs))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || sk_fail "waited ${secs} s for $what"
        sleep 0.1
    done
}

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
            WINEPREFIX="$template" command wineserver -w
            touch "$template/.ready"
        fi
    ) 9>"$lock"
}

# The prefix's server outlives each program (-p: it stays 120 s after the
# last one, so that one left behind by a killed test ends by itself). The
# first program starts Wine's services and the desktop; started here with
# no output, they hold no pipe of a later $(...) open.
sk__server_start() {
    command wineserver -p120 </dev/null >/dev/null 2>&1 || sk_fail "wineserver did not start for $WINEPREFIX"
    timeout "$SK_BOOT_SECS" wine reg query 'HKCU\Environment' </dev/null >/dev/null 2>&1 ||
        sk_fail "the prefix's first program did not run within ${SK_BOOT_SECS} s ($WINEPREFIX)"
}

# Wine's own binaries and tables (1.2 of a prefix's 1.3 GB) are hard links
# to the template's: nothing a test runs writes them in place, and fifteen
# tests copying 1.3 GB each at once kept the disk busy for many seconds.
# The rest is copied. sk__check_shared tells when a test wrote one after all.
SK_SHARED_FILES='.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|ax\|tlb\|ds\|nls\|com\|tsp\|msstyles\|vxd\|dll16\|exe16\|mod\)'

sk__copy_prefix() {  # TEMPLATE DEST
    local link=-l
    mkdir "$2"
    # Copied after all where the two lie on different file systems.
    if ln "$1/.ready" "$2/.sk-link" 2>/dev/null; then rm -f "$2/.sk-link"; else link=; fi
    (
        # Shared: copies go on side by side, a template made anew waits.
        flock -s 9
        (cd "$1" && find . -type f -iregex "$SK_SHARED_FILES" -prune -o -print0 | tar --null --no-recursion -T - -cf -) |
            tar -C "$2" -xf -
        (cd "$1" && find . -type f -iregex "$SK_SHARED_FILES" -print0 | xargs -0 cp -a $link --parents -t "$2")
    ) 9>"$1.lock"
    rm -f "$2/.ready"
    touch "$2/.sk-copied"
}

# A shared file written in place changed the template too: it is made anew
# by the next test, and this one fails.
sk__check_shared() {  # TEMPLATE
    local written
    written=$(find "$WINEPREFIX" -type f -links +1 -newer "$WINEPREFIX/.sk-copied" 2>/dev/null | head -5)
    [ -n "$written" ] || return 0
    rm -f "$1/.ready"
    echo "FAIL: the test wrote Wine files shared with the template $1 (it is made anew next time):
$written" >&2
    return 1
}

sk_wine_init() {  # [win32]: a 32-bit prefix, as 32-bit Windows has
    local template=$SK_WINE_TEMPLATE arch=win64
    if [ "${1:-}" = win32 ]; then template=$SK_WINE_TEMPLATE-win32; arch=win32; fi
    sk__make_template "$template" $arch
    SK_TEST_TMP=$(mktemp -d "${TMPDIR:-/tmp}/sk-test.XXXXXX")
    export WINEPREFIX="$SK_TEST_TMP/prefix"
    SK_TEMPLATE_USED=$template
    trap sk_wine_cleanup EXIT
    sk__guard
    sk__copy_prefix "$template" "$WINEPREFIX"
    sk_x_start
    sk__server_start
}

# Another fresh prefix within the same test (the first one is left).
sk_wine_prefix() {  # NAME [win32]
    local template=$SK_WINE_TEMPLATE arch=win64
    if [ "${2:-}" = win32 ]; then template=$SK_WINE_TEMPLATE-win32; arch=win32; fi
    sk__make_template "$template" $arch
    command wineserver -k >/dev/null 2>&1 || true
    sk__check_shared "$SK_TEMPLATE_USED" || exit 1
    export WINEPREFIX="$SK_TEST_TMP/$1"
    SK_TEMPLATE_USED=$template
    sk__copy_prefix "$template" "$WINEPREFIX"
    sk__server_start
}

# A test killed from outside (by the ctest time-out) runs no EXIT trap, and
# its wine servers would stay: a guard outside its process group ends them
# and removes the test's folder once the test's shell is gone.
sk__guard() {
    setsid bash -c 'while kill -0 "$0" 2>/dev/null; do sleep 2; done
        for p in "$1"/*/; do [ -d "$p/dosdevices" ] && WINEPREFIX=$p wineserver -k; done
        [ -f "$1/x-pid" ] && kill "$(cat "$1/x-pid")"
        [ -n "$2" ] || rm -rf "$1"' "$$" "$SK_TEST_TMP" "${SK_KEEP:-}" </dev/null >/dev/null 2>&1 &
}

# A command for the end of the test, after its Windows programs are gone.
SK_AT_EXIT=()
sk_at_exit() { SK_AT_EXIT+=("$1"); }

# Drive D: of 1 MB for the full-drive cases: a tmpfs, which only root can
# mount. SK_TINY is its folder, or empty when it could not be made.
sk_tiny_drive() {
    SK_TINY=$SK_TEST_TMP/tiny
    mkdir -p "$SK_TINY"
    if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m tmpfs "$SK_TINY" 2>/dev/null; then
        ln -s "$SK_TINY" "$WINEPREFIX/dosdevices/d:"
        # Unmounted before the prefix is removed, or rm would stop at the mount.
        sk_at_exit "umount '$SK_TINY'"
    else
        SK_TINY=
    fi
}

sk_wine_cleanup() {
    local pid cmd rc=$?
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        command wineserver -k >/dev/null 2>&1 || true
        sk__check_shared "$SK_TEMPLATE_USED" || rc=1
    fi
    for cmd in "${SK_AT_EXIT[@]}"; do eval "$cmd" || true; done
    # What the test left in the background (a server on loopback, a holder).
    for pid in $(jobs -p); do kill "$pid" 2>/dev/null || true; done
    sk_x_stop
    [ -n "${SK_KEEP:-}" ] || rm -rf "${SK_TEST_TMP:-/nonexistent}"
    exit $rc
}

# The Windows programs of this prefix that are running, "PID PATH" a line.
# Wine names each by its Windows path; its own services do not count.
sk__wine_programs() {
    local env pid exe
    for env in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${env#/proc/}
        pid=${pid%/environ}
        exe=
        { IFS= read -r -d '' exe </proc/"$pid"/cmdline; } 2>/dev/null || true
        case $exe in
            [A-Za-z]:\\*) ;;
            *) continue ;;
        esac
        case ${exe,,} in
            *\\services.exe | *\\winedevice.exe | *\\plugplay.exe | *\\svchost.exe | *\\rpcss.exe | *\\explorer.exe) continue ;;
        esac
        echo "$pid $exe"
    done
}

sk__no_wine_programs() { [ -z "$(sk__wine_programs)" ]; }

sk_second_stages() {
    local p
    for p in $(pgrep -f 'QSUninstall\.exe' || true); do
        tr '\0' '\n' 2>/dev/null </proc/"$p"/environ | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$p"
    done
    return 0
}

sk_wine_settle() {  # [SECS]
    local secs=${1:-60} end=$((SECONDS + ${1:-60}))
    until sk__no_wine_programs; do
        [ "$SECONDS" -lt "$end" ] || sk_fail "waited ${secs} s for the programs of the prefix to end; still running:
$(sk__wine_programs)"
        sleep 0.1
    done
}

# "wineserver -w" waited for the server to go away, which would now take
# until it times out: in a test it waits for the prefix's programs instead.
wineserver() {
    if [ "$*" = -w ]; then sk_wine_settle; else command wineserver "$@"; fi
}

# Waits for a program with uidriver watching beside it: a message box that
# nobody answers for SK_BOX_SECS (an answering thread of a test that gave
# up, an error in a silent run) ends the program and fails the test at
# once, showing the box, instead of waiting out the program's time limit.
SK_BOX_SECS=${SK_BOX_SECS:-20}

sk__wait_watched() {  # PID
    local pid=$1 rc=0 watch out=$SK_TEST_TMP/watch.out
    printf 'watch-msgbox %s\n' "$SK_BOX_SECS" >"$SK_TEST_TMP/watch-script"
    wine "${SK_WIN32_BUILD_DIR:?}/tools/uidriver/uidriver.exe" "Z:${SK_TEST_TMP//\//\\}\\watch-script" \
        </dev/null >"$out" 2>&1 &
    watch=$!
    while kill -0 "$pid" 2>/dev/null && kill -0 "$watch" 2>/dev/null; do sleep 0.1; done
    if ! kill -0 "$watch" 2>/dev/null && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        sk_fail "the program was ended: the message-box watchdog (uidriver watch-msgbox $SK_BOX_SECS) stopped with:
$(tr -d '\r' <"$out")"
    fi
    wait "$pid" || rc=$?
    # Wine takes SIGTERM as the end of one thread only: the watchdog's main
    # thread would go on watching.
    kill -KILL "$watch" 2>/dev/null || true
    wait "$watch" 2>/dev/null || true
    return $rc
}

sk_wine_run() {
    local secs=$1; shift
    local rc=0
    sk_wine_settle
    timeout --kill-after=5 "$secs" wine "$@" &
    sk__wait_watched $! || rc=$?
    sk_wine_settle
    return $rc
}

# A value's data as reg prints it: lines read "    NAME    TYPE    DATA",
# where names and data may hold blanks.
sk__reg_line() {  # KEY VALUE VIEW
    wine reg query "$1" /v "$2" /reg:"$3" 2>/dev/null | tr -d '\r' |
        awk -v v="$2" 'index($0, "    " v "    ") == 1 { print substr($0, length(v) + 9); found = 1 }
            END { exit !found }'
}

sk_wine_reg_query() {  # KEY VALUE VIEW
    local line
    line=$(sk__reg_line "$@") || return 1
    printf '%s\n' "${line#*    }"
}

sk_wine_reg_read() {  # [-t] KEY VALUE VIEW
    local typed=
    if [ "$1" = -t ]; then typed=1; shift; fi
    local line
    if ! line=$(sk__reg_line "$@"); then
        echo "(no value '$2' in $1, ${3}-bit view)"
    elif [ -n "$typed" ]; then
        printf '%s %s\n' "${line%%    *}" "${line#*    }"
    else
        printf '%s\n' "${line#*    }"
    fi
}

# One process for a whole tree, where a query per value would start one
# each. The text is what a .reg file holds, without carriage returns; keys
# read as in the view asked for (no Wow6432Node). Nothing for a missing key.
sk_wine_reg_export() {  # KEY VIEW
    local out=$SK_TEST_TMP/export.reg
    rm -f "$out"
    wine reg export "$1" "Z:${out//\//\\}" /reg:"$2" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$out" | tr -d '\r'
}

sk_wine_unix_path() {
    local p=$1
    local drive rest
    drive=$(printf '%s' "${p:0:1}" | tr 'A-Z' 'a-z')
    rest=${p:2}
    printf '%s/dosdevices/%s:%s\n' "$WINEPREFIX" "$drive" "$(printf '%s' "$rest" | tr '\\' '/')"
}

# The test's X server, started by sk_wine_init (so calling this is no longer
# needed). Xvfb writes its display number once it takes connections; under
# load that may take long, so the wait is on that, then on the server
# answering.
sk__x_answers() { xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; }

sk_x_start() {
    [ -n "${SK_TEST_TMP:-}" ] || sk_fail "sk_x_start needs sk_wine_init first"
    [ -z "${SK_X_PID:-}" ] || return 0
    local fdfile="$SK_TEST_TMP/x-display" log="$SK_TEST_TMP/xvfb.log" end=$((SECONDS + SK_X_START_SECS))
    : >"$fdfile"
    # SK_X_DISPLAYS=FIRST-LAST keeps the tests' servers to those display
    # numbers (the first free one is taken); unset, Xvfb picks any free one.
    local display=
    if [ -n "${SK_X_DISPLAYS:-}" ]; then
        [[ $SK_X_DISPLAYS =~ ^([0-9]+)-([0-9]+)$ ]] ||
            sk_fail "SK_X_DISPLAYS=$SK_X_DISPLAYS: give a range of display numbers such as 100-199"
        local n
        for ((n = BASH_REMATCH[1]; n <= BASH_REMATCH[2]; n++)); do
            # The lock file is taken with O_EXCL by the server itself: a race
            # with another test makes that server exit, and the next number is tried.
            if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
        done
        [ -n "$display" ] || sk_fail "no free X display in SK_X_DISPLAYS=$SK_X_DISPLAYS"
    fi
    Xvfb $display -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" </dev/null >"$log" 2>&1 &
    SK_X_PID=$!
    echo "$SK_X_PID" >"$SK_TEST_TMP/x-pid"
    until [ -s "$fdfile" ]; do
        if ! kill -0 "$SK_X_PID" 2>/dev/null; then
            local rc=0
            wait "$SK_X_PID" || rc=$?
            SK_X_PID=
            # Another test took the number first: the next free one.
            if [ -n "$display" ] && [ "${SK__X_TRIES:-0}" -lt 20 ]; then
                SK__X_TRIES=$((${SK__X_TRIES:-0} + 1))
                sk_x_start
                return
            fi
            sk_fail "Xvfb exited with $rc before it gave a display; its log:
$(cat "$log")"
        fi
        [ "$SECONDS" -lt "$end" ] || sk_fail "Xvfb (pid $SK_X_PID) gave no display within ${SK_X_START_SECS} s; its log:
$(cat "$log")"
        sleep 0.05
    done
    export DISPLAY=":$(tr -d '[:space:]' <"$fdfile")"
    if command -v xdpyinfo >/dev/null; then
        sk_wait_until "$SK_X_START_SECS" "the X server on $DISPLAY to answer xdpyinfo" sk__x_answers
    fi
}

sk_x_stop() {
    if [ -n "${SK_X_PID:-}" ]; then
        kill "$SK_X_PID" 2>/dev/null || true
        wait "$SK_X_PID" 2>/dev/null || true
        SK_X_PID=
    fi
}

# Programs started here may share the display with the driver; one already
# running (a holder started with plain wine &) is waited for first, so start
# those beside the program with "timeout SECS wine EXE &" instead.
sk_wine_start() {
    local secs=$1; shift
    sk_wine_settle
    timeout --kill-after=5 "$secs" wine "$@" &
    SK_WINE_PID=$!
}

sk_wine_wait() {
    local rc=0
    sk__wait_watched "$1" || rc=$?
    return $rc
}

# The time the driver may take on a script: what its waits allow (an answer
# waits for the box and for it to go), and some for the rest.
sk__drive_secs() {  # SCRIPT
    local total=30 cmd rest secs
    while read -r cmd rest; do
        secs=${rest##* }
        [[ $secs =~ ^[0-9]+(\.[0-9]+)?$ ]] && secs=$((${secs%.*} + 1)) || secs=10
        case $cmd in
            wait-window | wait-gone | wait-text | wait-msgbox) total=$((total + secs)) ;;
            answer) total=$((total + 2 * secs)) ;;
        esac
    done <<<"$1"
    echo "$total"
}

# Runs uidriver on a script (one command per line) against the shared
# display; its output lands in $SK_DRIVEN. Fails the test when the driver
# does, unless the expected exit code is given first (any: whatever it is):
# sk_drive [-rc N|any] SCRIPT
sk_drive() {
    local want=0 rc=0 secs
    if [ "$1" = "-rc" ]; then want=$2; shift 2; fi
    secs=$(sk__drive_secs "$1")
    printf '%s\n' "$1" >"$SK_TEST_TMP/drive-script"
    SK_DRIVEN=$(timeout --kill-after=5 "$secs" wine "${SK_WIN32_BUILD_DIR:?}/tools/uidriver/uidriver.exe" \
        "Z:${SK_TEST_TMP//\//\\}\\drive-script" </dev/null | tr -d '\r') || rc=$?
    [ "$rc" != 124 ] || sk_fail "uidriver did not end within the $secs s its script allows:
$1
output:
$SK_DRIVEN"
    [ "$want" = any ] || [ "$rc" = "$want" ] || sk_fail "uidriver exited $rc, not $want, on:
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
