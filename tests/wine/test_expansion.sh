#!/usr/bin/env bash
# A tree of 301 files in nested folders with blanks and punctuation in their
# names, packaged from four [Files] lines with folders and patterns, installed
# silently by the real setup.exe: every file lands where its folder mirrors
# it, byte for byte, and nothing else does. The removal takes what the lines
# marked Yes and leaves the one marked No.
source "$(dirname "$0")/harness.sh"
mk=$SK_NATIVE_BUILD_DIR/mksetup
sk_wine_init
t=$SK_TEST_TMP
p=$t/tree
mkdir "$p"
python3 "$SK_SOURCE_DIR/tests/package/tree_project.py" make "$p"
"$mk" --stub "$SK_WIN32_BUILD_DIR/setup.exe" --uninstaller "$SK_WIN32_BUILD_DIR/Uninstall.exe" \
    -o "$t/tree-setup.exe" "$p/setup.ini" >/dev/null
python3 "$SK_SOURCE_DIR/tests/package/tree_project.py" list "$p" >"$t/want"
sk_expect_eq "files the patterns name" 301 "$(wc -l <"$t/want")"

rc=0
sk_wine_run 300 "$t/tree-setup.exe" /S || rc=$?
sk_expect_eq "exit code of the installation" 0 "$rc"
wineserver -w
dir="$WINEPREFIX/drive_c/Program Files (x86)/Tree"
# Each destination, as a path below the installation folder, holds its source's bytes.
while IFS=$'\t' read -r dest source; do
    rel=${dest#<InstallDir>\\}
    rel=${rel//\\//}
    [ -f "$dir/$rel" ] || sk_fail "$dest was not installed"
    cmp -s "$dir/$rel" "$p/$source" || sk_fail "$dest differs from $source"
done <"$t/want"
{
    sed -E 's/^<InstallDir>\\([^\t]*)\t.*/\1/; s/\\/\//g' "$t/want"
    printf '%s\n' Uninstall.exe Uninstall.ini
} | LC_ALL=C sort >"$t/expected"
(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$t/installed"
sk_expect_eq "the installed files" "$(cat "$t/expected")" "$(cat "$t/installed")"

rc=0
sk_wine_run 120 "$dir/Uninstall.exe" /S || rc=$?
sk_expect_eq "exit code of the removal" 0 "$rc"
wineserver -w
# docs/*.html came with uninstall flag No: only they stay, with their folder.
grep -F '<InstallDir>\help\' "$t/want" | sed -E 's/^<InstallDir>\\([^\t]*)\t.*/\1/; s/\\/\//g' |
    LC_ALL=C sort >"$t/kept"
left=$( (cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) 2>/dev/null || true)
sk_expect_eq "what the removal left" "$(cat "$t/kept")" "$left"
echo PASS
