/* A system DLL that faults, as cabinet.dll or shell32.dll: each of the
   functions the programs call of them writes to address zero, or calls
   abort() when SK_FAULT_ABORT is set, as a system DLL given what it cannot
   take would end the process. The crash test puts it in a throw-away
   prefix's system folder. (Declared without arguments: none returns.) */
#include <stdlib.h>
#define WIN32_LEAN_AND_MEAN  // no declarations of the shell functions made here
#include <windows.h>

static void Fault(void) {
    char v[2];
    if (GetEnvironmentVariableA("SK_FAULT_ABORT", v, sizeof v)) abort();
    *(volatile int*)0 = 1;
}

__declspec(dllexport) void* __cdecl FDICreate(void) {
    Fault();
    return NULL;
}
__declspec(dllexport) int __cdecl FDICopy(void) {
    Fault();
    return 0;
}
__declspec(dllexport) int __cdecl FDIDestroy(void) {
    Fault();
    return 0;
}
__declspec(dllexport) int __cdecl FDIIsCabinet(void) {
    Fault();
    return 0;
}

__declspec(dllexport) int __cdecl SHGetSpecialFolderLocation(void) {
    Fault();
    return 0;
}
__declspec(dllexport) int __cdecl SHGetPathFromIDListA(void) {
    Fault();
    return 0;
}
__declspec(dllexport) int __cdecl ShellExecuteA(void) {
    Fault();
    return 0;
}

BOOL WINAPI DllMainCRTStartup(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)self;
    (void)reason;
    (void)reserved;
    return TRUE;
}
