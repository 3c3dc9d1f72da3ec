/* A cabinet.dll that faults: each of its functions writes to address zero,
   or calls abort() when SK_FAULT_ABORT is set, as a system DLL given what
   it cannot take would end the process. The crash test puts it in a
   throw-away prefix's system folder. */
#include <stdlib.h>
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

BOOL WINAPI DllMainCRTStartup(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)self;
    (void)reason;
    (void)reserved;
    return TRUE;
}
