/* A DLL planted beside a package under a system DLL's name (version.dll,
   cabinet.dll, ...). Loaded, it leaves a file named after itself in the
   folder SK_PLANTED_MARKERS names, and answers its load with TRUE, or with
   FALSE when SK_PLANTED_REFUSE is set. It uses kernel32 only. */
#include <windows.h>

BOOL WINAPI DllMainCRTStartup(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char path[2 * MAX_PATH + 2], own[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("SK_PLANTED_MARKERS", path, MAX_PATH);
    DWORD m = GetModuleFileNameA(self, own, MAX_PATH);
    if (n > 0 && n < MAX_PATH && m > 0 && m < MAX_PATH) {
        const char* name = own;
        for (const char* p = own; *p; ++p)
            if (*p == '\\' || *p == '/') name = p + 1;
        lstrcatA(path, "\\");
        lstrcatA(path, name);
        HANDLE f =
            CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
    return GetEnvironmentVariableA("SK_PLANTED_REFUSE", path, 2) == 0;
}
