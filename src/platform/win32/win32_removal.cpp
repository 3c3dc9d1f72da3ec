#include "platform/win32/win32_removal.h"
#include "platform/win32/win32_queries.h"

#include <windows.h>

#include <vector>

namespace sk {
namespace {

// Functions that not every Windows has, looked up where they are used.
template <typename F>
F Lookup(const char* module, const char* function) {
    HMODULE m = GetModuleHandleA(module);
    return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, function))) : nullptr;
}

HKEY RootKey(RegRoot r) { return static_cast<HKEY>(PredefinedRootKey(r)); }

REGSAM View(bool view64) { return view64 ? KEY_WOW64_64KEY : 0; }

}  // namespace

bool Win32FileRemoval::RemoveAtRestart(const std::string& path) {
    return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

std::string Win32FileRemoval::LongPath(const std::string& path) {
    using Fn = DWORD(WINAPI*)(LPCSTR, LPSTR, DWORD);
    Fn fn = Lookup<Fn>("kernel32", "GetLongPathNameA");  // not on Windows 95 and NT 4.0
    if (!fn) return path;
    std::vector<char> buf(MAX_PATH + 1);
    for (;;) {
        DWORD n = fn(path.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return path;
        if (n < buf.size()) return std::string(buf.data(), n);
        buf.resize(n + 1);
    }
}

bool Win32RegistryRemoval::ListKey(RegRoot root, const std::string& key, bool view64,
                                   std::vector<std::string>* values,
                                   std::vector<std::string>* subkeys) {
    HKEY h;
    if (RegOpenKeyExA(RootKey(root), key.c_str(), 0, KEY_READ | View(view64), &h) != ERROR_SUCCESS)
        return false;
    values->clear();
    subkeys->clear();
    // Value names run to 16,383 characters, key names to 255.
    std::vector<char> name(16384);
    for (DWORD i = 0;; ++i) {
        DWORD len = static_cast<DWORD>(name.size());
        if (RegEnumValueA(h, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        values->emplace_back(name.data(), len);
    }
    for (DWORD i = 0;; ++i) {
        DWORD len = static_cast<DWORD>(name.size());
        if (RegEnumKeyExA(h, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys->emplace_back(name.data(), len);
    }
    RegCloseKey(h);
    return true;
}

bool Win32RegistryRemoval::DeleteValue(RegRoot root, const std::string& key,
                                       const std::string& name, bool view64) {
    HKEY h;
    if (RegOpenKeyExA(RootKey(root), key.c_str(), 0, KEY_SET_VALUE | View(view64), &h) !=
        ERROR_SUCCESS)
        return false;
    bool ok = RegDeleteValueA(h, name.c_str()) == ERROR_SUCCESS;
    RegCloseKey(h);
    return ok;
}

bool Win32RegistryRemoval::DeleteEmptyKey(RegRoot root, const std::string& key, bool view64) {
    if (key.empty()) return false;
    HKEY h;
    if (RegOpenKeyExA(RootKey(root), key.c_str(), 0, KEY_READ | View(view64), &h) != ERROR_SUCCESS)
        return false;
    DWORD subkeys = 1, values = 1;
    LONG rc = RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || subkeys != 0 || values != 0) return false;
    // Only RegDeleteKeyExA reaches the 64-bit view; Windows without it has no other view.
    using Fn = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
    Fn ex = Lookup<Fn>("advapi32", "RegDeleteKeyExA");
    LONG done = ex ? ex(RootKey(root), key.c_str(), View(view64), 0)
                   : RegDeleteKeyA(RootKey(root), key.c_str());
    return done == ERROR_SUCCESS;
}

bool Win32IniRemoval::DeleteKey(const std::string& path, const std::string& section,
                                const std::string& key) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path.c_str()) != FALSE;
}

bool Win32IniRemoval::DeleteSection(const std::string& path, const std::string& section) {
    return WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path.c_str()) != FALSE;
}

uint32_t Win32ProcessControl::CurrentProcessId() { return GetCurrentProcessId(); }

std::string Win32ProcessControl::ProcessPath(uint32_t processId) {
    using Fn = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);
    Fn fn = Lookup<Fn>("kernel32", "QueryFullProcessImageNameA");  // Vista and later
    constexpr DWORD kQueryLimited = 0x1000;  // PROCESS_QUERY_LIMITED_INFORMATION
    HANDLE h = fn ? OpenProcess(kQueryLimited, FALSE, processId) : nullptr;
    if (!h) return std::string();
    char path[2 * MAX_PATH];
    DWORD len = sizeof path;
    std::string out = fn(h, 0, path, &len) ? std::string(path, len) : std::string();
    CloseHandle(h);
    return out;
}

namespace {

struct CloseRequest {
    DWORD processId;
    int windows;
};

BOOL CALLBACK PostClose(HWND w, LPARAM lp) {
    CloseRequest* r = reinterpret_cast<CloseRequest*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    // Posted, not sent: a program that hangs must not hang the uninstaller.
    if (owner == r->processId && PostMessageA(w, WM_CLOSE, 0, 0)) ++r->windows;
    return TRUE;
}

}  // namespace

int Win32ProcessControl::CloseWindows(uint32_t processId) {
    CloseRequest r{processId, 0};
    EnumWindows(PostClose, reinterpret_cast<LPARAM>(&r));
    return r.windows;
}

bool Win32ProcessControl::WaitForExit(uint32_t processId, int milliseconds) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!h) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    bool ended = WaitForSingleObject(h, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    CloseHandle(h);
    return ended;
}

bool Win32ProcessControl::Terminate(uint32_t processId) {
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    if (!h) return false;
    bool ok = TerminateProcess(h, 1) != FALSE;
    CloseHandle(h);
    return ok;
}

bool Win32ProcessControl::Start(const std::string& program, const std::string& parameters,
                                const std::string& folder, bool removeProgramAtExit) {
    // The program file goes without a restart: a handle opened with
    // FILE_FLAG_DELETE_ON_CLOSE is inherited by the new process, so the file
    // is deleted when its last holder, that process, has ended. The loader
    // opens a program with delete sharing, which such a handle needs.
    HANDLE self = INVALID_HANDLE_VALUE;
    if (removeProgramAtExit) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        self =
            CreateFileA(program.c_str(), DELETE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        &sa, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    }
    const bool inherit = self != INVALID_HANDLE_VALUE;
    std::string command = "\"" + program + "\"" + (parameters.empty() ? "" : " " + parameters);
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    BOOL ok = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, inherit,
                             NORMAL_PRIORITY_CLASS, nullptr,
                             folder.empty() ? nullptr : folder.c_str(), &si, &pi);
    // With the program not started, this last handle takes the file with it.
    if (inherit) CloseHandle(self);
    if (!ok) return false;
    // Without the handle the file can still go at the next restart.
    if (removeProgramAtExit && !inherit)
        MoveFileExA(program.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

}  // namespace sk
