#!/usr/bin/env bash
# Builds the example package from examples/demo, shows what it holds,
# installs it silently under Wine in a fresh prefix, showing what landed, and
# removes it again through its Add/Remove entry, showing what is left.
# The prefix is a throwaway one under a temporary folder, removed at the end:
# the user's own ~/.wine is not touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
# Only what the demo runs: setup.exe and Uninstall.exe, the UI driver that
# watches for message boxes, and mksetup (scripts/build.sh builds all).
type=${BUILD_TYPE:-Release}
cmake -S "$root" -B "$root/build/win32" -DCMAKE_BUILD_TYPE="$type" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$root/build/win32" -j "$(nproc)" --target setup_stub uidriver
cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE="$type" \
  -DSK_WIN32_BUILD_DIR="$root/build/win32" >/dev/null
cmake --build "$root/build/native" -j "$(nproc)" --target mksetup
mkdir -p "$root/build/demo"
pkg="$root/build/demo/demo-setup.exe"
"$root/build/native/mksetup" -o "$pkg" "$root/examples/demo/setup.ini"
"$root/build/native/mksetup" --list "$pkg"

export SK_WIN32_BUILD_DIR=$root/build/win32 SK_NATIVE_BUILD_DIR=$root/build/native
source "$root/tests/wine/harness.sh"
sk_wine_init
echo
echo "Installing silently under Wine (setup.exe /S) ..."
rc=0
sk_wine_run 300 "$pkg" /S || rc=$?
echo "exit code: $rc"
dir="$WINEPREFIX/drive_c/Program Files (x86)/Demo Notes"
echo
echo "Installed into C:\\Program Files (x86)\\Demo Notes:"
(cd "$dir" && find . -type f -printf '  %p  %s bytes\n' | sort)
echo
echo "Uninstall.ini:"
tr -d '\r' <"$dir/Uninstall.ini" | sed 's/^/  /'
echo
echo "Shortcuts:"
find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Demo Notes" \
    "$WINEPREFIX/drive_c/users/Public/Desktop" -name '*.lnk' -printf '  %f in %h\n' 2>/dev/null |
    sed "s|$WINEPREFIX/drive_c|C:|"
echo
echo "Registry values of the application (32-bit view):"
wine reg query 'HKLM\SOFTWARE\Setupkit Examples\Demo Notes' /reg:32 2>/dev/null | tr -d '\r' | sed 's/^/  /'
echo
echo "Add/Remove Programs entry (32-bit view):"
wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Demo Notes' /reg:32 2>/dev/null |
    tr -d '\r' | sed 's/^/  /'

echo
echo "Uninstalling through the Add/Remove entry (its UninstallString, with /S) ..."
entry='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Demo Notes'
us=$(sk_wine_reg_query "$entry" UninstallString 32) || { echo "no Add/Remove entry"; exit 1; }
echo "UninstallString: $us"
exe=${us#\"}
exe=${exe%\"}
# One display for both stages: the second outlives the first.
sk_x_start
urc=0
timeout 120 wine "$exe" /S || urc=$?
wineserver -w  # the second stage, QSUninstall.exe, has ended too
echo "exit code of the first stage: $urc"
if [ -e "$dir" ]; then
    echo "Left in C:\\Program Files (x86)\\Demo Notes:"
    (cd "$dir" && find . -printf '  %p\n' | sort)
    rc=1
else
    echo "C:\\Program Files (x86)\\Demo Notes is gone."
fi
left=$(find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Demo Notes" \
    "$WINEPREFIX/drive_c/users/Public/Desktop" -name '*.lnk' 2>/dev/null || true)
if [ -n "$left" ]; then
    echo "Shortcuts left: $left"
    rc=1
else
    echo "The shortcuts are gone."
fi
if wine reg query "$entry" /reg:32 >/dev/null 2>&1; then
    echo "The Add/Remove entry is still there."
    rc=1
else
    echo "The Add/Remove entry is gone."
fi
echo
echo "Package: $pkg"
exit "$rc"
