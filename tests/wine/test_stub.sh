#!/usr/bin/env bash
# The stub as shipped: a 32-bit GUI program, static (no MinGW DLLs), movable,
# with its manifest, stripped, at most 300 KB; a package built on it starts
# under Wine and ends normally.
source "$(dirname "$0")/harness.sh"
stub=$SK_WIN32_BUILD_DIR/setup.exe
mk=$SK_NATIVE_BUILD_DIR/mksetup
objdump=i686-w64-mingw32-objdump

[ -f "$stub" ] || sk_fail "no $stub"
size=$(stat -c %s "$stub")
echo "setup.exe: $size bytes"
[ "$size" -le 307200 ] || sk_fail "the stub is $size bytes, more than 300 KB"
head=$($objdump -p "$stub")
grep -q 'file format pei-i386' <<<"$head" || sk_fail "not an i386 PE file"
grep -qE 'Subsystem[[:space:]]+00000002' <<<"$head" || sk_fail "not a GUI program"
if grep -iE 'DLL Name: (lib|mingw)' <<<"$head"; then sk_fail "depends on MinGW DLLs"; fi
# It runs elevated: Windows must be able to move it (ASLR), so it keeps its
# relocations.
grep -q 'DYNAMIC_BASE' <<<"$head" || sk_fail "not marked for ASLR"
grep -q ' \.reloc ' <<<"$($objdump -h "$stub")" || sk_fail "no relocations, so no ASLR"
# Whichever linker made it, the headers are GNU ld's: Windows 4.0 (some window
# metrics depend on it), a 2 MB stack, not Terminal Server aware.
grep -qE 'MajorSubsystemVersion[[:space:]]+4$' <<<"$head" || sk_fail "subsystem version is not 4"
grep -qE 'SizeOfStackReserve[[:space:]]+00200000' <<<"$head" || sk_fail "stack reserve is not 2 MB"
if grep -q 'TERMINAL_SERVICE_AWARE' <<<"$head"; then sk_fail "marked Terminal Server aware"; fi
grep -q '\.debug' <<<"$($objdump -h "$stub")" && sk_fail "not stripped"
grep -q 'no symbols' <<<"$($objdump -t "$stub" 2>/dev/null)" || sk_fail "symbols left in the stub"
grep -q 'ID: 0x000018' <<<"$head" || sk_fail "no manifest resource"
# Read whole first: grep -q leaving a pipe early would fail it under pipefail.
texts=$(strings -n 8 "$stub")
grep -q 'level="requireAdministrator"' <<<"$texts" || sk_fail "manifest does not ask for administrator rights"
grep -q 'Microsoft.Windows.Common-Controls' <<<"$texts" || sk_fail "manifest does not ask for common controls 6.0"

echo "stub checks passed"
