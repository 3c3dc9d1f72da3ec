#include "platform/win32/win32_crash_exit.h"

#include <windows.h>

#include <csignal>
#include <cstring>

namespace sk {
namespace {

struct Watch {
    int code = 1;
    const std::string* folder = nullptr;
    const bool* created = nullptr;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

// On a faulting process: no allocation, nothing but kernel32.
void RemoveWatchedFolder() {
    const Watch& w = TheWatch();
    if (!w.folder || !w.created || !*w.created) return;
    char temp[MAX_PATH + 1], dir[MAX_PATH + 1], path[2 * MAX_PATH + 2];
    DWORD t = GetTempPathA(MAX_PATH, temp);
    if (t == 0 || t >= MAX_PATH - 1) return;
    if (temp[t - 1] != '\\') temp[t++] = '\\';
    temp[t] = '\0';
    const size_t n = w.folder->size();
    if (n != t + 8 || n >= MAX_PATH) return;
    std::memcpy(dir, w.folder->data(), n);
    dir[n] = '\0';
    const char* name = dir + t;
    if (std::memcmp(name, "QSTMP", 5) != 0) return;
    for (int i = 5; i < 8; ++i)
        if (name[i] < '0' || name[i] > '9') return;
    const char saved = dir[t];
    dir[t] = '\0';
    const bool inTemp = lstrcmpiA(dir, temp) == 0;
    dir[t] = saved;
    if (!inTemp) return;

    std::memcpy(path, dir, n);
    std::memcpy(path + n, "\\*", 3);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(path, &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const size_t len = std::strlen(fd.cFileName);
            if (len > MAX_PATH) continue;
            path[n] = '\\';
            std::memcpy(path + n + 1, fd.cFileName, len + 1);
            // Files from the setup data may be read-only; they are the setup's.
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir);
}

[[noreturn]] void End() {
    RemoveWatchedFolder();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(TheWatch().code));
    ExitProcess(static_cast<UINT>(TheWatch().code));
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS*) { End(); }

void OnAbort(int) { End(); }

}  // namespace

void InstallCrashExit(int code) {
    TheWatch().code = code;
    SetUnhandledExceptionFilter(OnUnhandled);
    std::signal(SIGABRT, OnAbort);
}

void WatchWorkFolder(const std::string* folder, const bool* created) {
    Watch& w = TheWatch();
    w.folder = folder;
    w.created = created;
}

}  // namespace sk
