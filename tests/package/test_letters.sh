#!/usr/bin/env bash
# mksetup and letters beyond ASCII: a script in UTF-8 (marked or not) or in
# Windows-1252 gives one package, whose script is UTF-8 with the mark; the
# cabinets hold UTF-8 names marked so, as cabextract lists them; --codepage
# asks for an ANSI package, and a character its page lacks is an error that
# names the file and line.
# Usage: test_letters.sh MKSETUP SOURCE_DIR
set -euo pipefail
mk=$1 src=$2
export LC_ALL=C.UTF-8
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
bom=$'\xef\xbb\xbf'
printf 'MZ-not-a-real-stub' > "$t/stub.exe"
build() { "$mk" --stub "$t/stub.exe" --no-uninstaller "$@"; }
# unpack PACKAGE DIR [--codepage N]: the setup-data files into DIR/data and
# each payload cabinet as DIR/pLINE.cab, by the offsets --list gives.
unpack() {
  local pkg=$1 dir=$2 n c line off size; shift 2
  mkdir -p "$dir/data"
  n=$((10#$(tail -c 10 "$pkg")))
  c=$((10#$(dd if="$pkg" bs=1 skip="$n" count=10 2>/dev/null)))
  dd if="$pkg" of="$dir/data.cab" bs=1M iflag=skip_bytes,count_bytes skip=$((n + 10)) count="$c" 2>/dev/null
  cabextract -q -d "$dir/data" "$dir/data.cab"
  "$mk" "$@" --list "$pkg" > "$dir/list" || fail "--list $* refused $pkg: $(cat "$dir/list")"
  while read -r line off size; do
    dd if="$pkg" of="$dir/p${line%:}.cab" bs=1M iflag=skip_bytes,count_bytes skip="$off" count="$size" 2>/dev/null
  done < <(awk '$2 == "offset" { gsub(",", ""); print $1, $3, $4 }' "$dir/list")
}
# The one name cabextract lists in a cabinet.
listed() { cabextract -l "$1" | awk -F' [|] ' 'NR > 3 && NF == 3 { print $3 }'; }

# 1. One script three ways: UTF-8, UTF-8 with the mark, Windows-1252.
p=$t/latin; mkdir "$p"
printf 'hallo' > "$p/Grüße.txt"
printf '[Setup]\r\nAppName=Café Menü\r\nAppVersion=1\r\nDisableUpdate=0\r\nDialogReady=1\r\n[Files]\r\n0=<InstallDir>\\Grüße.txt??Overwrite?Yes\r\n[Sources]\r\n0=Grüße.txt\r\n' > "$p/utf8.ini"
{ printf '%s' "$bom"; cat "$p/utf8.ini"; } > "$p/bom.ini"
iconv -f UTF-8 -t CP1252 "$p/utf8.ini" > "$p/ansi.ini"
for s in utf8 bom ansi; do build -o "$t/$s.exe" "$p/$s.ini" > /dev/null 2> "$t/$s.err" || fail "$s: $(cat "$t/$s.err")"; done
cmp -s "$t/utf8.exe" "$t/bom.exe" || fail "the marked UTF-8 script gives another package"
cmp -s "$t/utf8.exe" "$t/ansi.exe" || fail "the Windows-1252 script gives another package"
[ ! -s "$t/utf8.err" ] && [ ! -s "$t/bom.err" ] || fail "notes on a UTF-8 script: $(cat "$t/utf8.err" "$t/bom.err")"
[ "$(cat "$t/ansi.err")" = "mksetup: note: $p/ansi.ini is not UTF-8: read as Windows-1252" ] ||
  fail "the Windows-1252 script's note: $(cat "$t/ansi.err")"
unpack "$t/utf8.exe" "$t/u"
ini=$t/u/data/qssetup.ini
[ "$(head -c 3 "$ini")" = "$bom" ] || fail "the packaged script has no UTF-8 mark"
tail -c +4 "$ini" | iconv -f UTF-8 -t UTF-8 > /dev/null || fail "the packaged script is no UTF-8"
tail -c +4 "$ini" | grep -qx $'AppName=Café Menü\r' || fail "AppName is packaged as $(grep -a AppName "$ini")"
[ "$(listed "$t/u/p0.cab")" = 'Grüße.txt' ] || fail "cabextract lists payload 0 as $(listed "$t/u/p0.cab")"
grep -qF '"Grüße.txt" 5 bytes -> <InstallDir>\Grüße.txt' "$t/u/list" || fail "--list: $(cat "$t/u/list")"

# 2. Names of any script: stored as UTF-8, listed and extracted under them.
w=$t/world; mkdir "$w"
printf 'ja' > "$w/файл-日本.txt"
printf 'el' > "$w/αβγ.txt"
printf '[Setup]\r\nAppName=Привет 日本\r\nAppVersion=1\r\nDisableUpdate=0\r\nDialogReady=1\r\n[Files]\r\n0=<InstallDir>\\данные\\файл-日本.txt??Overwrite?Yes\r\n1=<InstallDir>\\αβγ.txt??Overwrite?Yes\r\n[Sources]\r\n0=файл-日本.txt\r\n1=αβγ.txt\r\n' > "$w/setup.ini"
build -o "$t/world.exe" "$w/setup.ini" > /dev/null || fail "the world script"
unpack "$t/world.exe" "$t/w"
for i in 0 1; do
  want=$(sed -n "$((i + 10))p" "$w/setup.ini" | tr -d '\r' | cut -d= -f2)
  [ "$(listed "$t/w/p$i.cab")" = "$want" ] || fail "cabextract lists payload $i as $(listed "$t/w/p$i.cab")"
  mkdir "$t/w/x$i"; cabextract -q -d "$t/w/x$i" "$t/w/p$i.cab"
  cmp -s "$t/w/x$i/$want" "$w/$want" || fail "payload $i does not extract as $want"
done
grep -qF '"файл-日本.txt" 2 bytes -> <InstallDir>\данные\файл-日本.txt' "$t/w/list" || fail "--list: $(cat "$t/w/list")"
grep -qx $'AppName=Привет 日本\r' <(tail -c +4 "$t/w/data/qssetup.ini") || fail "AppName of the world script"

# The uninstaller that the builder adds from a folder named in Latin-1 leaves
# the script's UTF-8 as it is.
u=$t/"lat"$'\xe9'; mkdir "$u"; printf 'MZ-uninstaller' > "$u/Uninstall.exe"
sed 's/^DialogReady=1/&\r\nUninstall=1/' "$p/utf8.ini" > "$p/un.ini"
"$mk" --stub "$t/stub.exe" --uninstaller "$u/Uninstall.exe" -o "$t/un.exe" "$p/un.ini" > /dev/null || fail "the added uninstaller"
unpack "$t/un.exe" "$t/un"
tail -c +4 "$t/un/data/qssetup.ini" | grep -qx $'AppName=Café Menü\r' || fail "with the added uninstaller AppName is $(grep -a AppName "$t/un/data/qssetup.ini")"

# 3. A script of ASCII alone is packaged as before, without the mark.
mkdir "$t/demo"; cp -r "$src/examples/demo/." "$t/demo/"
build -o "$t/demo.exe" "$t/demo/setup.ini" > /dev/null
unpack "$t/demo.exe" "$t/d"
[ "$(head -c 3 "$t/d/data/qssetup.ini")" != "$bom" ] && iconv -f ASCII -t ASCII "$t/d/data/qssetup.ini" > /dev/null || fail "the ASCII script gained a mark"
cmp -s "$t/d/data/Englishqs.lng" "$src/data/Englishqs.lng" || fail "the default language file changed"

# 4. Language files: a UTF-8 one gets the mark, a Windows-1252 one (the
# shipped German) goes in as it is, with a note.
cp "$src/data/Germanqs.lng" "$p/"
sed 's/^1=&Next >/1=\&Далее >/' "$src/data/Englishqs.lng" > "$p/Russianqs.lng"
grep -q 'Далее' "$p/Russianqs.lng" || fail "the Russian fixture"
build -o "$t/lng.exe" "$p/utf8.ini" > /dev/null 2> "$t/lng.err" || fail "the language files: $(cat "$t/lng.err")"
unpack "$t/lng.exe" "$t/l"
cmp -s "$t/l/data/Russianqs.lng" <(printf '%s' "$bom"; cat "$p/Russianqs.lng") || fail "the UTF-8 language file is not packaged with the mark"
cmp -s "$t/l/data/Germanqs.lng" "$src/data/Germanqs.lng" || fail "the Windows-1252 language file changed"
[ "$(grep -c 'note:' "$t/lng.err")" = 1 ] && grep -qF "note: $p/Germanqs.lng is not UTF-8: packaged as it is" "$t/lng.err" ||
  fail "the language files' notes: $(cat "$t/lng.err")"

# 5. --codepage 1252: the script and language files in Windows-1252 without
# the mark; the names in the cabinets stay UTF-8.
rm "$p/Russianqs.lng"
build --codepage 1252 -o "$t/cp.exe" "$p/utf8.ini" > /dev/null 2>&1 || fail "--codepage 1252"
unpack "$t/cp.exe" "$t/c"
cmp -s "$t/c/data/qssetup.ini" <(tail -c +4 "$t/u/data/qssetup.ini" | iconv -f UTF-8 -t CP1252) ||
  fail "the --codepage 1252 script: $(od -c "$t/c/data/qssetup.ini" | head -5)"
cmp -s "$t/c/data/Germanqs.lng" "$src/data/Germanqs.lng" || fail "the German file under --codepage 1252"
[ "$(listed "$t/c/p0.cab")" = 'Grüße.txt' ] || fail "--codepage 1252: payload 0 listed as $(listed "$t/c/p0.cab")"

# 6. A character the code page lacks: an error naming the file and line,
# and no package; in a language file as in the script.
rc=0; out=$(build --codepage 1252 -o "$t/no.exe" "$w/setup.ini" 2>&1) || rc=$?
[ $rc = 1 ] || fail "Cyrillic in code page 1252: exit $rc"
grep -qF "$w/setup.ini:2: \"П\" (U+041F) has no place in code page 1252" <<<"$out" || fail "Cyrillic in code page 1252: $out"
printf '[Info]\r\nid=1049\r\n[Buttons]\r\n1=&Далее >\r\n' > "$p/Russianqs.lng"
rc=0; out=$(build --codepage 1252 -o "$t/no.exe" "$p/utf8.ini" 2>&1) || rc=$?
[ $rc = 1 ] || fail "a Russian language file in code page 1252: exit $rc"
grep -qF "$p/Russianqs.lng:4: \"Д\" (U+0414) has no place in code page 1252" <<<"$out" || fail "a Russian language file in code page 1252: $out"
[ ! -e "$t/no.exe" ] || fail "a package was written despite the code page error"
rm "$p/Russianqs.lng"

# 7. Another code page through the system's converter: --list reads the
# script in the page it is given (1252 unless told).
r=$t/ru; mkdir "$r"; printf 'x' > "$r/файл.txt"
printf '[Setup]\r\nAppName=Привет\r\nAppVersion=1\r\nDisableUpdate=0\r\nDialogReady=1\r\n[Files]\r\n0=<InstallDir>\\файл.txt??Overwrite?Yes\r\n[Sources]\r\n0=файл.txt\r\n' > "$r/setup.ini"
printf '[Info]\r\nid=1049\r\n[Buttons]\r\n1=&Далее >\r\n' > "$r/Russianqs.lng"
build --codepage 1251 -o "$t/ru.exe" "$r/setup.ini" > /dev/null || fail "--codepage 1251"
unpack "$t/ru.exe" "$t/r" --codepage 1251
grep -qx $'AppName=\xcf\xf0\xe8\xe2\xe5\xf2\r' "$t/r/data/qssetup.ini" || fail "AppName in code page 1251: $(grep -a AppName "$t/r/data/qssetup.ini" | od -c)"
cmp -s "$t/r/data/Russianqs.lng" <(iconv -f UTF-8 -t CP1251 "$r/Russianqs.lng") || fail "the language file in code page 1251"
[ "$(listed "$t/r/p0.cab")" = 'файл.txt' ] || fail "--codepage 1251: payload 0 listed as $(listed "$t/r/p0.cab")"
"$mk" --list "$t/ru.exe" > /dev/null 2>&1 && fail "--list read a code page 1251 script as 1252"
rc=0; "$mk" --codepage 65001 --stub "$t/stub.exe" -o "$t/x.exe" "$r/setup.ini" > /dev/null 2>&1 || rc=$?
[ $rc = 2 ] || fail "--codepage 65001: exit $rc"

# 8. A folder's file named in another encoding than UTF-8 cannot be carried.
x=$t/latin1; mkdir -p "$x/dist"; printf 'c' > "$x/dist/caf"$'\xe9'".txt"
printf '[Setup]\r\nAppName=L\r\nAppVersion=1\r\nDisableUpdate=0\r\nDialogReady=1\r\n[Files]\r\n0=<InstallDir>\\??Overwrite?Yes\r\n[Sources]\r\n0=dist/\r\n' > "$x/setup.ini"
rc=0; out=$(build -o "$t/l1.exe" "$x/setup.ini" 2>&1) || rc=$?
[ $rc = 1 ] || fail "a Latin-1 file name: exit $rc"
grep -qF "setup.ini:7: [Files] line 0: the destination <InstallDir>\\café.txt is not UTF-8" <<<"$out" || fail "a Latin-1 file name: $out"
echo "all letter checks passed"
