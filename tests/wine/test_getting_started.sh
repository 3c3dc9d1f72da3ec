#!/usr/bin/env bash
# docs/getting-started.md followed as a reader would: its ```sh blocks run
# in order in one shell, starting in a clone with build/ and with a fresh
# home folder whose ~/.wine is the test's prefix; what each prints must be
# the ```text block right after it. A block marked <!-- drive: wizard -->
# or <!-- drive: boxes --> waits for the clicks its numbered list names,
# which the UI driver makes, checking each page heading or box on the way
# (its output may follow the list). At the end nothing of the package is
# left: folder, program group, registry value, Add/Remove entry.
# SK_GS_SHOW=1 prints what every block printed (to write the page anew).
source "$(dirname "$0")/harness.sh"
doc=$SK_SOURCE_DIR/docs/getting-started.md
[ -f "$doc" ] || sk_fail "no $doc"
sk_wine_init
source "$(dirname "$0")/wizard_lib.sh"
t=$SK_TEST_TMP
steps=$t/doc
mkdir -p "$steps"

# The page cut into blocks: N.sh, N.want (its output), N.mode (run, wizard
# or boxes), N.steps ("HEADING<tab>BUTTON<tab>TEXT" per list item).
python3 - "$doc" "$steps" <<'PY'
import os, re, sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
out = sys.argv[2]
n, i, mode, last = 0, 0, "run", None
def block(i):
    body = []
    i += 1
    while i < len(lines) and lines[i] != "```":
        body.append(lines[i])
        i += 1
    if i == len(lines):
        sys.exit("an unclosed code block")
    return body, i + 1
while i < len(lines):
    line = lines[i]
    m = re.fullmatch(r"<!-- drive: (wizard|boxes) -->", line)
    if m:
        mode = m.group(1)
        i += 1
    elif line == "```sh":
        body, i = block(i)
        n += 1
        last = n
        open(f"{out}/{n}.sh", "w").write("\n".join(body) + "\n")
        open(f"{out}/{n}.mode", "w").write(mode + "\n")
        last_mode = mode
        open(f"{out}/{n}.steps", "w").close()
        mode = "run"
        j = i
        while j < len(lines) and lines[j] == "":
            j += 1
        if j < len(lines) and lines[j] == "```text":
            body, i = block(j)
            open(f"{out}/{n}.want", "w").write("".join(l + "\n" for l in body))
    elif line == "```text":
        # Output shown for a block that waited for clicks.
        body, i = block(i)
        if last is None or last_mode == "run" or os.path.exists(f"{out}/{last}.want"):
            sys.exit(f"line {i}: a text block that follows no command block")
        open(f"{out}/{last}.want", "w").write("".join(l + "\n" for l in body))
    elif line.startswith("```"):
        sys.exit(f"line {i + 1}: a code block that is neither sh nor text: {line}")
    else:
        # A list item, joined with the lines that continue it.
        m = re.match(r"\d+\. ", line)
        if m and last is not None:
            item = line
            while i + 1 < len(lines) and lines[i + 1].startswith("   "):
                i += 1
                item += " " + lines[i].strip()
            c = re.match(r"\d+\. \*\*([^*]+)\*\*(.*)click \*\*([^*]+)\*\*", item)
            if c:
                said = re.search(r"\*([^*]+)\*:", c.group(2))
                with open(f"{out}/{last}.steps", "a") as f:
                    f.write(f"{c.group(1)}\t{c.group(3)}\t{said.group(1) if said else ''}\n")
        i += 1
open(f"{out}/count", "w").write(f"{n}\n")
PY
count=$(cat "$steps/count")
# The wizard's title as the page gives it.
title=$(grep -oE 'titled \*[^*]+\*' "$doc" | head -1 | sed -E 's/^titled \*(.*)\*$/\1/')
[ -n "$title" ] || sk_fail "the page names no wizard title ('titled *...*')"
[ "$count" -gt 0 ] || sk_fail "no sh blocks in $doc"

# The page must still take the package through every stage.
all=$(cat "$steps"/*.sh)
for what in 'mksetup new ' 'mksetup -o ' 'mksetup --list ' 'wine setup.exe;' 'wine setup.exe /S' \
    'Uninstall.exe'"'"' /S' 'UninstallString'; do
    [[ $all == *"$what"* ]] || sk_fail "the page has no command with '$what'"
done
grep -qx wizard "$steps"/*.mode || sk_fail "the page installs with no wizard to click through"
grep -qx boxes "$steps"/*.mode || sk_fail "the page removes with no questions to answer"

# A clone after the README's commands: its build folders, as mksetup looks
# for setup.exe and Uninstall.exe beside its own.
clone=$t/clone
mkdir -p "$clone/build/native" "$t/home"
cp "$SK_NATIVE_BUILD_DIR/mksetup" "$clone/build/native/"
ln -s "$SK_WIN32_BUILD_DIR" "$clone/build/win32"
ln -s "$WINEPREFIX" "$t/home/.wine"

# "wineserver -w" waits for the prefix's programs, as it does for a reader
# whose server ends with the last of them (the test's stays on).
export -f wineserver sk_wine_settle sk__no_wine_programs sk__wine_programs sk_fail
{
    # A locale this machine has (the wizard's English one is not).
    printf 'cd %q\nexport HOME=%q LC_ALL=C.UTF-8\n' "$clone" "$t/home"
    for n in $(seq "$count"); do
        printf 'echo %d >%q/at.new && mv %q/at.new %q/at\n' "$n" "$t" "$t" "$t"
        printf '. %q >%q/%d.out 2>&1 </dev/null\n' "$steps/$n.sh" "$steps" "$n"
    done
    printf 'echo end >%q/at\n' "$t"
} >"$t/reader.sh"
echo 0 >"$t/at"
LC_ALL=C.UTF-8 timeout --kill-after=5 480 bash "$t/reader.sh" &
reader=$!

# Waits until the reader runs block N.
reach() {
    local at
    for _ in $(seq 3000); do
        at=$(cat "$t/at")
        [ "$at" = "$1" ] && return 0
        if [ "$at" = end ] || [ "$at" -gt "$1" ]; then sk_fail "block $1 ended before it was driven"; fi
        kill -0 "$reader" 2>/dev/null || sk_fail "the reader's shell ended before block $1"
        sleep 0.1
    done
    sk_fail "block $1 was not reached within 300 s (at block $at)"
}

# The heading of the page the wizard shows: Label1 on the white pages,
# Text1 on the others.
heading() {
    wz_drive "state \"$title\" @Panel1"
    [ "$WZ_RC" = 0 ] || return 1
    if [ "$WZ_OUT" = "visible=1 enabled=1 checked=0" ]; then
        wz_drive "text \"$title\" @Label1"
    else
        wz_drive "text \"$title\" @Text1"
    fi
    [ "$WZ_RC" = 0 ] || return 1
    printf '%s' "$WZ_OUT"
}

drive_wizard() {  # N
    local head button said seen
    sk_drive "wait-window \"$title\" 120"
    while IFS=$'\t' read -r head button said; do
        seen=
        for _ in $(seq 60); do
            seen=$(heading) || seen="(no wizard window)"
            [ "$seen" = "$head" ] && break
            sleep 0.5
        done
        [ "$seen" = "$head" ] || sk_fail "block $1: the page says '$head', the wizard shows '$seen'"
        sk_drive "click \"$title\" \"$button\""
    done <"$steps/$1.steps"
}

drive_boxes() {  # N
    local caption button said text
    while IFS=$'\t' read -r caption button said; do
        sk_drive "wait-msgbox 60"
        [[ $SK_DRIVEN == "caption: $caption"$'\n'* ]] ||
            sk_fail "block $1: the page shows the box '$caption', the uninstaller:
$SK_DRIVEN"
        # The box's text as one line, as the page's list item has it.
        text=$(grep '^| ' <<<"$SK_DRIVEN" | cut -c3- | tr '\n' ' ' | tr -s ' ')
        [[ $text == *"$said"* ]] || sk_fail "block $1: the page quotes '$said', the box reads '$text'"
        sk_drive "answer \"$button\" 30"
    done <"$steps/$1.steps"
}

for n in $(seq "$count"); do
    mode=$(cat "$steps/$n.mode")
    [ "$mode" = run ] && continue
    [ -s "$steps/$n.steps" ] || sk_fail "block $n ($mode) is followed by no list of clicks"
    reach "$n"
    "drive_$mode" "$n"
done
rc=0
wait "$reader" || rc=$?
[ "$rc" = 0 ] || sk_fail "the reader's shell exited with $rc (124: it ran out of time) at block $(cat "$t/at")"

# Only what must vary between runs and builds: the test's folders stand
# for the reader's home and clone, and the sizes of the built programs go,
# with the sizes and offsets that follow from them. The output of a
# command is changed this way; the page's only where it shows sizes.
actual() {
    tr -d '\r' | sed -e "s%$t/home/\.wine%/home/you/.wine%g" -e "s%$clone%/home/you/setupkit%g" \
        -e "s%$t/home%/home/you%g"
}
sizes() {
    sed -E \
        -e 's%^([^ ]+): [0-9]+ bytes, ([0-9]+) payload files, [0-9]+ bytes to install$%\1: # bytes, \2 payload files, # bytes to install%' \
        -e 's%^package ([^ ]+), [0-9]+ bytes$%package \1, # bytes%' \
        -e 's%^program image \(N\): [0-9]+ bytes$%program image (N): # bytes%' \
        -e 's%^setup-data cabinet \(C\): [0-9]+ bytes at [0-9]+%setup-data cabinet (C): # bytes at #%' \
        -e 's%^( +)[0-9]+(  qssetup\.ini)$%\1#\2%' \
        -e 's%offset [0-9]+, %offset #, %' \
        -e 's%[0-9]+ bytes, (MSZIP|LZX), "Uninstall\.exe" [0-9]+ bytes%# bytes, \1, "Uninstall.exe" # bytes%' \
        -e 's%^trailer: ZYX[0-9]+ at [0-9]+$%trailer: ZYX# at #%'
}

report=
for n in $(seq "$count"); do
    actual <"$steps/$n.out" >"$steps/$n.printed"
    if [ -n "${SK_GS_SHOW:-}" ]; then
        printf -- '--- block %d:\n%s\n--- printed:\n' "$n" "$(cat "$steps/$n.sh")" >&2
        cat "$steps/$n.printed" >&2
    fi
    if [ -f "$steps/$n.want" ]; then
        sizes <"$steps/$n.want" >"$steps/$n.want-sizes"
        sizes <"$steps/$n.printed" >"$steps/$n.printed-sizes"
        d=$(diff -u --label "the page" --label "printed" "$steps/$n.want-sizes" "$steps/$n.printed-sizes") ||
            report+="block $n:
$(cat "$steps/$n.sh")
$d
"
    elif [ -s "$steps/$n.printed" ]; then
        report+="block $n printed what the page does not show:
$(cat "$steps/$n.sh")
$(cat "$steps/$n.printed")
"
    fi
done
[ -z "$report" ] || sk_fail "docs/getting-started.md: what its commands print differs from the page
$report"

# What the last removal must have left behind: nothing of the package.
[ ! -e "$WINEPREFIX/drive_c/Program Files (x86)/My App" ] || sk_fail "the installation folder is left"
[ -z "$(find "$(wz_common_programs)" -iname 'My App*')" ] || sk_fail "the program group is left"
arp='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\My App'
! wine reg query "$arp" /reg:32 >/dev/null 2>&1 || sk_fail "the Add/Remove entry is left"
! wine reg query 'HKCU\Software\My Company\My App' >/dev/null 2>&1 || sk_fail "the registry value is left"
echo "getting started: $count blocks as the page shows them"
