#!/usr/bin/env bash
# Builds the set of cabinets that both cabinet backends are tested on, and
# cases.txt, the table of what each must give:
#   <cabinet> ok <name>=<md5> ...   every file extracts with these contents
#   <cabinet> error                 refused with an error, nothing left behind
#   <cabinet> refused               a hostile stored name: refused before anything is written
# Usage: make_test_cabinets.sh OUTDIR FIXTURES_DIR SKCAB
set -euo pipefail
out=$1 fixtures=$2 skcab=$3
rm -rf "$out"; mkdir -p "$out/src"
cases="$out/cases.txt"

# Cabinets written by other tools (libmspack's test data).
cp "$fixtures"/*.cab "$out"/
cat > "$cases" <<'T'
lzx21-single-file.cab ok large-files.cab=ac923e14971324651015ba44ceb59b36
mszip-lzx18-four-files.cab ok mszip1.txt=59571918d5be925ad8aec9f5d7369cf5 mszip2.txt=cb18e329a9effc70aa07a7061844b584 lzx1.txt=67c5cd73e661fa667b8de3d8a5f6f3bf lzx2.txt=5182c12627058cf1afd4e6ce8f10d635
mszip-lzx-quantum.cab ok mszip.txt=940cba86658fbceb582faecd2b5975d1 lzx.txt=703474293b614e7110b3eb8ac2762b53 qtm.txt=98fcfa4962a0f169a3c7fdbcb445cf17
stored-two-files.cab ok hello.c=c2535936b8908b1f8a28b7724a2c2045 welcome.c=67c981a019c21f3f4bb8f92efe4d95a1
bad-signature.cab error
truncated-file-table.cab error
lzx-under-read.cab error
mszip-endless-loop.cab error
T

md5() { md5sum "$1" | cut -d' ' -f1; }

# Source files: text that compresses, bytes that do not, and an empty file.
cd "$out/src"
seq 1 60000 > numbers.txt
awk 'BEGIN { s = 12345; for (i = 0; i < 300000; i++) { s = (s * 1103515245 + 12345) % 2147483648; printf "%c", int(s / 65536) % 256 } }' > noise.bin
: > empty.txt
printf 'plain\r\n' > good.txt
cd - >/dev/null

# Cabinets written by gcab, an independent writer.
(cd "$out/src" && gcab -c "$out/gcab-stored.cab" numbers.txt good.txt)
(cd "$out/src" && gcab -c -z "$out/gcab-mszip.cab" numbers.txt noise.bin good.txt)
mkdir -p "$out/src/sub"; cp "$out/src/good.txt" "$out/src/sub/inner.txt"
(cd "$out/src" && gcab -c "$out/gcab-with-folder.cab" good.txt sub/inner.txt)
cat >> "$cases" <<T
gcab-stored.cab ok numbers.txt=$(md5 "$out/src/numbers.txt") good.txt=$(md5 "$out/src/good.txt")
gcab-mszip.cab ok numbers.txt=$(md5 "$out/src/numbers.txt") noise.bin=$(md5 "$out/src/noise.bin") good.txt=$(md5 "$out/src/good.txt")
gcab-with-folder.cab refused
T

# Cabinets of this project's writer: stored attributes and dates, an empty
# file, several blocks, and hostile names behind a harmless first file.
s="$out/src"
"$skcab" "$out/attributes.cab" --date 2001-02-03T04:05:06 \
  --attr R "ro.txt=$s/good.txt" --attr H "hidden.txt=$s/good.txt" \
  --attr S "system.txt=$s/good.txt" --attr A "archive.txt=$s/good.txt" --attr RHSA "all.txt=$s/good.txt"
"$skcab" "$out/empty-file.cab" "empty.txt=$s/empty.txt"
"$skcab" "$out/writer-blocks.cab" "numbers.txt=$s/numbers.txt" "noise.bin=$s/noise.bin"
g=$(md5 "$s/good.txt")
cat >> "$cases" <<T
attributes.cab ok ro.txt=$g hidden.txt=$g system.txt=$g archive.txt=$g all.txt=$g
empty-file.cab ok empty.txt=d41d8cd98f00b204e9800998ecf8427e
writer-blocks.cab ok numbers.txt=$(md5 "$s/numbers.txt") noise.bin=$(md5 "$s/noise.bin")
T
# An MSZIP cabinet whose folder was then marked stored: each block's sizes
# differ, which Windows' reader refuses and libmspack alone would pass.
"$skcab" "$out/stored-flipped.cab" "good.txt=$s/good.txt"
printf '\0' | dd of="$out/stored-flipped.cab" bs=1 seek=42 conv=notrunc 2>/dev/null
echo "stored-flipped.cab error" >> "$cases"
i=0
for name in '..\evil.txt' '../evil.txt' 'sub\evil.txt' 'C:evil.txt' '\evil.txt' '/evil.txt' '' '.' '..' 'NUL' 'com1.txt' 'good.txt:stream'; do
  "$skcab" "$out/hostile-$i.cab" "good.txt=$s/good.txt" "$name=$s/good.txt"
  echo "hostile-$i.cab refused" >> "$cases"
  i=$((i + 1))
done
