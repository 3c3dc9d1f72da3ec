#include "platform/win32/win32_system_dlls.h"

#include <delayimp.h>

#include <cstring>

namespace sk {
namespace {

// Every delay-loaded DLL comes from the system folder by its full path. Its
// own imports by name are not narrowed under Wine: shell32's of ole32 would
// come from beside the program with native DLLs first, so ole32 is there
// before shell32.
FARPROC WINAPI LoadFromSystemFolder(unsigned note, PDelayLoadInfo info) {
    if (note != dliNotePreLoadLibrary) return nullptr;
    if (lstrcmpiA(info->szDll, "shell32.dll") == 0) SystemDll("ole32.dll");
    return reinterpret_cast<FARPROC>(SystemDll(info->szDll));
}

}  // namespace

void RestrictDllSearch() {
    // Both are looked up: SetDefaultDllDirectories needs Windows 8 or an
    // update of Windows 7, SetDllDirectoryA XP SP1.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    using SetDefault = BOOL(WINAPI*)(DWORD);
    using SetDirectory = BOOL(WINAPI*)(LPCSTR);
    auto setDefault = reinterpret_cast<SetDefault>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    auto setDirectory = reinterpret_cast<SetDirectory>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDllDirectoryA")));
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // An empty string takes the current folder out of the search.
    if (setDirectory) setDirectory("");
    __pfnDliNotifyHook2 = LoadFromSystemFolder;
}

void PreloadSystemDlls() { SystemDll("msimg32.dll"); }

namespace {

HMODULE LoadOnce(const char* name) {
    // The few DLLs the setup loads itself.
    static struct {
        char name[16];
        HMODULE module;
    } loaded[16];
    for (auto& e : loaded) {
        if (e.name[0] == '\0') {
            char path[MAX_PATH + 16];
            UINT n = GetSystemDirectoryA(path, MAX_PATH);
            size_t len = std::strlen(name);
            if (n == 0 || n >= MAX_PATH || len >= sizeof e.name) return nullptr;
            path[n] = '\\';
            std::memcpy(path + n + 1, name, len + 1);
            // Its own imports are looked up beside it, in the system folder,
            // also where the default directories cannot be narrowed.
            HMODULE m = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
            if (!m) return nullptr;  // not kept: a later call tries again
            std::memcpy(e.name, name, len + 1);
            e.module = m;
            return m;
        }
        if (lstrcmpiA(e.name, name) == 0) return e.module;
    }
    return nullptr;
}

}  // namespace

HMODULE SystemDll(const char* name) {
    // The display thread's first calls come through the delay-load hook while
    // the main thread loads its own: two threads filling one slot could leave
    // one DLL's name with another's module. The loader serialises the loads
    // anyway, so holding this over them costs nothing.
    static volatile LONG owner = 0;
    const LONG self = static_cast<LONG>(GetCurrentThreadId());
    // The same thread again: the crash handler of a fault inside a load.
    if (owner == self) return LoadOnce(name);
    while (InterlockedCompareExchange(&owner, self, 0) != 0) Sleep(0);
    HMODULE m = LoadOnce(name);
    InterlockedExchange(&owner, 0);
    return m;
}

}  // namespace sk
