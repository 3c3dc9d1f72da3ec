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

// On a faulting process: no allocation, nothing but kernel32. The folder's
// UTF-8 name is widened into a buffer on the stack.
void RemoveWatchedFolder() {
    const Watch& w = TheWatch();
    if (!w.folder || !w.created || !*w.created) return;
    wchar_t temp[MAX_PATH + 1], dir[MAX_PATH + 1], path[2 * MAX_PATH + 2];
    DWORD t = GetTempPathW(MAX_PATH, temp);
    if (t == 0 || t >= MAX_PATH - 1) return;
    if (temp[t - 1] != L'\\') temp[t++] = L'\\';
    temp[t] = L'\0';
    // A name too long for the buffer is not converted at all.
    if (w.folder->empty() || w.folder->size() > 4 * MAX_PATH) return;
    const int wn = MultiByteToWideChar(CP_UTF8, 0, w.folder->data(),
                                       static_cast<int>(w.folder->size()), dir, MAX_PATH);
    if (wn <= 0) return;
    const size_t n = static_cast<size_t>(wn);
    if (n != t + 8) return;
    dir[n] = L'\0';
    const wchar_t* name = dir + t;
    if (name[0] != L'Q' || name[1] != L'S' || name[2] != L'T' || name[3] != L'M' || name[4] != L'P')
        return;
    for (int i = 5; i < 8; ++i)
        if (name[i] < L'0' || name[i] > L'9') return;
    const wchar_t saved = dir[t];
    dir[t] = L'\0';
    const bool inTemp = lstrcmpiW(dir, temp) == 0;
    dir[t] = saved;
    if (!inTemp) return;

    std::memcpy(path, dir, n * sizeof(wchar_t));
    path[n] = L'\\';
    path[n + 1] = L'*';
    path[n + 2] = L'\0';
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(path, &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const size_t len = static_cast<size_t>(lstrlenW(fd.cFileName));
            if (len > MAX_PATH) continue;
            path[n] = L'\\';
            std::memcpy(path + n + 1, fd.cFileName, (len + 1) * sizeof(wchar_t));
            // Files from the setup data may be read-only; they are the setup's.
            SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir);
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
