#!/usr/bin/env bash
# Folders and patterns in [Sources]: a tree of 301 files in nested folders
# packaged from four lines gives the package of the same lines written out
# by hand, byte for byte, and --list shows every line; the rules for hidden
# files, links and special files; the errors that name their line; and the
# check command's exit codes.
# Usage: test_expansion.sh MKSETUP SOURCE_DIR
set -euo pipefail
mk=$1 src=$2
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
printf 'MZ-not-a-real-stub' > "$t/stub.exe"
opts=(--stub "$t/stub.exe" --uninstaller "$t/stub.exe")

# 1. The tree, from four lines and from 301 written by hand.
p=$t/tree
mkdir "$p"
python3 "$src/tests/package/tree_project.py" make "$p"
lines=$(grep -c '^[0-9]*=<' "$p/hand.ini")
[ "$lines" -eq 301 ] || fail "the hand-written form has $lines lines"
"$mk" "${opts[@]}" -o "$t/patterns.exe" "$p/setup.ini" >"$t/out" || fail "the patterns did not build"
"$mk" "${opts[@]}" -o "$t/hand.exe" "$p/hand.ini" >/dev/null || fail "the hand-written form did not build"
cmp -s "$t/patterns.exe" "$t/hand.exe" || fail "the package of the patterns differs from the hand-written one"
grep -q '^\[Files\] line 301 added: <InstallDir>\\Uninstall.exe' "$t/out" || fail "$(cat "$t/out")"

# --list: every line, numbered 0 to 301 without gaps, each with its destination.
"$mk" --list "$t/patterns.exe" >"$t/list"
python3 "$src/tests/package/tree_project.py" list "$p" | cut -f1 >"$t/want"
echo '<InstallDir>\Uninstall.exe' >>"$t/want"
sed -nE 's/^  ([0-9]+): offset .* -> (.*)$/\1\t\2/p' "$t/list" >"$t/listed"
cut -f1 "$t/listed" | diff - <(seq 0 301) >/dev/null || fail "the listed lines are not 0 to 301"
cut -f2- "$t/listed" | diff "$t/want" - || fail "--list shows other destinations"
grep -q -e '\.pdb' -e 'hidden' -e '\.git' -e '\.cache' "$t/listed" && fail "an excluded or hidden file was packaged"
grep -qF '<InstallDir>\app link.exe' "$t/listed" || fail "a link to a file was not followed"

# 2. The rules, one small project each: "SOURCE" on "<InstallDir>\sub\".
q=$t/q
build() {  # SOURCE [DEST] -> status; output in $t/err
    mkdir -p "$q"
    printf '[Setup]\r\nAppName=Q\r\nAppVersion=1\r\nDisableUpdate=0\r\nDialogReady=1\r\n[Files]\r\n0=<InstallDir>\\a.txt??Overwrite?Yes\r\n1=%s??Ask?No\r\n[Sources]\r\n0=a.txt\r\n1=%s\r\n' \
        "${2:-<InstallDir>\\sub\\}" "$1" >"$q/setup.ini"
    echo a >"$q/a.txt"
    "$mk" --stub "$t/stub.exe" --no-uninstaller -o "$t/q.exe" "$q/setup.ini" >"$t/err" 2>&1
}
expect_refused() {  # WHAT TEXT SOURCE [DEST]
    local what=$1 text=$2
    shift 2
    if build "$@"; then fail "$what: built"; fi
    grep -qF -- "$text" "$t/err" || fail "$what: $(cat "$t/err")"
}
mkdir -p "$q/d/sub/deeper" "$q/d/.hidden dir" "$q/elsewhere"
echo 1 >"$q/d/one.txt"
echo 2 >"$q/d/sub/deeper/two.log"
echo 3 >"$q/d/.dotfile"
echo 4 >"$q/d/.hidden dir/four.txt"
echo 5 >"$q/elsewhere/five.txt"
ln -s ../elsewhere "$q/d/linked folder"
build 'd/' || fail "d/: $(cat "$t/err")"
"$mk" --list "$t/q.exe" | grep -c ' -> ' | grep -qx 3 || fail "d/ packaged other than one.txt and two.log"
"$mk" --list "$t/q.exe" | grep -qF '2: offset' || fail "d/ is not lines 1 and 2"
"$mk" --list "$t/q.exe" | grep -qF -- '-> <InstallDir>\sub\sub\deeper\two.log' || fail "subfolders are not mirrored"
# A [Sources] line without its [Files] line is refused, not paired with an expanded line.
printf '5=a.txt\r\n' >>"$q/setup.ini"
"$mk" --stub "$t/stub.exe" --no-uninstaller -o "$t/q.exe" "$q/setup.ini" >"$t/err" 2>&1 && fail "an orphan [Sources] line built"
grep -qF "setup.ini:12: [Sources] line 5 has no [Files] line" "$t/err" || fail "orphan: $(cat "$t/err")"
build 'd/.*' || fail "d/.*: $(cat "$t/err")"
"$mk" --list "$t/q.exe" | grep -qF -- '-> <InstallDir>\sub\.dotfile' || fail "a pattern that starts with a dot did not take a hidden file"
build 'd/**/*.log|!deeper/' && fail "an excluded folder was packaged"
grep -qF "setup.ini:11: [Sources] line 1: d/**/*.log|!deeper/ matches no file (looked in $q/d, relative to the script's folder $q)" "$t/err" ||
    fail "empty match: $(cat "$t/err")"
expect_refused "no folder" "matches no file (looked in $q/nothing" 'nothing/*'
expect_refused "file destination" "setup.ini:8: [Files] line 1: its source d/ names a folder or a pattern, so the destination must be a folder" 'd/' '<InstallDir>\x.txt'
expect_refused "no exclusion" "\"*.txt\" after | is no exclusion" 'd/|*.txt'
mkfifo "$q/d/pipe"
expect_refused "a pipe" "$q/d/pipe is no regular file (a device, pipe or socket); leave it out with |!NAME" 'd/'
build 'd/|!pipe' || fail "an excluded pipe still refused: $(cat "$t/err")"
rm "$q/d/pipe"
ln -s nowhere "$q/d/dangling"
expect_refused "a dangling link" "$q/d/dangling is a symbolic link to nothing" 'd/*'
rm "$q/d/dangling"
# A file named by two lines is reported, and still built.
build 'a.txt' '<InstallDir>\copy\' || fail "a.txt twice: $(cat "$t/err")"
grep -qF "setup.ini:8: warning: $q/a.txt is named by line 7 as well: it is installed twice (as <InstallDir>\\a.txt and <InstallDir>\\copy\\a.txt)" "$t/err" ||
    fail "a file named twice: $(cat "$t/err")"

# --list finds the pictures in any letter case, as the setup does.
cp "$src/data/qsheader.bmp" "$q/QSHeader.BMP"
build 'd/*' || fail "QSHeader.BMP: $(cat "$t/err")"
"$mk" --list "$t/q.exe" | grep -qF 'QSHeader.BMP' || fail "the picture was not packed under its name"
"$mk" --list "$t/q.exe" | tail -1 | grep -qx OK || fail "--list refused QSHeader.BMP"
rm "$q/QSHeader.BMP"

# 3. A source in the wrong folder says where it was looked for.
expect_refused "wrong folder" "setup.ini:11: source file $q/files\\one.txt is missing or not a file (relative to the script's folder $q); write / between folders" 'files\one.txt' '<InstallDir>\one.txt'

# 4. check: no package, and the exit code says what a build would do.
build 'd/*' || fail "d/*: $(cat "$t/err")"
rm -f "$t/q.exe"
"$mk" check "$q/setup.ini" >"$t/out" 2>&1 || fail "check of a good script: $(cat "$t/out")"
grep -qx "$q/setup.ini: 0 finding(s), none that stops a build" "$t/out" || fail "check said: $(cat "$t/out")"
[ ! -e "$t/q.exe" ] || fail "check wrote a package"
sed -i 's/?Ask?No/?Ask?True/' "$q/setup.ini"
rc=0; "$mk" check "$q/setup.ini" >"$t/out" 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "check of a script with an error exited with $rc"
grep -qF 'setup.ini:8: error: [Files] line 1: uninstall field "True" is neither Yes nor No' "$t/out" || fail "check said: $(cat "$t/out")"
sed -i 's/?Ask?True/?Ask?No/; s/^AppVersion=1\r$/X-Note=1\r/' "$q/setup.ini"
"$mk" --check "$q/setup.ini" >"$t/out" 2>&1 || fail "a warning stopped check: $(cat "$t/out")"
grep -qF "warning: no AppVersion" "$t/out" || fail "check said: $(cat "$t/out")"
rc=0; "$mk" check --strict "$q/setup.ini" >/dev/null 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "check --strict with a warning exited with $rc"
rc=0; "$mk" check >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "check without a script exited with $rc"

# 5. --version, and --help names every option the command line takes.
"$mk" --version | grep -qE '^mksetup [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version: $("$mk" --version)"
help=$("$mk" --help)
for opt in -o --stub --defaults --uninstaller --no-uninstaller --compression -j --strict --lax \
    --allow-key --check --quiet -q --list 'new DIR' 'check' --version --help -h; do
    grep -qF -- "$opt" <<<"$help" || fail "--help does not name $opt"
done
for opt in $(grep -oE 'a == "-[-a-z]+"' "$src/tools/mksetup/main.cpp" | cut -d'"' -f2); do
    grep -qF -- "$opt" <<<"$help" || fail "--help does not name $opt, which main.cpp takes"
done
echo PASS
