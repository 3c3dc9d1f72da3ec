#!/usr/bin/env bash
# Builds the example package from examples/demo, shows what it holds, and
# installs it silently under Wine in a fresh prefix, showing what landed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"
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
echo "Package: $pkg"
exit "$rc"
