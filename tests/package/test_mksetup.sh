#!/usr/bin/env bash
# mksetup end to end: the package layout read back independently of our own
# reader (dd, cabextract), reproducible output, and every bad input refused
# with a message that names the file and line, leaving no output behind.
# Usage: test_mksetup.sh MKSETUP SOURCE_DIR
set -euo pipefail
mk=$1 src=$2
t=$(mktemp -d)
# On tmpfs a folder lists its newest file first, so the order files were made
# in shows through to anything that takes them as listed.
o=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$t" "$o"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The value of KEY in [SECTION] of an INI file.
value() { tr -d '\r' < "$1" | awk -v s="[$2]" -v k="$3" 'tolower($0) == tolower(s) { in_s = 1; next } /^\[/ { in_s = 0 } in_s && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }'; }

printf 'MZ-not-a-real-stub' > "$t/stub.exe"
printf 'MZ-not-a-real-uninstaller' > "$t/Uninstall.exe"
cp -r "$src/examples/demo" "$t/demo"
# The demo says Uninstall=1 and installs no uninstaller: one is added as line 3.
un=(--uninstaller "$t/Uninstall.exe")

# 1. Two builds of the same input are byte-identical.
"$mk" --stub "$t/stub.exe" "${un[@]}" -o "$t/a.exe" "$t/demo/setup.ini" >/dev/null
"$mk" --stub "$t/stub.exe" "${un[@]}" -o "$t/b.exe" "$t/demo/setup.ini" >/dev/null
cmp -s "$t/a.exe" "$t/b.exe" || fail "two builds differ"
grep -q parts <<<"$(ls "$t")" && fail "temporary files left beside the output"

# 2. The layout, read with dd: stub, prefix, setup-data cabinet, payloads, trailer.
pkg=$t/a.exe
len=$(stat -c %s "$pkg")
trailer=$(tail -c 13 "$pkg")
[[ $trailer =~ ^ZYX[0-9]{10}$ ]] || fail "trailer is '$trailer'"
n=$((10#${trailer:3}))
[ "$n" -eq "$(stat -c %s "$t/stub.exe")" ] || fail "N is $n"
cmp -s -n "$n" "$pkg" "$t/stub.exe" || fail "the stub is not unchanged at the start"
c=$((10#$(dd if="$pkg" bs=1 skip="$n" count=10 2>/dev/null)))
dd if="$pkg" of="$t/data.cab" bs=1M iflag=skip_bytes,count_bytes skip=$((n + 10)) count="$c" 2>/dev/null
cabextract -t "$t/data.cab" >/dev/null || fail "setup-data cabinet rejected by cabextract"
mkdir "$t/data"; cabextract -q -d "$t/data" "$t/data.cab"
(cd "$t/data" && ls) | sort > "$t/names"
printf '%s\n' Englishqs.lng 'L(Default).rtf' 'R(Default).rtf' qsheader.bmp qssetup.ini qswizard.bmp | sort > "$t/want"
diff "$t/want" "$t/names" || fail "setup-data files"
ini=$t/data/qssetup.ini
grep -qi '^\[Sources\]' "$ini" && fail "[Sources] was packaged"
grep -q '^FilesCount=4' "$ini" || fail "FilesCount"
[ "$(value "$ini" Files 3 | cut -d'?' -f1,3,4)" = '<InstallDir>\Uninstall.exe?Overwrite?Yes' ] ||
  fail "the added uninstaller line reads $(value "$ini" Files 3)"
total=0
pos=$((n + 10 + c))
for i in 0 1 2 3; do
  line=$(value "$ini" Files "$i")
  size=$(echo "$line" | cut -d'?' -f2)
  dest=$(echo "$line" | cut -d'?' -f1)
  name=${dest##*\\}
  source=$(value "$t/demo/setup.ini" Sources "$i")
  [ "$i" = 3 ] && source=../Uninstall.exe
  dd if="$pkg" of="$t/p$i.cab" bs=1M iflag=skip_bytes,count_bytes skip="$pos" count="$size" 2>/dev/null
  cabextract -t "$t/p$i.cab" >/dev/null || fail "payload cabinet $i rejected by cabextract"
  listed=$(cabextract -l "$t/p$i.cab" | awk -F'|' 'NR > 3 && NF > 2 { print $NF }' | grep -v '^Name' | tr -d ' ')
  [ "$listed" = "$name" ] || fail "payload $i holds '$listed', not '$name'"
  mkdir "$t/x$i"; cabextract -q -d "$t/x$i" "$t/p$i.cab"
  cmp -s "$t/x$i/$name" "$t/demo/$source" || fail "payload $i contents"
  total=$((total + $(stat -c %s "$t/demo/$source")))
  pos=$((pos + size))
done
[ "$pos" -eq $((len - 13)) ] || fail "the trailer does not follow the last payload ($pos vs $((len - 13)))"
grep -q "^FilesSize=$total" "$ini" || fail "FilesSize is not $total"

# 3. --list shows the layout and checks it.
"$mk" --list "$pkg" > "$t/list" || fail "--list refused a good package"
grep -q "program image (N): $n bytes" "$t/list" || fail "--list N"
grep -q "setup-data cabinet (C): $c bytes" "$t/list" || fail "--list C"
grep -q 'settings.ini' "$t/list" || fail "--list payload names"
grep -qF '"Uninstall.exe" 25 bytes -> <InstallDir>\Uninstall.exe' "$t/list" || fail "--list does not show the uninstaller"

# 4. --list refuses damaged packages with a reason.
head -c $((len - 1)) "$pkg" > "$t/cut.exe"
cp "$pkg" "$t/flip.exe"
printf '\xff' | dd of="$t/flip.exe" bs=1 seek=$((len - 13 - 20)) conv=notrunc 2>/dev/null
head -c $((n + 100)) "$pkg" > "$t/short.exe"; tail -c 13 "$pkg" >> "$t/short.exe"
for bad in cut flip short stub; do
  f=$t/$bad.exe
  if out=$("$mk" --list "$f" 2>&1); then fail "--list accepted $bad"; fi
  grep -q "damaged" <<<"$out" || fail "--list $bad says: $out"
done

# 5. Bad inputs: a clear message naming the file and line, no output written.
bad() {  # name, expected message part, script text
  local name=$1 want=$2
  mkdir -p "$t/bad"; cp "$t/demo/files/notes.txt" "$t/bad/notes.txt"
  printf '%b' "$3" > "$t/bad/$name.ini"
  echo old > "$t/bad/out.exe"
  local out rc=0
  out=$("$mk" --stub "$t/stub.exe" -o "$t/bad/out.exe" "$t/bad/$name.ini" 2>&1) || rc=$?
  [ $rc -ne 0 ] || fail "$name: exit 0"
  grep -qF -- "$want" <<<"$out" || fail "$name: message '$out' lacks '$want'"
  [ "$(cat "$t/bad/out.exe")" = old ] || fail "$name: the old output was touched"
  grep -q parts <<<"$(ls "$t/bad")" && fail "$name: temporary files left"
  return 0
}
bad missing-source "missing-source.ini:4: source file" '[Files]\n0=<InstallDir>\\a.txt??Overwrite?Yes\n[Sources]\n0=nowhere.txt\n'
bad no-sources "no-sources.ini:2: [Files] line 0 has no [Sources] entry" '[Files]\n0=<InstallDir>\\a.txt??Overwrite?Yes\n'
bad no-files "no-files.ini:4: [Sources] line 1 has no [Files] line" '[Files]\n0=<InstallDir>\\a.txt??Overwrite?Yes\n[Sources]\n1=notes.txt\n0=notes.txt\n'
bad three-fields "three-fields.ini:2: [Files] line 0 does not split into four fields" '[Files]\n0=<InstallDir>\\a.txt?0?Overwrite?\n[Sources]\n0=notes.txt\n'
bad folder-source "folder-source.ini:4: source file" '[Files]\n0=<InstallDir>\\a.txt??Overwrite?Yes\n[Sources]\n0=.\n'
bad variable-name "variable-name.ini:2: [Files] line 0: the destination's file name" '[Files]\n0=<InstallDir>\\<AppName>.exe??Overwrite?Yes\n[Sources]\n0=notes.txt\n'
bad not-a-number "not-a-number.ini:2: [Files] key \"x\"" '[Files]\nx=<InstallDir>\\a.txt??Overwrite?Yes\n'
# The setup looks a line up by its exact key: "01" would never be found.
bad leading-zero "leading-zero.ini:3: [Files] key \"01\"" '[Files]\n0=<InstallDir>\\a.txt??Overwrite?Yes\n01=<InstallDir>\\b.txt??Overwrite?Yes\n[Sources]\n0=notes.txt\n01=notes.txt\n'
truncate -s 2200M "$t/bad/huge.bin"
bad too-large "2 GiB" '[Files]\n0=<InstallDir>\\huge.bin??Overwrite?Yes\n[Sources]\n0=huge.bin\n'
rm -f "$t/bad/huge.bin"
truncate -s 2147483000 "$t/hugestub.exe"
printf '[Setup]\nAppName=x\n' > "$t/bad/nofiles.ini"
if out=$("$mk" --stub "$t/hugestub.exe" -o "$t/bad/out2.exe" "$t/bad/nofiles.ini" 2>&1); then fail "2 GiB package accepted"; fi
grep -q "would pass 2 GiB" <<<"$out" || fail "2 GiB package: $out"
[ ! -e "$t/bad/out2.exe" ] || fail "2 GiB package: output written"

# 6. An empty [Files] section: the trailer follows the setup-data cabinet.
"$mk" --stub "$t/stub.exe" -o "$t/empty.exe" "$t/bad/nofiles.ini" >/dev/null
grep -q 'payload cabinets: 0' <<<"$("$mk" --list "$t/empty.exe")" || fail "empty package"
# 7. The setup-data files go in by name, letter case aside, whatever order the
# script's folder lists them in: two copies of one input, their files made in
# opposite orders, give the same bytes.
names=(Englishqs.lng Face.ttf font.ini Germanqs.lng 'L(Default).rtf' qsheader.bmp qswizard.bmp 'R(Default).rtf')
mkdir "$o/pool"
cp "$src/data/Englishqs.lng" "$src/data/Germanqs.lng" "$src/data/qsheader.bmp" "$src/data/qswizard.bmp" \
  "$t/demo/L(Default).rtf" "$t/demo/R(Default).rtf" "$o/pool/"
printf 'not really a font' > "$o/pool/Face.ttf"
printf '[Font]\r\nTextSize=9\r\n' > "$o/pool/font.ini"
fill() {  # folder, then the setup-data files in the order to make them
  local dir=$1; shift
  mkdir "$dir"; cp -r "$t/demo/files" "$t/demo/setup.ini" "$dir/"
  for f in "$@"; do cp "$o/pool/$f" "$dir/"; done
  find "$dir" -exec touch -d '2021-03-04 05:06:08' {} +  # the dates go into the cabinets
}
reversed=(); for f in "${names[@]}"; do reversed=("$f" "${reversed[@]}"); done
fill "$o/one" "${names[@]}"
fill "$o/two" "${reversed[@]}"
for copy in one two; do "$mk" --stub "$t/stub.exe" --no-uninstaller -o "$o/$copy.exe" "$o/$copy/setup.ini" >/dev/null; done
cmp -s "$o/one.exe" "$o/two.exe" || fail "the same input in two folders gives two packages"
pkg=$o/one.exe
n=$((10#$(tail -c 10 "$pkg")))
c=$((10#$(dd if="$pkg" bs=1 skip="$n" count=10 2>/dev/null)))
dd if="$pkg" of="$o/data.cab" bs=1M iflag=skip_bytes,count_bytes skip=$((n + 10)) count="$c" 2>/dev/null
cabextract -l "$o/data.cab" | awk -F' [|] ' 'NR > 3 && NF == 3 { print $3 }' > "$o/listed"
printf '%s\n' "${names[@]}" qssetup.ini | awk '{ print tolower($0) "\t" $0 }' | LC_ALL=C sort | cut -f2 > "$o/want"
diff "$o/want" "$o/listed" || fail "the setup-data files are not in order of their names"

# 8. The uninstaller goes in only where a log is kept and none is installed;
# without one to add, such a script is refused.
files_of() {  # script text: the [Files] destinations of its package, one per line
  printf '%b' "$1" > "$t/u.ini"
  "$mk" --stub "$t/stub.exe" "${@:2}" -o "$t/u.exe" "$t/u.ini" >/dev/null
  "$mk" --list "$t/u.exe" | sed -n 's/^  [0-9]*: .* -> //p'
}
cp "$t/demo/files/notes.txt" "$t/notes.txt"
with='[Setup]\nUninstall=1\n[Files]\n0=<InstallDir>\\notes.txt??Overwrite?Yes\n[Sources]\n0=notes.txt\n'
[ "$(files_of "$with" "${un[@]}")" = $'<InstallDir>\\notes.txt\n<InstallDir>\\Uninstall.exe' ] || fail "no uninstaller added"
[ "$(files_of "$with" --no-uninstaller)" = '<InstallDir>\notes.txt' ] || fail "--no-uninstaller added one"
[ "$(files_of "${with/Uninstall=1/Uninstall=0}" "${un[@]}")" = '<InstallDir>\notes.txt' ] || fail "added for Uninstall=0"
own='[Setup]\nUninstall=1\n[Files]\n0=<installdir>\\UNINSTALL.EXE??Skip?No\n[Sources]\n0=notes.txt\n'
[ "$(files_of "$own" "${un[@]}")" = '<installdir>\UNINSTALL.EXE' ] || fail "added beside the script's own"
[ "$(files_of '[Setup]\nUninstall=1\n' "${un[@]}")" = '<InstallDir>\Uninstall.exe' ] || fail "not added to a script without [Files]"
if out=$("$mk" --stub "$t/stub.exe" --uninstaller "$t/none.exe" -o "$t/u.exe" "$t/u.ini" 2>&1); then
  fail "a missing uninstaller was accepted"
fi
grep -qF "$t/none.exe is missing" <<<"$out" || fail "a missing uninstaller: $out"
echo "all mksetup checks passed"
