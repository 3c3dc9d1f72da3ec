// DLLs of Windows, loaded from the system folder only. The setup runs with
// administrator rights from a download folder: a DLL of a common name put
// beside it must never be loaded in its place.
#pragma once

#include <windows.h>

namespace sk {

// Narrows where Windows looks for DLLs to the system folder; the program
// calls it before anything else, so that no DLL loaded later by name (by
// user32 for themes, by a system DLL for its own imports) comes from the
// package's folder. The program imports only kernel32, advapi32 and msvcrt
// at start; user32, gdi32, comctl32, shell32 and ole32 are delay-loaded
// (platform/win32/CMakeLists.txt) so that they and their own imports load
// after this call, from the system folder.
void RestrictDllSearch();

// Loads from the system folder the DLLs that system DLLs load by name where
// the narrowed search is not honoured (under Wine, uxtheme's delayed import
// of msimg32.dll, which would come from the package's folder with native
// DLLs first); once loaded, a load by name finds them. Called before any
// window exists.
void PreloadSystemDlls();

// A DLL of the system folder ("version.dll"), loaded on first use and kept;
// null when it cannot be loaded.
HMODULE SystemDll(const char* name);

// A function of a system DLL, typed; null when the DLL or the function is missing.
template <typename F>
F SystemFunction(const char* dll, const char* function) {
    HMODULE m = SystemDll(dll);
    return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, function))) : nullptr;
}

}  // namespace sk
