#!/usr/bin/env bash
# The package's icon, version information and signature: mksetup writes the
# script's icon group and version resource into its copy of the stub (a
# valid PE: objdump reads it, the checksum is right, N is the new image's
# size), Windows' own resource and version functions read them back, the
# package installs; signed with osslsigncode it verifies, installs and
# --list still reads it.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
reader=$SK_WIN32_BUILD_DIR/tests/win32/sk_resource_reader.exe
mk=$SK_NATIVE_BUILD_DIR/mksetup
[ -f "$reader" ] || sk_fail "$reader is not built"
sk_wine_init
t=$SK_TEST_TMP
# A PE read independently of the builder: N (the trailer), where the
# sections end in the file, the checksum field and the checksum computed
# over the whole file as Windows does (words summed, the odd byte padded).
pe_facts() {  # FILE
    python3 - "$1" <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
pe = struct.unpack_from('<I', d, 0x3C)[0]
count, optsize = struct.unpack_from('<H', d, pe + 6)[0], struct.unpack_from('<H', d, pe + 20)[0]
opt = pe + 24
end = max(ptr + raw for raw, ptr in (struct.unpack_from('<II', d, opt + optsize + 40 * i + 16) for i in range(count)))
field = struct.unpack_from('<I', d, opt + 64)[0]
d[opt + 64:opt + 68] = b'\0\0\0\0'
b = bytes(d) + (b'\0' if len(d) % 2 else b'')
s = sum(w for (w,) in struct.iter_unpack('<H', b))
while s >> 16: s = (s & 0xFFFF) + (s >> 16)
tr = d.rfind(b'ZYX')
print(int(d[tr + 3:tr + 13]), end, '%08X' % field, '%08X' % (s + len(d)))
PY
}

mkdir -p "$t/pkg"
printf 'payload\r\n' >"$t/pkg/a.txt"
# An icon of three images: 16 and 32 pixels as bitmaps, 48 as PNG with its
# bit count left 0, as icon files written by some tools have it.
convert -size 64x64 xc:'#CC2211' -define icon:auto-resize=32,16 "$t/bmp.ico"
convert -size 48x48 xc:'#CC2211' "PNG32:$t/icon48.png"
python3 - "$t/bmp.ico" "$t/icon48.png" "$t/pkg/app.ico" <<'PY'
import struct, sys
ico, png = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
n = struct.unpack_from('<H', ico, 4)[0]
entries = [list(struct.unpack_from('<BBBBHHII', ico, 6 + 16 * i)) for i in range(n)]
images = [ico[e[7]:e[7] + e[6]] for e in entries] + [png]
entries.append([48, 48, 0, 0, 0, 0, len(png), 0])
at = 6 + 16 * len(entries)
out = struct.pack('<HHH', 0, 1, len(entries))
for e, img in zip(entries, images):
    e[7] = at; at += len(img)
    out += struct.pack('<BBBBHHII', *e)
open(sys.argv[3], 'wb').write(out + b''.join(images))
PY
cat >"$t/pkg/setup.ini" <<'INI'
[Setup]
AppName=Café Tool
AppVersion=2.5.1 beta
CompanyName=Example Ltd
SetupIcon=app.ico
VersionInfoCopyright=© 2026 Example
UpgradeMode=1
SilentInstall=1
InstallationPath=C:\Cafe Tool
[Files]
0=<InstallDir>\a.txt??Overwrite?No
[Sources]
0=a.txt
INI
"$mk" --stub "$stub" --no-uninstaller -o "$t/setup.exe" "$t/pkg/setup.ini" >/dev/null

# 1. A valid PE with the new resources, N its new size, the checksum right.
read -r n end field sum <<<"$(pe_facts "$t/setup.exe")"
sk_expect_eq "N is where the image's sections end" "$end" "$n"
[ "$n" -gt "$(stat -c %s "$stub")" ] || sk_fail "the image did not grow ($n bytes)"
sk_expect_eq "the checksum field" "$sum" "$field"
objdump=$(i686-w64-mingw32-objdump -p "$t/setup.exe") || sk_fail "objdump cannot read the package"
for type in 0x000003 0x00000e 0x000010 0x000018; do
    grep -q "Entry: ID: $type," <<<"$objdump" || sk_fail "objdump shows no resource of type $type:
$(grep -A40 'Resource Directory section' <<<"$objdump")"
done
"$mk" --list "$t/setup.exe" >"$t/list" || sk_fail "--list refused the package: $(cat "$t/list")"
grep -q "program image (N): $n bytes" "$t/list" || sk_fail "--list shows another N"
grep -qx '  icon group 1: 3 images' "$t/list" && grep -qx '  version 2.5.1.0' "$t/list" ||
    sk_fail "--list shows no icon or version: $(cat "$t/list")"
# The builder-only keys stay out of the packaged script, as [Sources] does.
c=$((10#$(dd if="$t/setup.exe" bs=1 skip="$n" count=10 2>/dev/null)))
dd if="$t/setup.exe" of="$t/data.cab" bs=1M iflag=skip_bytes,count_bytes skip=$((n + 10)) count="$c" 2>/dev/null
cabextract -q -d "$t/data" "$t/data.cab"
grep -qiE '^(SetupIcon|VersionInfo)' "$t/data/qssetup.ini" && sk_fail "builder-only keys were packaged"
grep -q '^AppName=Café Tool' "$t/data/qssetup.ini" || sk_fail "AppName is not packaged"

# 2. Mistakes in the keys name the line; VersionInfo=0 leaves the stub as it is.
base=$(grep -v '^SetupIcon\|^VersionInfo' "$t/pkg/setup.ini")
printf 'MZ-not-a-real-stub' >"$t/fake-stub.exe"
while IFS='|' read -r line stubfile want; do
    printf '%s\n' "$base" | sed "2i $line" >"$t/pkg/bad.ini"
    if "$mk" --stub "${stubfile:-$stub}" --no-uninstaller -o "$t/bad.exe" "$t/pkg/bad.ini" >/dev/null 2>"$t/err"; then
        sk_fail "$line: built"
    fi
    grep -qF "bad.ini:2: $want" "$t/err" || sk_fail "$line: the message reads: $(cat "$t/err")"
    [ -e "$t/bad.exe" ] && sk_fail "$line: a package was left"
done <<CASES
SetupIcon=missing.ico||SetupIcon=missing.ico: cannot read $t/pkg/missing.ico
SetupIcon=a.txt||SetupIcon=a.txt: not an icon file
VersionInfoVersion=1.2.x||VersionInfoVersion=1.2.x: write up to four numbers
VersionInfoVersion=1.70000||VersionInfoVersion=1.70000: write up to four numbers
VersionInfo=yes||VersionInfo=yes: write 1
SetupIcon=app.ico|$t/fake-stub.exe|the stub $t/fake-stub.exe is no Windows program
CASES
cp "$t/pkg/app.ico" "$t/keep.ico"
if "$mk" --stub "$stub" --no-uninstaller -o "$t/pkg/app.ico" "$t/pkg/setup.ini" >/dev/null 2>"$t/err"; then
    sk_fail "the package was written over its icon"
fi
grep -qF "is the icon $t/pkg/app.ico" "$t/err" || sk_fail "the message reads: $(cat "$t/err")"
cmp -s "$t/pkg/app.ico" "$t/keep.ico" || sk_fail "the icon was changed"

# A stub whose sections cannot be laid out again (here its relocations are
# no longer named as such): the default version resource is left out, an
# icon asked for stops the build.
python3 - "$stub" "$t/rigid-stub.exe" <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
pe = struct.unpack_from('<I', d, 0x3C)[0]
d[pe + 24 + 96 + 40:pe + 24 + 96 + 48] = bytes(8)
open(sys.argv[2], 'wb').write(d)
PY
printf '%s\n' "$base" >"$t/pkg/base.ini"
"$mk" --stub "$t/rigid-stub.exe" --no-uninstaller -o "$t/rigid.exe" "$t/pkg/base.ini" >/dev/null 2>&1 ||
    sk_fail "a stub that cannot take a version resource stopped a build that asks for none"
cmp -s -n "$(stat -c %s "$t/rigid-stub.exe")" "$t/rigid.exe" "$t/rigid-stub.exe" || sk_fail "that stub was changed"
printf '%s\n' "$base" | sed '2i SetupIcon=app.ico' >"$t/pkg/rigid.ini"
if "$mk" --stub "$t/rigid-stub.exe" --no-uninstaller -o "$t/rigid.exe" "$t/pkg/rigid.ini" >/dev/null 2>"$t/err"; then
    sk_fail "an icon for a stub that cannot take it was accepted"
fi
grep -qF 'rigid.ini:2: the stub is no usable program: its section .reloc follows the resources' "$t/err" ||
    sk_fail "the message reads: $(cat "$t/err")"
printf '%s\n' "$base" | sed '2i VersionInfo=0' >"$t/pkg/plain.ini"
"$mk" --stub "$stub" --no-uninstaller -o "$t/plain.exe" "$t/pkg/plain.ini" >/dev/null
read -r n0 _ <<<"$(pe_facts "$t/plain.exe")"
sk_expect_eq "VersionInfo=0: N" "$(stat -c %s "$stub")" "$n0"
cmp -s -n "$n0" "$t/plain.exe" "$stub" || sk_fail "VersionInfo=0: the stub is not unchanged"

# A stub signed before the build: its signature cannot hold for the new
# image and is dropped, and the package is no signed file.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$t/key.pem" -out "$t/cert.pem" -days 2 \
    -subj "/CN=Setupkit Test Signer" 2>/dev/null
osslsigncode sign -certs "$t/cert.pem" -key "$t/key.pem" -in "$stub" -out "$t/signed-stub.exe" >/dev/null
"$mk" --stub "$t/signed-stub.exe" --no-uninstaller -o "$t/from-signed.exe" "$t/pkg/setup.ini" >/dev/null
cmp -s "$t/from-signed.exe" "$t/setup.exe" || sk_fail "a signed stub gives another package"

# The VersionInfo... keys override what AppName, AppVersion and CompanyName give.
printf '%s\n' "$base" | sed '2i VersionInfoVersion=3.4.5.6\nVersionInfoProductName=Other\nVersionInfoDescription=Installs Other\nVersionInfoTextVersion=3.4 final\nVersionInfoCompany=' \
    >"$t/pkg/override.ini"
"$mk" --stub "$stub" --no-uninstaller -o "$t/override.exe" "$t/pkg/override.ini" >/dev/null

# 3. Signed after the build: it verifies; --list still reads it.
osslsigncode sign -certs "$t/cert.pem" -key "$t/key.pem" -n "Café Tool" \
    -in "$t/setup.exe" -out "$t/signed.exe" >/dev/null || sk_fail "osslsigncode could not sign"
osslsigncode verify -CAfile "$t/cert.pem" "$t/signed.exe" >"$t/verify" 2>&1 ||
    sk_fail "the signed package does not verify: $(cat "$t/verify")"
grep -q 'Signature verification: ok' "$t/verify" || sk_fail "no good signature: $(cat "$t/verify")"
"$mk" --list "$t/signed.exe" >"$t/slist" || sk_fail "--list refused the signed package: $(cat "$t/slist")"
grep -q '^signature: [0-9]* bytes at' "$t/slist" || sk_fail "--list shows no signature"
diff <(grep -v '^package\|^signature' "$t/list") <(grep -v '^package\|^signature' "$t/slist") ||
    sk_fail "--list reads the signed package otherwise"
# A change after signing is seen.
cp "$t/signed.exe" "$t/tampered.exe"
printf 'X' | dd of="$t/tampered.exe" bs=1 seek=$((n + 10 + c + 20)) conv=notrunc 2>/dev/null
if osslsigncode verify -CAfile "$t/cert.pem" "$t/tampered.exe" >/dev/null 2>&1; then
    sk_fail "a package changed after signing still verifies"
fi

# 4. Under Wine: the version and icon read back, both packages install.
want="version 2.5.1.0 2.5.1.0
translation 0409 04B0
CompanyName=Example Ltd
FileDescription=Café Tool Setup
FileVersion=2.5.1 beta
LegalCopyright=© 2026 Example
ProductName=Café Tool
ProductVersion=2.5.1 beta
groups 1
extracted 1
icon 16: 16x16 CC2211
icon 32: 32x32 CC2211
icon 48: 48x48 CC2211"
for pkg in setup signed; do
    rc=0
    sk_wine_run 60 "$reader" "$t/$pkg.exe" "$t/$pkg.txt" || rc=$?
    sk_expect_eq "$pkg: the reader's exit code" 0 "$rc"
    sk_expect_eq "$pkg: what Windows reads of it" "$want" "$(tr -d '\r' <"$t/$pkg.txt")"
done
rc=0
sk_wine_run 60 "$reader" "$t/override.exe" "$t/override.txt" || rc=$?
sk_expect_eq "override: what Windows reads of it" "version 3.4.5.6 3.4.5.6
translation 0409 04B0
FileDescription=Installs Other
FileVersion=3.4 final
ProductName=Other
ProductVersion=3.4 final
groups 0
extracted 0" "$(tr -d '\r' <"$t/override.txt")"
rc=0
sk_wine_run 120 "$t/setup.exe" /S || rc=$?
sk_expect_eq "the package's exit code" 0 "$rc"
cmp -s "$WINEPREFIX/drive_c/Cafe Tool/a.txt" "$t/pkg/a.txt" || sk_fail "the package did not install a.txt"
rc=0
sk_wine_run 120 "$t/signed.exe" /S /P 'C:\Signed' || rc=$?
sk_expect_eq "the signed package's exit code" 0 "$rc"
cmp -s "$WINEPREFIX/drive_c/Signed/a.txt" "$t/pkg/a.txt" || sk_fail "the signed package did not install a.txt"
echo "stub resource checks passed"
