#!/usr/bin/env bash
# Nothing lost, nothing wrong installed, on the real setup.exe under Wine:
# an installed file survives a damaged replacement and a full drive byte for
# byte, with no temporary file beside it; payload cabinets that are not their
# line's one file (another name, two files, none, a shrunk size field, MSZIP
# data marked stored) are refused with [Messages] 14 and nothing is written under another name; the
# exit code of each way out; damaged setup data; a byte-order mark before the
# script and a language file; a font that is none; the corrupted box's caption.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
mk=$SK_NATIVE_BUILD_DIR/mksetup
skcab=$SK_NATIVE_BUILD_DIR/tools/mksetup/skcab
repack() { python3 "$(dirname "$0")/repack_package.py" "$1" "$2" "$skcab" "${@:3}"; }
sk_wine_init
t=$SK_TEST_TMP
c=$WINEPREFIX/drive_c
temp=$(sk_wine_temp)

sk_tiny_drive
tiny=$SK_TINY
[ -n "$tiny" ] || echo "not root or no tmpfs: the full-drive case is skipped"
sk_x_start

mkdir -p "$t/pkg/files"
# Text over several blocks, so that a damaged block fails half way.
seq 1 40000 | sed 's/$/ new line of a.txt\r/' >"$t/pkg/files/a.txt"
printf 'b\r\n' >"$t/pkg/files/b.txt"
script() {  # INSTALL-FOLDER MODE-OF-a.txt [MORE-SETUP-LINES]
    cat >"$t/pkg/setup.ini" <<INI
[Setup]
UpgradeMode=1
AppName=Reliable
AppVersion=1
InstallationPath=$1
Uninstall=1
SilentInstall=1
${3:-}
[Files]
0=<InstallDir>\\a.txt??$2?Yes
1=<InstallDir>\\b.txt??Overwrite?Yes
[Sources]
0=files/a.txt
1=files/b.txt
INI
}
build() { "$mk" --stub "$stub" -o "$t/$1" "$t/pkg/setup.ini" >/dev/null; }
script 'C:\App' Overwrite
build good.exe

old() {  # FOLDER (Linux): the user's earlier a.txt there, and nothing else
    rm -rf "$1"
    mkdir -p "$1"
    printf "the user's earlier a.txt\r\nkept byte for byte\r\n" >"$1/a.txt"
    cp "$1/a.txt" "$t/old-a.txt"
}
listing() { (cd "$1" && LC_ALL=C ls -A | tr '\n' ' '); }
# Runs a package with the UI driver answering its boxes; rc is its exit code.
run() {  # EXE [DRIVER-SCRIPT]
    sk_wine_start 120 "$1"
    local pid=$SK_WINE_PID
    SK_DRIVEN=
    [ -z "${2:-}" ] || sk_drive "$2"
    rc=0
    sk_wine_wait "$pid" || rc=$?
    wineserver -w
}
box_reads() {  # LINE...: every line is in the last box the driver printed
    local l
    for l in "$@"; do grep -qxF -- "$l" <<<"$SK_DRIVEN" || sk_fail "the box lacks '$l':
$SK_DRIVEN"; done
}
cannot_write() {  # PATH ANSWER
    run "$t/case.exe" "wait-msgbox 60
answer $2 30"
    box_reads 'caption: Setup' '| Error creating file:' "| $1" '| Access is denied.' \
        'button: &Abort' 'button: &Retry' 'button: &Ignore'
}
no_work_folder() {
    [ -z "$(find "$temp" -maxdepth 1 -name 'QSTMP*')" ] || sk_fail "$1: a work folder was left"
}
log_is_true() {  # the log names b.txt and the log, not a.txt
    local files
    files=$(tr -d '\r' <"$c/App/Uninstall.ini" | awk '/^\[/ { s = $0; next } s == "[Files]" && NF')
    [ "$files" = '0=C:\App\b.txt
1=C:\App\Uninstall.exe
2=C:\App\Uninstall.ini' ] || sk_fail "$1: the log's [Files] reads: $files"
}
after() {  # WHAT ANSWER FOLDER: the earlier a.txt as it was; what else is there
    local what=$1 answer=$2 dir=$3
    cmp -s "$dir/a.txt" "$t/old-a.txt" || sk_fail "$what, $answer: the earlier a.txt is changed or gone"
    no_work_folder "$what, $answer"
    if [ "$answer" = Abort ]; then
        [ "$rc" = 1 ] || sk_fail "$what, Abort: exit code $rc, not 1"
        [ "$(listing "$dir")" = "a.txt " ] || sk_fail "$what, Abort: the folder holds $(listing "$dir")"
    else
        [ "$rc" = 3 ] || sk_fail "$what, Ignore: exit code $rc, not 3"
        [ "$(listing "$dir")" = "Uninstall.exe Uninstall.ini a.txt b.txt " ] ||
            sk_fail "$what, Ignore: the folder holds $(listing "$dir")"
        cmp -s "$dir/b.txt" "$t/pkg/files/b.txt" || sk_fail "$what, Ignore: b.txt was not installed"
    fi
}

# A damaged block in a.txt's cabinet, its size field right.
"$mk" --list "$t/good.exe" >"$t/list.txt"
read -r off len < <(awk '$1 == "0:" { gsub(",", ""); print $3, $4 }' "$t/list.txt")
[ -n "$off" ] || sk_fail "no payload 0 in: $(cat "$t/list.txt")"
python3 - "$t/good.exe" "$t/damaged.exe" $((off + len - 300)) <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
b[int(sys.argv[3])] ^= 0x55
open(sys.argv[2], 'wb').write(b)
PY
for answer in Abort Ignore; do
    old "$c/App"
    cp "$t/damaged.exe" "$t/case.exe"
    cannot_write 'C:\App\a.txt' $answer
    after "damaged cabinet" $answer "$c/App"
    [ $answer = Abort ] || log_is_true "damaged cabinet"
done

# A read-only earlier file stays read-only when its replacement fails, and
# is replaced like any other when it succeeds.
old "$c/App"
chmod 444 "$c/App/a.txt"
cp "$t/damaged.exe" "$t/case.exe"
cannot_write 'C:\App\a.txt' Abort
after "damaged cabinet over a read-only file" Abort "$c/App"
[ "$(stat -c %A "$c/App/a.txt" | cut -c3)" = - ] || sk_fail "the read-only a.txt lost its attribute"
run "$t/good.exe"
[ "$rc" = 0 ] || sk_fail "replacing a read-only file: exit code $rc"
cmp -s "$c/App/a.txt" "$t/pkg/files/a.txt" || sk_fail "a read-only a.txt was not replaced"

# A drive that fills up: a.txt of 2 MB that does not compress, over a small one.
if [ -n "$tiny" ]; then
    head -c 2000000 /dev/urandom >"$t/pkg/files/a.txt"
    script 'D:\App' Overwrite
    build full.exe
    for answer in Abort Ignore; do
        old "$tiny/App"
        cp "$t/full.exe" "$t/case.exe"
        cannot_write 'D:\App\a.txt' $answer
        after "full drive" $answer "$tiny/App"
    done
    seq 1 40000 | sed 's/$/ new line of a.txt\r/' >"$t/pkg/files/a.txt"
fi

# Payload cabinets that are not a.txt's one file.
printf 'not what the line names\r\n' >"$t/other.txt"
"$skcab" "$t/other.cab" "other.txt=$t/other.txt"
"$skcab" "$t/two.cab" "a.txt=$t/pkg/files/a.txt" "extra.txt=$t/other.txt"
"$skcab" "$t/none.cab" --stored
"$skcab" "$t/shrunk.cab" "a.txt=$t/pkg/files/a.txt"
python3 - "$t/shrunk.cab" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
table = struct.unpack_from('<I', b, 16)[0]
size = struct.unpack_from('<I', b, table)[0]
struct.pack_into('<I', b, table, size & (size - 1))  # one bit less
open(sys.argv[1], 'wb').write(b)
PY
# a.txt's MSZIP cabinet marked stored: its blocks are not their own data.
"$skcab" "$t/flipped.cab" "a.txt=$t/pkg/files/a.txt"
printf '\0' | dd of="$t/flipped.cab" bs=1 seek=42 conv=notrunc 2>/dev/null
for cab in other two none shrunk flipped; do
    old "$c/App"
    repack "$t/good.exe" "$t/case.exe" --payload 0 "$t/$cab.cab"
    cannot_write 'C:\App\a.txt' Ignore
    after "$cab.cab" Ignore "$c/App"
    log_is_true "$cab.cab"
done
old "$c/App"
repack "$t/good.exe" "$t/case.exe" --payload 0 "$t/other.cab"
cannot_write 'C:\App\a.txt' Abort
after "other.cab" Abort "$c/App"

# The other exit codes.
rm -rf "$c/App"
run "$t/good.exe"
[ "$rc" = 0 ] || sk_fail "a complete installation ended with $rc"
cmp -s "$c/App/a.txt" "$t/pkg/files/a.txt" || sk_fail "a.txt was not installed"
script 'C:\App' Ask
build ask.exe
old "$c/App"
run "$t/ask.exe" "wait-msgbox 60
close \"Setup - Reliable 1\"
interval 500
wait-msgbox 30
answer Yes 30"
box_reads '| Are you sure you want to abort the installation?'
[ "$rc" = 2 ] || sk_fail "a cancelled setup ended with $rc, not 2"
cmp -s "$c/App/a.txt" "$t/old-a.txt" || sk_fail "a cancelled setup changed a.txt"
script 'C:\App' Overwrite 'Win9x=0
WinNT=0
Win2000=0
WinXP=0
WinSrv2003=0
WinVista=0
Win7=0
Win8=0
WinUnknow=0'
build refused-windows.exe
run "$t/refused-windows.exe" "wait-msgbox 60
answer OK 30"
box_reads '| Installation cannot continue.'
[ "$rc" = 4 ] || sk_fail "a requirement not met ended with $rc, not 4"
repack "$t/good.exe" "$t/update.exe" --set UpgradeMode=0
run "$t/update.exe" "wait-msgbox 60
answer OK 30"
box_reads '| Reliable is not found on your computer.'
[ "$rc" = 5 ] || sk_fail "an update without an earlier installation ended with $rc, not 5"

# Damaged setup data: no script, or a count its lines cannot meet (that one
# used to spin for minutes). Reported at once, with the stage code.
repack "$t/good.exe" "$t/no-script.exe" --drop qssetup.ini
repack "$t/good.exe" "$t/huge-count.exe" --set FilesCount=2147483647
repack "$t/good.exe" "$t/empty-count.exe" --set FilesCount=
for exe in no-script huge-count empty-count; do
    rm -rf "$c/App"
    run "$t/$exe.exe" "wait-msgbox 30
answer OK 30"
    box_reads 'caption: Error' '| The setup file is corrupt.' '| Code: 1'
    [ "$rc" = 6 ] || sk_fail "$exe: exit code $rc, not 6"
    [ ! -e "$c/App" ] || sk_fail "$exe: something was installed"
    no_work_folder "$exe"
done

# A [Files] line that does not split: the box has the system's caption.
repack "$t/good.exe" "$t/corrupted.exe" --line 0 '<InstallDir>\a.txt?abc?Overwrite?Yes'
run "$t/corrupted.exe" "wait-msgbox 60
answer OK 30"
box_reads 'caption: Error' '| The setup file is corrupted.'
[ "$rc" = 6 ] || sk_fail "a corrupted line ended with $rc, not 6"

# A byte-order mark: before the script given to the builder, and before the
# packaged script and language file that the setup reads.
script 'C:\App' Overwrite
{ printf '\xef\xbb\xbf'; cat "$t/pkg/setup.ini"; } >"$t/pkg/bom.ini"
"$mk" --stub "$stub" -o "$t/bom.exe" "$t/pkg/bom.ini" >/dev/null
rm -rf "$c/App"
run "$t/bom.exe"
[ "$rc" = 0 ] || sk_fail "the builder's BOM script: exit code $rc"
cmp -s "$c/App/b.txt" "$t/pkg/files/b.txt" || sk_fail "the builder's BOM script installed nothing"
mkdir -p "$t/lng"
cp -r "$t/pkg/setup.ini" "$t/pkg/files" "$t/lng/"
{ printf '[Messages]\r\n14=Marked text: cannot write %%s\r\n'; cat "$SK_SOURCE_DIR/data/Englishqs.lng"; } >"$t/lng/Englishqs.lng"
"$mk" --stub "$stub" -o "$t/lng.exe" "$t/lng/setup.ini" >/dev/null
repack "$t/lng.exe" "$t/case.exe" --bom qssetup.ini --bom Englishqs.lng --payload 0 "$t/other.cab"
old "$c/App"
run "$t/case.exe" "wait-msgbox 60
answer Ignore 30"
box_reads '| Marked text: cannot write C:\App\a.txt'
after "BOM script and language file" Ignore "$c/App"

# A .ttf that is no font: the window keeps its design face.
mkdir -p "$t/font"
printf 'no font at all\r\n' >"$t/font/Broken.ttf"
printf '[Setup]\r\nUpgradeMode=1\r\nAppName=Font\r\n' >"$t/font/setup.ini"
"$mk" --stub "$stub" -o "$t/font.exe" "$t/font/setup.ini" >/dev/null
out=$(sk_wine_run 120 "$SK_WIN32_BUILD_DIR/tests/win32/sk_startup_font.exe" \
    "Z:$(printf '%s' "$t/font.exe" | tr '/' '\\')" | tr -d '\r') || sk_fail "the font run failed: $out"
# (Wine has no Tahoma of its own: the face it really gets is its stand-in.)
for ctl in BtnNext Label1 Text1; do
    grep -q "^$ctl face=Tahoma " <<<"$out" || sk_fail "$ctl lost Tahoma: $out"
done
grep -qx 'fontFile ' <<<"$out" || sk_fail "a font that was not added is kept for removal: $out"
echo "reliability checks passed"
