#!/usr/bin/env bash
# The restart and the finish actions of the real setup.exe under Wine. A
# program with a top-level window stands for the user's open programs: a
# restart asked of Wine reaches it as WM_QUERYENDSESSION and WM_ENDSESSION.
# The restart choice after an error, on either item; no finish page with a
# restart, and with a ticked launch; Cancel on the welcome page with both
# set up.
source "$(dirname "$0")/harness.sh"
sk_wine_init
sk_x_start
source "$(dirname "$0")/wizard_lib.sh"
en=$SK_SOURCE_DIR/data/Englishqs.lng
L() { wz_lng "$en" "$@"; }
watcher=$SK_WIN32_BUILD_DIR/tests/win32/sk_session_watch.exe
probe=$SK_WIN32_BUILD_DIR/tests/win32/sk_probe.exe
for f in "$watcher" "$probe"; do [ -f "$f" ] || sk_fail "no $f"; done
stamps=$WZ_C/Tool/stamps.log

# The watcher's log of the session: "ready", then what ending it brought.
# Started beside the setup (sk_wine_start would wait for it to end).
watch_start() {
    WATCH_LOG=$SK_TEST_TMP/session.log
    rm -f "$WATCH_LOG"
    timeout --kill-after=5 90 wine "$watcher" "Z:${WATCH_LOG//\//\\}" 80 </dev/null >/dev/null 2>&1 &
    WATCH_PID=$!
    sk_wait_until 60 "the session watcher to start" grep -qs ready "$WATCH_LOG"
}
session() { tr -d '\r' <"$WATCH_LOG" | paste -sd' '; }
# Wine passes the restart to every top-level window: a query, then the end
# of a session that is not a log-off (lParam 0); the watcher ends on it.
restarted() {  # LABEL
    local rc=0
    sk_wait_until 20 "the restart to reach the watcher ($1; its log: $(session))" \
        grep -q '^end' "$WATCH_LOG"
    wait "$WATCH_PID" || rc=$?
    sk_expect_eq "$1: what the watcher saw" "ready query 0 end 1 0" "$(session)"
    [ "$rc" = 0 ] || sk_fail "$1: the watcher exited with $rc"
}
# No restart: the watcher still runs a while after the setup ended (a
# restart reaches it within a second), and closes when asked.
not_restarted() {  # LABEL
    sleep 3
    sk_expect_eq "$1: what the watcher saw" ready "$(session)"
    kill -0 "$WATCH_PID" 2>/dev/null || sk_fail "$1: the watcher is gone"
    sk_drive 'close "Session watch"
wait-gone "Session watch" 10'
    wait "$WATCH_PID" || sk_fail "$1: the watcher did not end when closed"
}
launched() {  # LABEL WANT: the stamps of the launches, in order
    local i
    for i in $(seq 100); do
        [ "$(tr -d '\r' 2>/dev/null <"$stamps" | wc -l)" -ge "$(wc -w <<<"$2")" ] && break
        sleep 0.1
    done
    sk_expect_eq "$1: the programs launched" "$2" \
        "$(tr -d '\r' 2>/dev/null <"$stamps" | sort -k2,2n | cut -d' ' -f1 | paste -sd' ')"
}
clean() {  # LABEL
    [ "$(wz_work_folders)" = 0 ] || sk_fail "$1 left its work folder"
}
package() {  # NAME DIALOG..: the [Setup] lines on stdin, the probe beside a.txt
    local name=$1
    shift
    wz_fresh
    cp "$probe" "$WZ_PKG/probe.exe"
    WZ_FILES=(a.txt probe.exe)
    printf 'payload\r\n' >"$WZ_PKG/a.txt"
    wz_script "$@"
    wz_package "$name"
    rm -rf "$WZ_C/Tool"
}

# ---- The restart choice after an error -----------------------------------
# A number that expands to a name makes the run end with errors; the
# restart text stands in place of the warning, beside the launch box.
WZ_SECTIONS='[Registry]
0=HKEY_CURRENT_USER\Software\SkFinish*?Count*?REG_DWORD*?<AppName>*?YES*?YES'
package restart Finish <<'INI'
RestartComputer=1
LaunchFile=1
LaunchFileName=<InstallDir>\probe.exe /stamp launch
INI
unset WZ_SECTIONS
later="$(L SetupComplete 9)"
for item in later now; do
    wz_start "$SK_TEST_TMP/restart.exe"
    wz_check "the restart page after an error ($item)" <<EOF
wait-msgbox 60 => $(wz_box Setup "$(L Messages 18 | sed 's/%s/HKEY_CURRENT_USER\\Software\\SkFinish: Count/')" OK)
answer OK
wait-text @BtnNext Finish 60
text @Label1 => $(L SetupComplete 0)
text @Label2 => $(L SetupComplete 6)
state @RadioGroup1 => $WZ_ON
text @RadioGroup1 => $(L SetupComplete 7)
text #900 => $(L SetupComplete 8)
text #901 => $later
state #900 => visible=1 enabled=1 checked=1
state #901 => $WZ_ON
text @CheckLaunchFile => $(L SetupComplete 4)
state @CheckLaunchFile => $WZ_ON
state @BtnBack => $WZ_OFF
state @BtnCancel => $WZ_OFF
EOF
    watch_start
    case $item in
        later)
            wz_check "Finish after choosing later" <<EOF
click #901
state #900 => $WZ_ON
state #901 => visible=1 enabled=1 checked=1
click @BtnNext
wait-gone 20
EOF
            wz_end 3  # installed with errors
            not_restarted "restart later"
            launched "restart later" "" ;;
        now)
            wz_check "Finish with the restart and the launch" <<EOF
click @CheckLaunchFile
click @BtnNext
wait-gone 20
EOF
            wz_end 3  # installed with errors
            restarted "restart now"
            launched "restart now" launch ;;
    esac
    clean "restart $item"
done

# ---- No finish page ---------------------------------------------------------
# With the restart on, Install is the last click: the setup restarts and
# ends by itself. The launch box is ticked but not shown, so nothing starts.
package norestartpage Welcome <<'INI'
DialogFinish=0
RestartComputer=1
LaunchFileChecked=1
LaunchFileName=<InstallDir>\probe.exe /stamp launch
INI
wz_start "$SK_TEST_TMP/norestartpage.exe"
wz_check "the welcome page before a restart" <<<'wait-window 60'
watch_start
wz_check "Install, then nothing" <<EOF
text @BtnNext => &Install
click @BtnNext
wait-gone 60
EOF
wz_end 0
restarted "no finish page, restart on"
launched "no finish page, restart on" ""
[ "$(tr -d '\r' <"$WZ_C/Tool/a.txt")" = payload ] || sk_fail "the run before the restart did not install a.txt"
clean "no finish page, restart on"

# A ticked launch box starts the program, and the setup ends by itself.
package nolaunchpage Welcome <<'INI'
DialogFinish=0
LaunchFile=1
LaunchFileChecked=1
LaunchFileName=<InstallDir>\probe.exe /stamp launch
INI
wz_start "$SK_TEST_TMP/nolaunchpage.exe"
wz_check "the welcome page before a launch" <<<'wait-window 60'
watch_start
wz_check "Install, then nothing" <<EOF
click @BtnNext
wait-gone 60
EOF
wz_end 0
launched "no finish page, launch ticked" launch
not_restarted "no finish page, launch ticked"
clean "no finish page, launch ticked"

# ---- Cancel on the welcome page -----------------------------------------------
# The finish actions run on the way out, with the finish page never shown:
# no launch, no restart, no work folder.
package cancel Welcome Finish <<'INI'
RestartComputer=1
LaunchFile=1
LaunchFileChecked=1
LaunchFileName=<InstallDir>\probe.exe /stamp launch
INI
wz_start "$SK_TEST_TMP/cancel.exe"
wz_check "the welcome page" <<<'wait-window 60'
watch_start
wz_check "Cancel answered Yes" <<EOF
click @BtnCancel
answer Yes
wait-gone 20
EOF
wz_end 2  # cancelled by the user
not_restarted "cancel"
launched "cancel" ""
clean "cancel"
[ ! -e "$WZ_C/Tool" ] || sk_fail "the cancelled setup installed: $(find "$WZ_C/Tool" | head)"

echo "wizard finish checks passed"
