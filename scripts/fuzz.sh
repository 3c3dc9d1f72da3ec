#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz, seeds each from the project's
# own fixtures and runs them side by side for SECONDS each (default 180).
#   scripts/fuzz.sh [SECONDS] [TARGET ...]     TARGET: script package cabinet
# (SECONDS 0 builds and seeds only.)
# Prints the runs that libFuzzer reports for each target and any crash; the
# crashing inputs land in build/fuzz/artifacts/TARGET/. Exits non-zero when
# a target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-180}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script package cabinet)
b="$root/build/fuzz"

# The configure log lies beside the build folder: both may be new.
mkdir -p "$b"
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$b" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DSK_WERROR=OFF -DCMAKE_PROJECT_INCLUDE="$root/fuzz/fuzz.cmake" >"$b.configure.log" 2>&1 ||
  { cat "$b.configure.log" >&2; exit 1; }
cmake --build "$b" -j 3 --target mksetup skcab "${targets[@]/%/_fuzz}"

# Seeds, made anew from the fixtures each time; the corpora grow across runs.
seeds="$b/seeds"
rm -rf "$seeds"; mkdir -p "$seeds"/{script,package,cabinet} "$b/tmp"
export TMPDIR="$b/tmp"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d "$b/tmp/seed-XXXXXX")
trap 'rm -rf "$work"' EXIT

cp "$root/examples/demo/setup.ini" "$seeds/script/demo.ini"
cp "$root/data/"*.lng "$seeds/script/"

cp "$root/tests/fixtures/cabinets/"*.cab "$seeds/cabinet/"
if [ -d "$root/../shared/fixtures/cabinets" ]; then
  cp -n "$root/../shared/fixtures/cabinets/"*.cab "$seeds/cabinet/" 2>/dev/null || true
fi
printf 'one line\r\n' > "$work/a.txt"
seq 1 3000 > "$work/numbers.txt"
: > "$work/empty.txt"
"$b/tools/mksetup/skcab" "$seeds/cabinet/mszip.cab" "a.txt=$work/a.txt" "numbers.txt=$work/numbers.txt"
"$b/tools/mksetup/skcab" "$seeds/cabinet/lzx15.cab" --lzx 15 "numbers.txt=$work/numbers.txt" "a.txt=$work/a.txt"
"$b/tools/mksetup/skcab" "$seeds/cabinet/lzx21.cab" --lzx 21 "numbers.txt=$work/numbers.txt"
"$b/tools/mksetup/skcab" "$seeds/cabinet/stored.cab" --stored --attr R "a.txt=$work/a.txt" "empty.txt=$work/empty.txt"

# Packages of a stub of two bytes, in both payload compressions.
mkdir -p "$work/pkg/files"
printf 'MZ' > "$work/stub.exe"
cp "$work/a.txt" "$work/pkg/files/a.txt"
head -c 2000 "$work/numbers.txt" > "$work/pkg/files/b.txt"
cat > "$work/pkg/setup.ini" <<'INI'
[Setup]
AppName=Fuzz
AppVersion=1.0
InstallationPath=<ProgramFiles>\Fuzz
DisableUpdate=0
DialogWelcome=1

[Files]
0=<InstallDir>\a.txt??Overwrite?Yes
1=<InstallDir>\b.txt??Overwrite only if newer?No

[Sources]
0=files/a.txt
1=files/b.txt
INI
cp "$work/pkg/setup.ini" "$seeds/script/package.ini"
for c in mszip lzx:15; do
  "$b/mksetup" --quiet --no-uninstaller --stub "$work/stub.exe" --compression "$c" \
    -o "$seeds/package/${c%%:*}.exe" "$work/pkg/setup.ini" >/dev/null
done

# SECONDS 0: build and seed only.
[ "$secs" -gt 0 ] || exit 0

# Side by side, one core each.
status=0
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$b/corpus/$t" "$b/artifacts/$t"
  "$b/${t}_fuzz" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$b/artifacts/$t/" "$b/corpus/$t" "$seeds/$t" >"$b/$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$b/$t.log" | tail -1)
  echo "$t: ${runs:-?} runs (log $b/$t.log)"
  if [ "$rc" -ne 0 ]; then
    status=1
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|.*_fuzz: )' "$b/$t.log" | head -5 | sed 's/^/  /'
    ls "$b/artifacts/$t/" | sed "s|^|  artifact: $b/artifacts/$t/|"
  fi
done
exit $status
