#!/usr/bin/env bash
# mksetup end to end: the package layout read back independently of our own
# reader (dd, cabextract), reproducible output, and every bad input refused
# with a message that names the file and line, leaving no output behind.
# Usage: test_mksetup.sh MKSETUP SOURCE_DIR SKCAB
set -euo pipefail
mk=$1 src=$2 skcab=$3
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
# 8. The script check: an error names its line and the near name and stops
# the build; --lax lets it through; a warning stops it only with --strict.
mkdir "$t/chk"; cp "$t/demo/files/notes.txt" "$t/chk/"
printf '[Setup]\nAppName=C\nDisableUpdate=0\nDialogReady=1\n[Files]\n0=<InstallDir>\\notes.txt??Overwrite?Yes\n[Sources]\n0=notes.txt\n[Shortcut]\n0=x\n' > "$t/chk/typo.ini"
rc=0; out=$("$mk" --stub "$t/stub.exe" -o "$t/chk/out.exe" "$t/chk/typo.ini" 2>&1) || rc=$?
[ $rc -eq 1 ] || fail "a script error exits $rc"
grep -qF "typo.ini:9: error: unknown section [Shortcut]; the setup does not read it; did you mean [Shortcuts]?" <<<"$out" || fail "script error: $out"
[ ! -e "$t/chk/out.exe" ] || fail "a package was written despite the script error"
"$mk" --lax --stub "$t/stub.exe" -o "$t/chk/out.exe" "$t/chk/typo.ini" >/dev/null 2>&1 || fail "--lax refused"
[ -s "$t/chk/out.exe" ] || fail "--lax wrote no package"
sed -e '/DisableUpdate/d' -e '/Shortcut/,$d' "$t/chk/typo.ini" > "$t/chk/warn.ini"
out=$("$mk" --stub "$t/stub.exe" -o "$t/chk/w.exe" "$t/chk/warn.ini" 2>&1) || fail "a warning alone stopped the build: $out"
grep -qF "warn.ini:1: warning: DisableUpdate is on and UpgradeMode off" <<<"$out" || fail "warning: $out"
if "$mk" --strict --stub "$t/stub.exe" -o "$t/chk/w2.exe" "$t/chk/warn.ini" >/dev/null 2>&1; then fail "--strict let a warning through"; fi
out=$("$mk" --stub "$t/stub.exe" -o "$t/chk/d.exe" "$t/demo/setup.ini" 2>&1)
grep -q 'warning\|error' <<<"$out" && fail "the example draws findings: $out"

# 9. Refusals, each naming the file.
refuse() {  # what, expected message part, mksetup arguments...
  local what=$1 want=$2 out rc=0; shift 2
  out=$("$mk" "$@" 2>&1) || rc=$?
  [ $rc -ne 0 ] || fail "$what: exit 0"
  grep -qF -- "$want" <<<"$out" || fail "$what: message '$out' lacks '$want'"
}
r=$t/ref; mkdir "$r"; cp "$t/chk/warn.ini" "$r/setup.ini"; cp "$t/chk/notes.txt" "$r/"
ln "$r/setup.ini" "$r/same.exe"; ln -s notes.txt "$r/alias.exe"
cp "$r/setup.ini" "$r/keep"; cp "$r/notes.txt" "$r/keep-notes"
refuse "-o the script" "the output $r/same.exe is the setup script" --stub "$t/stub.exe" -o "$r/same.exe" "$r/setup.ini"
refuse "-o a source" "the output $r/alias.exe is the source file" --stub "$t/stub.exe" -o "$r/alias.exe" "$r/setup.ini"
cmp -s "$r/setup.ini" "$r/keep" && cmp -s "$r/notes.txt" "$r/keep-notes" || fail "an input was overwritten"
printf '[Files]\n2147483647=<InstallDir>\\a.txt??Overwrite?Yes\n[Sources]\n2147483647=notes.txt\n' > "$r/big.ini"
refuse "key 2^31-1" 'big.ini:2: [Files] key "2147483647" is too large' --stub "$t/stub.exe" -o "$r/o.exe" "$r/big.ini"
printf '[Files]\n+1=<InstallDir>\\a.txt??Overwrite?Yes\n' > "$r/sign.ini"
refuse "signed key" '[Files] key "+1" is not a line number' --stub "$t/stub.exe" -o "$r/o.exe" "$r/sign.ini"
head -c 65536 /dev/urandom > "$r/random.ini"
refuse "random bytes" "is not a setup script" --stub "$t/stub.exe" -o "$r/o.exe" "$r/random.ini"
printf '[Setup]\nAppName=P\nDisableUpdate=0\nDialogReady=1\n[Files]\n0=<InstallDir>\\cpu.txt??Overwrite?Yes\n[Sources]\n0=/proc/cpuinfo\n' > "$r/proc.ini"
refuse "/proc source" "source file /proc/cpuinfo says it holds 0 bytes but reads more" --stub "$t/stub.exe" -o "$r/o.exe" "$r/proc.ini"
: > "$r/empty-stub.exe"
refuse "empty stub" "the stub $r/empty-stub.exe is empty" --stub "$r/empty-stub.exe" -o "$r/o.exe" "$r/setup.ini"
refuse "missing script" "cannot read the setup script $r/none.ini: No such file or directory" --stub "$t/stub.exe" -o "$r/o.exe" "$r/none.ini"
refuse "--list of nothing" "cannot read $r/none.exe: No such file or directory" --list "$r/none.exe"
grep -q damaged <<<"$("$mk" --list "$r/none.exe" 2>&1)" && fail "--list calls a missing file damaged"
[ ! -e "$r/o.exe" ] || fail "a refused build left its output"
# A link loop beside the script is none of its business.
ln -s loop "$r/loop"
"$mk" --stub "$t/stub.exe" -o "$r/o.exe" "$r/setup.ini" >/dev/null 2>&1 || fail "a link loop in the script's folder stopped the build"
# A package whose FilesCount is far beyond its lines: --list gives the reason at once.
n=$((10#$(tail -c 10 "$t/a.exe"))); c=$((10#$(dd if="$t/a.exe" bs=1 skip="$n" count=10 2>/dev/null)))
dd if="$t/a.exe" of="$r/data.cab" bs=1M iflag=skip_bytes,count_bytes skip=$((n + 10)) count="$c" 2>/dev/null
mkdir "$r/x"; cabextract -q -d "$r/x" "$r/data.cab"
sed -i 's/^FilesCount=.*/FilesCount=2000000000\r/' "$r/x/qssetup.ini"
args=(); for f in "$r/x"/*; do args+=("$(basename "$f")=$f"); done
"$skcab" "$r/huge.cab" "${args[@]}" >/dev/null
{ cat "$t/stub.exe"; printf '%010d' "$(stat -c %s "$r/huge.cab")"; cat "$r/huge.cab"; printf 'ZYX%010d' "$n"; } > "$r/huge.exe"
out=$(timeout 20 "$mk" --list "$r/huge.exe" 2>&1) && fail "--list accepted FilesCount=2000000000"
grep -q "FilesCount is 2000000000 but the last \[Files\] line is [0-9]" <<<"$out" || fail "--list of a huge FilesCount: $out"

# 10. mksetup new: a starter project that checks clean and builds.
"$mk" new "$t/starter" >/dev/null || fail "mksetup new failed"
[ -f "$t/starter/files/readme.txt" ] || fail "the starter has no file"
out=$("$mk" --strict --stub "$t/stub.exe" -o "$t/starter.exe" "$t/starter/setup.ini" 2>&1) || fail "the starter does not build: $out"
[ -z "$(grep 'warning\|error' <<<"$out")" ] || fail "the starter draws findings: $out"
grep -q 'readme.txt' <<<"$("$mk" --list "$t/starter.exe")" || fail "the starter package lacks its file"
refuse "new over a project" "exists already" new "$t/starter"
# 8. Compression: the same bytes whatever the number of jobs; LZX cabinets of
# the window asked for that cabextract and our own --list read back exactly.
z=$t/z
mkdir -p "$z/files"
for i in $(seq 1 10000); do echo "line $i of the text, $((i % 97)) apples and $((i * 7 % 13)) pears"; done > "$z/files/text.txt"
head -c 700000 /dev/urandom > "$z/files/noise.bin"
cat "$z/files/noise.bin" "$z/files/text.txt" "$z/files/noise.bin" > "$z/files/mixed.bin"  # repeats 1.3 MB apart
: > "$z/files/empty.txt"; printf x > "$z/files/one.txt"
zfiles=(text.txt noise.bin mixed.bin empty.txt one.txt)
{ printf '[Setup]\nAppName=z\n[Files]\n'
  for i in "${!zfiles[@]}"; do printf '%d=<InstallDir>\\%s??Overwrite?Yes\n' "$i" "${zfiles[$i]}"; done
  for i in 0 1 2 3 4 5 6 7 8 9 10 11; do printf '%d=<InstallDir>\\copy%d.txt??Overwrite?Yes\n' $((i + 5)) "$i"; done
  printf '[Sources]\n'
  for i in "${!zfiles[@]}"; do printf '%d=files/%s\n' "$i" "${zfiles[$i]}"; done
  for i in 0 1 2 3 4 5 6 7 8 9 10 11; do printf '%d=files/text.txt\n' $((i + 5)); done
} > "$z/setup.ini"
find "$z" -exec touch -d '2022-01-02 03:04:06' {} +
# Every payload cabinet of PKG into DIR/N.cab, extracted into DIR/N/, checked.
payloads() {
  local pkg=$1 dir=$2 n c pos i line size
  mkdir -p "$dir"
  n=$((10#$(tail -c 10 "$pkg")))
  c=$((10#$(dd if="$pkg" bs=1 skip="$n" count=10 2>/dev/null)))
  dd if="$pkg" of="$dir/data.cab" bs=1M iflag=skip_bytes,count_bytes skip=$((n + 10)) count="$c" 2>/dev/null
  cabextract -q -d "$dir/data" "$dir/data.cab"
  pos=$((n + 10 + c))
  for i in $(seq 0 16); do
    line=$(value "$dir/data/qssetup.ini" Files "$i"); size=$(echo "$line" | cut -d'?' -f2)
    dd if="$pkg" of="$dir/$i.cab" bs=1M iflag=skip_bytes,count_bytes skip="$pos" count="$size" 2>/dev/null
    cabextract -t "$dir/$i.cab" >/dev/null || fail "$pkg: payload cabinet $i rejected by cabextract"
    mkdir "$dir/$i"; cabextract -q -d "$dir/$i" "$dir/$i.cab"
    pos=$((pos + size))
  done
  for i in "${!zfiles[@]}"; do cmp -s "$dir/$i/${zfiles[$i]}" "$z/files/${zfiles[$i]}" || fail "$pkg: ${zfiles[$i]} differs"; done
  cmp -s "$dir/16/copy11.txt" "$z/files/text.txt" || fail "$pkg: copy11.txt differs"
}
# The folder's compression type: 1 MSZIP, 3 + window << 8 LZX.
cab_type() { od -An -tu2 -j 42 -N 2 "$1" | tr -d ' '; }
cab_type_at() { od -An -tu2 -j $(($2 + 42)) -N 2 "$1" | tr -d ' '; }  # a cabinet at an offset
"$mk" --stub "$t/stub.exe" -j1 -o "$z/j1.exe" "$z/setup.ini" >/dev/null
"$mk" --stub "$t/stub.exe" -j 7 -o "$z/j7.exe" "$z/setup.ini" >/dev/null
"$mk" --stub "$t/stub.exe" -o "$z/jall.exe" "$z/setup.ini" >/dev/null
cmp -s "$z/j1.exe" "$z/j7.exe" || fail "-j1 and -j7 give two packages"
cmp -s "$z/j1.exe" "$z/jall.exe" || fail "-j1 and one job per core give two packages"
payloads "$z/j1.exe" "$z/m"
[ "$(cab_type "$z/m/0.cab")" = 1 ] || fail "MSZIP is not the default"
for w in 15 21; do
  "$mk" --stub "$t/stub.exe" --compression lzx:$w -j1 -o "$z/l$w-1.exe" "$z/setup.ini" >/dev/null
  "$mk" --stub "$t/stub.exe" --compression lzx:$w -j5 -o "$z/l$w.exe" "$z/setup.ini" >/dev/null
  cmp -s "$z/l$w-1.exe" "$z/l$w.exe" || fail "LZX $w: -j1 and -j5 give two packages"
  payloads "$z/l$w.exe" "$z/l$w"
  for i in 0 2 3; do [ "$(cab_type "$z/l$w/$i.cab")" = $((3 + w * 256)) ] || fail "LZX $w: cabinet $i type $(cab_type "$z/l$w/$i.cab")"; done
  [ "$(cab_type "$z/l$w/data.cab")" = 1 ] || fail "LZX $w: the setup-data cabinet is not MSZIP"
  "$mk" --list "$z/l$w.exe" >/dev/null || fail "LZX $w: --list refused the package"
done
"$mk" --stub "$t/stub.exe" --compression lzx -o "$z/l.exe" "$z/setup.ini" >/dev/null
cmp -s "$z/l.exe" "$z/l21.exe" || fail "lzx is not lzx:21"
# The large window finds the repeat in mixed.bin, the small one cannot; noise
# is stored, not grown.
m2=$(stat -c %s "$z/m/2.cab") l2=$(stat -c %s "$z/l21/2.cab")
[ "$l2" -lt $((m2 * 3 / 4)) ] || fail "LZX 21 does not use its window: $l2 vs MSZIP $m2"
[ "$(stat -c %s "$z/l21/1.cab")" -lt 701000 ] || fail "LZX grows noise: $(stat -c %s "$z/l21/1.cab")"
for bad in lzx:14 lzx:22 lzx:2 lzx21 zip ''; do
  if out=$("$mk" --stub "$t/stub.exe" --compression "$bad" -o "$z/bad.exe" "$z/setup.ini" 2>&1); then fail "--compression '$bad' accepted"; fi
  grep -q "compression" <<<"$out" || fail "--compression '$bad': $out"
done
for bad in 0 x -1; do
  if "$mk" --stub "$t/stub.exe" -j "$bad" -o "$z/bad.exe" "$z/setup.ini" >/dev/null 2>&1; then fail "-j '$bad' accepted"; fi
done
[ ! -e "$z/bad.exe" ] || fail "a refused option left an output"
# 9. The progress line: on a terminal only, and never with --quiet.
err=$("$mk" --stub "$t/stub.exe" -o "$z/p.exe" "$z/setup.ini" 2>&1 >/dev/null | grep -v ': warning: ' || true)
[ -z "$err" ] || fail "progress written to a pipe: $err"
tty=$(script -qec "'$mk' --stub '$t/stub.exe' -o '$z/p.exe' '$z/setup.ini'" /dev/null | tr '\r' '\n')
grep -q '^17/17 files, [0-9.]*/[0-9.]* MB, [0-9.]* MB/s' <<<"$tty" || fail "no progress line on a terminal: $tty"
tty=$(script -qec "'$mk' --quiet --stub '$t/stub.exe' -o '$z/p.exe' '$z/setup.ini'" /dev/null | tr '\r' '\n')
grep -q '[0-9]/[0-9]* files,' <<<"$tty" && fail "--quiet still shows progress: $tty"
grep -q 'p.exe: [0-9]* bytes' <<<"$tty" || fail "--quiet hides the result: $tty"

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
# 11. An output that is any file the build reads is refused by identity, and
# the file is left as it was: the setup-data files of the script's folder,
# the defaults folder's files (read or not), the uninstaller, the stub.
p=$t/inputs; mkdir -p "$p/files" "$p/defaults"
cp "$t/demo/files/notes.txt" "$p/files/"
printf '[Setup]\nAppName=I\nDisableUpdate=0\nDialogReady=1\nUninstall=1\n[Files]\n0=<InstallDir>\\notes.txt??Overwrite?Yes\n[Sources]\n0=files/notes.txt\n' > "$p/setup.ini"
cp "$src/data/Germanqs.lng" "$src/data/qswizard.bmp" "$t/demo/L(Default).rtf" "$p/"
printf 'not really a font' > "$p/Face.ttf"
cp "$src/data/Englishqs.lng" "$src/data/qsheader.bmp" "$src/data/qswizard.bmp" "$src/data/README.md" "$p/defaults/"
cp "$t/Uninstall.exe" "$p/un.exe"; cp "$t/stub.exe" "$p/stub.exe"
ln "$p/Germanqs.lng" "$p/hardlink.exe"  # another name of the language file
cp -r "$p" "$t/inputs-kept"
build_in() { "$mk" --stub "$p/stub.exe" --defaults "$p/defaults" --uninstaller "$p/un.exe" -o "$1" "$p/setup.ini"; }
for c in 'Germanqs.lng|the setup-data file' 'qswizard.bmp|the setup-data file' 'L(Default).rtf|the setup-data file' \
         'Face.ttf|the setup-data file' 'hardlink.exe|the setup-data file' 'un.exe|the uninstaller' \
         'stub.exe|the stub' 'defaults/qsheader.bmp|the setup-data file' \
         'defaults/Englishqs.lng|a file of the defaults folder' 'defaults/README.md|a file of the defaults folder'; do
  f=${c%%|*} role=${c#*|} rc=0
  out=$(build_in "$p/$f" 2>&1) || rc=$?
  [ $rc -eq 1 ] || fail "-o $f: exit $rc: $out"
  grep -qF "the output $p/$f is $role" <<<"$out" || fail "-o $f: $out"
  diff -r "$t/inputs-kept" "$p" >/dev/null || fail "-o $f: an input was changed"
  grep -q parts <<<"$(ls "$p" "$p/defaults")" && fail "-o $f: temporary files left"
done
build_in "$p/out.exe" >/dev/null || fail "the inputs' own build"
"$mk" --list "$p/out.exe" | grep -q 'Germanqs.lng' || fail "the inputs' package lacks its language file"

# 12. Only regular files are read and only a regular file is replaced:
# devices, FIFOs and /proc files are refused by name, at once, and left as
# they were. Device nodes are made here (as root), never taken from /dev.
d=$t/special; mkdir -p "$d/pkg"
cp "$t/chk/warn.ini" "$d/pkg/setup.ini"; cp "$t/chk/notes.txt" "$d/pkg/"
mkfifo "$d/fifo"
special() {  # what, expected message part, mksetup arguments...: refused within 20 s
  local what=$1 want=$2 out rc=0; shift 2
  out=$(timeout 20 "$mk" --stub "$t/stub.exe" --no-uninstaller "$@" 2>&1) || rc=$?
  [ $rc -ne 124 ] || fail "$what: mksetup blocked"
  [ $rc -eq 1 ] || fail "$what: exit $rc: $out"
  grep -qF -- "$want" <<<"$out" || fail "$what: message '$out' lacks '$want'"
  grep -q parts <<<"$(ls "$d" "$d/pkg")" && fail "$what: temporary files left"
  return 0
}
special "-o a FIFO" "the output $d/fifo is a FIFO (named pipe)" -o "$d/fifo" "$d/pkg/setup.ini"
special "a FIFO as the script" "cannot read the setup script $d/fifo: it is a FIFO (named pipe), not a file" -o "$d/o.exe" "$d/fifo"
rc=0; out=$(timeout 20 "$mk" --list "$d/fifo" 2>&1) || rc=$?
[ $rc -eq 1 ] && grep -qF "cannot read $d/fifo: it is a FIFO" <<<"$out" || fail "--list of a FIFO: exit $rc: $out"
mkfifo "$d/pkg/Frenchqs.lng"
special "a FIFO as a language file" "the setup-data file $d/pkg/Frenchqs.lng is a FIFO (named pipe), not a file" -o "$d/o.exe" "$d/pkg/setup.ini"
[ -p "$d/fifo" ] && [ -p "$d/pkg/Frenchqs.lng" ] || fail "a FIFO is gone"
rm "$d/pkg/Frenchqs.lng"
if mknod "$d/null" c 1 3 2>/dev/null && mknod "$d/zero" c 1 5; then
  special "-o a character device" "the output $d/null is a character device; only a regular file is replaced" -o "$d/null" "$d/pkg/setup.ini"
  ln -s null "$d/null-link"
  special "-o a link to a character device" "the output $d/null-link is a character device" -o "$d/null-link" "$d/pkg/setup.ini"
  special "a zero device as the script" "cannot read the setup script $d/zero: it is a character device, not a file" -o "$d/o.exe" "$d/zero"
  ln -s ../zero "$d/pkg/qswizard.bmp"
  special "a zero device as the wizard picture" "the setup-data file $d/pkg/qswizard.bmp is a character device" -o "$d/o.exe" "$d/pkg/setup.ini"
  rm "$d/pkg/qswizard.bmp"
  for n in null:1:3 zero:1:5; do
    [ "$(stat -c '%F %t:%T' "$d/${n%%:*}")" = "character special file ${n#*:}" ] || fail "the device node ${n%%:*} was changed: $(stat -c '%F %t:%T' "$d/${n%%:*}")"
  done
else
  echo "not root: the device node cases are skipped"
fi
ln -s /proc/cpuinfo "$d/pkg/R(Default).rtf"
special "a /proc file as the readme" "setup-data file $d/pkg/R(Default).rtf says it holds 0 bytes but reads more" -o "$d/o.exe" "$d/pkg/setup.ini"
rm "$d/pkg/R(Default).rtf"
# Sizes far beyond any script or language file.
truncate -s 65M "$d/big.ini"
special "a script of 65 MiB" "cannot read the setup script $d/big.ini: it holds 68157440 bytes, more than the 64 MiB" -o "$d/o.exe" "$d/big.ini"
{ cat "$src/data/Englishqs.lng"; head -c 1100000 /dev/zero | tr '\0' ';'; } > "$d/pkg/Longqs.lng"
special "a language file of 1.1 MB" "the language file $d/pkg/Longqs.lng holds" -o "$d/o.exe" "$d/pkg/setup.ini"
rm "$d/pkg/Longqs.lng"
[ ! -e "$d/o.exe" ] || fail "a refused build left its output"
"$mk" --stub "$t/stub.exe" --no-uninstaller -o "$d/o.exe" "$d/pkg/setup.ini" >/dev/null 2>&1 || fail "the special files' own build"

# 13. What the setup would read otherwise than written is no package: CR-only
# line endings (the setup ends lines at a line feed only, so it would read
# one line and install nothing), even with --lax; a payload cabinet marked
# stored over MSZIP data, which the setup refuses, fails --list.
tr '\n' '\r' < "$d/pkg/setup.ini" > "$d/pkg/cr.ini"
for opt in --strict --lax; do
  rc=0; out=$("$mk" $opt --stub "$t/stub.exe" -o "$d/cr.exe" "$d/pkg/cr.ini" 2>&1) || rc=$?
  [ $rc -eq 1 ] || fail "a CR-only script $opt: exit $rc: $out"
  grep -qF "cr.ini:1: error: a carriage return without a line feed (CR-only line endings)" <<<"$out" || fail "a CR-only script $opt: $out"
  [ ! -e "$d/cr.exe" ] || fail "a CR-only script $opt: a package was written"
done
# A payload of a few bytes: its one MSZIP block is longer than the file, so
# libmspack alone would take the stored block for the file, as the setup does not.
mkdir "$d/tiny"; printf 'one line\r\n' > "$d/tiny/a.txt"
printf '[Setup]\nAppName=T\n[Files]\n0=<InstallDir>\\a.txt??Overwrite?Yes\n[Sources]\n0=a.txt\n' > "$d/tiny/setup.ini"
pkg=$d/tiny.exe
"$mk" --stub "$t/stub.exe" -o "$pkg" "$d/tiny/setup.ini" >/dev/null 2>&1 || fail "the tiny package"
read -r off < <("$mk" --list "$pkg" | awk '$1 == "0:" { gsub(",", ""); print $3 }')
[ "$(cab_type_at "$pkg" "$off")" = 1 ] || fail "payload 0 is not MSZIP"
cp "$pkg" "$d/stored.exe"
printf '\0' | dd of="$d/stored.exe" bs=1 seek=$((off + 42)) conv=notrunc 2>/dev/null
rc=0; out=$("$mk" --list "$d/stored.exe" 2>&1) || rc=$?
[ $rc -eq 1 ] || fail "--list of a payload marked stored: exit $rc"
grep -qF "is damaged: payload cabinet 0: damaged cabinet: a stored data block holds" <<<"$out" || fail "--list of a payload marked stored: $out"

# 14. Names far longer than any key, and keys by the thousand: each one
# reported (the suggestion search is bounded, tested natively).
head -c 10000000 /dev/zero | tr '\0' K > "$d/long.txt"
{ printf '[Setup]\nAppName=L\n'; cat "$d/long.txt"; printf '=1\n'; } > "$d/long.ini"
rc=0; out=$("$mk" --stub "$t/stub.exe" -o "$d/l.exe" "$d/long.ini" 2>&1) || rc=$?
[ $rc -eq 1 ] || fail "a 10 MB key: exit $rc"
grep -q '^.*long.ini:3: error: unknown \[Setup\] key KKKK*; the setup does not read it (keys' <<<"$out" || fail "a 10 MB key: $(head -c 300 <<<"$out")"
{ printf '[Setup]\nAppName=M\n'; seq -f 'DialogUnknown%06g=1' 1 100000; printf 'AppVersoin=1\n'; } > "$d/many.ini"
rc=0; out=$("$mk" --stub "$t/stub.exe" -o "$d/m.exe" "$d/many.ini" 2>&1) || rc=$?
[ $rc -eq 1 ] || fail "100,000 unknown keys: exit $rc"
[ "$(grep -c ': error: unknown \[Setup\] key DialogUnknown' <<<"$out")" = 100000 ] || fail "100,000 unknown keys are not all reported"
grep -qF "many.ini:100003: error: unknown [Setup] key AppVersoin; the setup does not read it; did you mean AppVersion?" <<<"$out" || fail "the typo after 100,000 keys: $(tail -3 <<<"$out")"

# 15. mksetup new writes only into a new or empty folder, and never through
# a link: a folder that holds anything is refused and left as it was.
mkdir -p "$t/held/files"; echo "the user's own readme" > "$t/held/files/readme.txt"
refuse "new over a folder with files/readme.txt" "$t/held exists already and is not empty (it holds files)" new "$t/held"
[ "$(cat "$t/held/files/readme.txt")" = "the user's own readme" ] && [ ! -e "$t/held/setup.ini" ] || fail "new changed a folder that was not empty"
mkdir "$t/linked"; ln -s "$t/link-target.ini" "$t/linked/setup.ini"
refuse "new over a dangling setup.ini link" "exists already and is not empty (it holds setup.ini)" new "$t/linked"
[ ! -e "$t/link-target.ini" ] && [ ! -e "$t/linked/files" ] || fail "new wrote through a dangling link"
echo x > "$t/plainfile"
refuse "new over a file" "$t/plainfile exists already and is not a folder" new "$t/plainfile"
mkdir "$t/emptydir"
"$mk" new "$t/emptydir" >/dev/null || fail "new into an empty folder"
[ -f "$t/emptydir/setup.ini" ] && [ -f "$t/emptydir/files/readme.txt" ] || fail "new into an empty folder wrote $(ls -R "$t/emptydir")"
echo "all mksetup checks passed"
