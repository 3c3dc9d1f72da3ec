#include "platform/win32/win32_removal.h"
#include "platform/win32/win32_ini_files.h"
#include "platform/win32/win32_queries.h"
#include "platform/win32/win32_text.h"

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

// The registry calls return their error: kept as the thread's last error,
// where the uninstaller's log reads the reason for a failure.
bool Succeeded(LONG rc) {
    if (rc == ERROR_SUCCESS) return true;
    SetLastError(static_cast<DWORD>(rc));
    return false;
}

}  // namespace

bool Win32FileRemoval::RemoveAtRestart(const std::string& path) {
    return MoveFileExW(Wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

std::string Win32FileRemoval::LongPath(const std::string& path) {
    using Fn = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);
    Fn fn = Lookup<Fn>("kernel32", "GetLongPathNameW");  // not on Windows 95 and NT 4.0
    if (!fn) return path;
    const std::wstring w = Wide(path);
    std::wstring buf(MAX_PATH + 1, L'\0');
    for (;;) {
        DWORD n = fn(w.c_str(), &buf[0], static_cast<DWORD>(buf.size()));
        if (n == 0) return path;
        if (n < buf.size()) return Utf8(buf.data(), static_cast<int>(n));
        buf.resize(n + 1);
    }
}

namespace {

// Opened for its attributes only, links followed, folders too.
HANDLE OpenForQuery(const std::string& path) {
    return CreateFileW(Wide(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::string Win32FileRemoval::Identity(const std::string& path) {
    HANDLE h = OpenForQuery(path);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    BY_HANDLE_FILE_INFORMATION i;
    const bool ok = GetFileInformationByHandle(h, &i) != FALSE;
    CloseHandle(h);
    if (!ok) return std::string();
    char text[40];
    wsprintfA(text, "%08lx:%08lx%08lx", i.dwVolumeSerialNumber, i.nFileIndexHigh, i.nFileIndexLow);
    return text;
}

std::string Win32FileRemoval::FinalPath(const std::string& path) {
    using Fn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    Fn fn = Lookup<Fn>("kernel32", "GetFinalPathNameByHandleW");  // Vista and later
    if (!fn) {
        // Without it no link can be told apart; what exists has its long path.
        return GetFileAttributesW(Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES ? std::string()
                                                                                 : LongPath(path);
    }
    HANDLE h = OpenForQuery(path);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    std::wstring buf(MAX_PATH + 1, L'\0');
    DWORD n = fn(h, &buf[0], static_cast<DWORD>(buf.size()), 0);
    if (n >= buf.size()) {
        buf.resize(n + 1);
        n = fn(h, &buf[0], static_cast<DWORD>(buf.size()), 0);
    }
    CloseHandle(h);
    if (n == 0 || n >= buf.size()) return std::string();
    std::string out = Utf8(buf.data(), static_cast<int>(n));
    if (out.compare(0, 8, "\\\\?\\UNC\\") == 0) return "\\" + out.substr(7);
    if (out.compare(0, 4, "\\\\?\\") == 0) return out.substr(4);
    return out;
}

bool Win32RegistryRemoval::ListKey(RegRoot root, const std::string& key, bool view64,
                                   std::vector<std::string>* values,
                                   std::vector<std::string>* subkeys) {
    HKEY h;
    if (RegOpenKeyExW(RootKey(root), Wide(key).c_str(), 0, KEY_READ | View(view64), &h) !=
        ERROR_SUCCESS)
        return false;
    values->clear();
    subkeys->clear();
    // Value names run to 16,383 characters, key names to 255.
    std::wstring name(16384, L'\0');
    for (DWORD i = 0;; ++i) {
        DWORD len = static_cast<DWORD>(name.size());
        if (RegEnumValueW(h, i, &name[0], &len, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        values->push_back(Utf8(name.data(), static_cast<int>(len)));
    }
    for (DWORD i = 0;; ++i) {
        DWORD len = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(h, i, &name[0], &len, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys->push_back(Utf8(name.data(), static_cast<int>(len)));
    }
    RegCloseKey(h);
    return true;
}

bool Win32RegistryRemoval::DeleteValue(RegRoot root, const std::string& key,
                                       const std::string& name, bool view64) {
    HKEY h;
    if (!Succeeded(
            RegOpenKeyExW(RootKey(root), Wide(key).c_str(), 0, KEY_SET_VALUE | View(view64), &h)))
        return false;
    const LONG rc = RegDeleteValueW(h, Wide(name).c_str());
    RegCloseKey(h);
    return Succeeded(rc);
}

bool Win32RegistryRemoval::DeleteEmptyKey(RegRoot root, const std::string& key, bool view64) {
    if (key.empty()) return false;
    const std::wstring wkey = Wide(key);
    HKEY h;
    if (!Succeeded(RegOpenKeyExW(RootKey(root), wkey.c_str(), 0, KEY_READ | View(view64), &h)))
        return false;
    DWORD subkeys = 1, values = 1;
    LONG rc = RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(h);
    if (!Succeeded(rc)) return false;
    if (subkeys != 0 || values != 0) return Succeeded(ERROR_DIR_NOT_EMPTY);
    // Only RegDeleteKeyEx reaches the 64-bit view; Windows without it has no other view.
    using Fn = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
    Fn ex = Lookup<Fn>("advapi32", "RegDeleteKeyExW");
    LONG done = ex ? ex(RootKey(root), wkey.c_str(), View(view64), 0)
                   : RegDeleteKeyW(RootKey(root), wkey.c_str());
    return Succeeded(done);
}

namespace {

constexpr DWORD kOpenLink = 0x8;  // REG_OPTION_OPEN_LINK

HKEY OpenLinkItself(RegRoot root, const std::string& key, bool view64, REGSAM access) {
    HKEY h;
    if (!Succeeded(
            RegOpenKeyExW(RootKey(root), Wide(key).c_str(), kOpenLink, access | View(view64), &h)))
        return nullptr;
    return h;
}

}  // namespace

bool Win32RegistryRemoval::IsLink(RegRoot root, const std::string& key, bool view64) {
    HKEY h = OpenLinkItself(root, key, view64, KEY_QUERY_VALUE);
    if (!h) return false;
    DWORD type = 0;
    const bool link = RegQueryValueExW(h, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
                          ERROR_SUCCESS &&
                      type == REG_LINK;
    RegCloseKey(h);
    return link;
}

bool Win32RegistryRemoval::DeleteLink(RegRoot root, const std::string& key, bool view64) {
    // RegDeleteKey would follow the link; the kernel call deletes the key
    // that the handle names, and a handle opened with OPEN_LINK names the link.
    using Fn = LONG(WINAPI*)(HANDLE);
    Fn fn = Lookup<Fn>("ntdll", "NtDeleteKey");
    HKEY h = fn ? OpenLinkItself(root, key, view64, DELETE) : nullptr;
    if (!h) return false;
    const LONG status = fn(h);
    RegCloseKey(h);
    return status == 0 || Succeeded(ERROR_ACCESS_DENIED);
}

bool Win32IniRemoval::DeleteKey(const std::string& path, const std::string& section,
                                const std::string& key) {
    return WriteProfileText(path, section, &key, nullptr);
}

bool Win32IniRemoval::DeleteSection(const std::string& path, const std::string& section) {
    return WriteProfileText(path, section, nullptr, nullptr);
}

uint32_t Win32ProcessControl::CurrentProcessId() { return GetCurrentProcessId(); }

std::string Win32ProcessControl::ProcessPath(uint32_t processId) {
    using Fn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
    Fn fn = Lookup<Fn>("kernel32", "QueryFullProcessImageNameW");  // Vista and later
    constexpr DWORD kQueryLimited = 0x1000;  // PROCESS_QUERY_LIMITED_INFORMATION
    HANDLE h = fn ? OpenProcess(kQueryLimited, FALSE, processId) : nullptr;
    if (!h) return std::string();
    wchar_t path[2 * MAX_PATH];
    DWORD len = 2 * MAX_PATH;
    std::string out = fn(h, 0, path, &len) ? Utf8(path, static_cast<int>(len)) : std::string();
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
    if (owner == r->processId && PostMessageW(w, WM_CLOSE, 0, 0)) ++r->windows;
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
    return Launch(program, parameters, folder, removeProgramAtExit, nullptr);
}

bool Win32ProcessControl::Launch(const std::string& program, const std::string& parameters,
                                 const std::string& folder, bool removeProgramAtExit,
                                 void** process) {
    // The program file goes without a restart: a handle opened with
    // FILE_FLAG_DELETE_ON_CLOSE is inherited by the new process, so the file
    // is deleted when its last holder, that process, has ended. The loader
    // opens a program with delete sharing, which such a handle needs.
    const std::wstring wprogram = Wide(program), wfolder = Wide(folder);
    HANDLE self = INVALID_HANDLE_VALUE;
    if (removeProgramAtExit) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        self = CreateFileW(wprogram.c_str(), DELETE | GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, &sa, OPEN_EXISTING,
                           FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    }
    const bool inherit = self != INVALID_HANDLE_VALUE;
    // CreateProcessW may write into its command line.
    std::wstring line = Wide("\"" + program + "\"" + (parameters.empty() ? "" : " " + parameters));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    BOOL ok =
        CreateProcessW(wprogram.c_str(), &line[0], nullptr, nullptr, inherit, NORMAL_PRIORITY_CLASS,
                       nullptr, folder.empty() ? nullptr : wfolder.c_str(), &si, &pi);
    // With the program not started, this last handle takes the file with it.
    if (inherit) CloseHandle(self);
    if (!ok) return false;
    // Without the handle the file can still go at the next restart.
    if (removeProgramAtExit && !inherit)
        MoveFileExW(wprogram.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    CloseHandle(pi.hThread);
    if (process)
        *process = pi.hProcess;
    else
        CloseHandle(pi.hProcess);
    return true;
}

namespace {

// The objects through which a second stage hands its result to the first,
// named after the first stage's process id.
std::string ResultName(uint32_t firstStage, const char* what) {
    return "SetupkitUninstall-" + std::to_string(firstStage) + "-" + what;
}

}  // namespace

bool Win32ProcessControl::StartAndWaitForResult(const std::string& program,
                                                const std::string& parameters,
                                                const std::string& folder, int* result) {
    const uint32_t self = GetCurrentProcessId();
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, Wide(ResultName(self, "Done")).c_str());
    HANDLE map = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                    Wide(ResultName(self, "Code")).c_str());
    void* process = nullptr;
    const bool started = done && map && Launch(program, parameters, folder, true, &process);
    *result = -1;
    if (started) {
        HANDLE both[2] = {done, process};
        // The second stage may ask questions: no time limit, as for any
        // program waited for.
        if (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0) {
            if (void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, sizeof(LONG))) {
                *result = static_cast<int>(*static_cast<volatile LONG*>(view));
                UnmapViewOfFile(view);
            }
        }
        CloseHandle(process);
    }
    if (map) CloseHandle(map);
    if (done) CloseHandle(done);
    return started;
}

void Win32ProcessControl::ReportResult(uint32_t firstStage, int result) {
    HANDLE map =
        OpenFileMappingW(FILE_MAP_WRITE, FALSE, Wide(ResultName(firstStage, "Code")).c_str());
    HANDLE done =
        OpenEventW(EVENT_MODIFY_STATE, FALSE, Wide(ResultName(firstStage, "Done")).c_str());
    if (map && done) {
        if (void* view = MapViewOfFile(map, FILE_MAP_WRITE, 0, 0, sizeof(LONG))) {
            *static_cast<volatile LONG*>(view) = result;
            UnmapViewOfFile(view);
            SetEvent(done);
        }
    }
    if (map) CloseHandle(map);
    if (done) CloseHandle(done);
}

bool Win32ProcessControl::TakeLock(const std::string& name, int milliseconds) {
    // One lock for every session where the system has them; Windows 9x
    // knows no namespace prefix.
    HANDLE m = CreateMutexW(nullptr, FALSE, Wide("Global\\" + name).c_str());
    if (!m) m = CreateMutexW(nullptr, FALSE, Wide(name).c_str());
    if (!m) return true;  // no lock to be had: nothing to wait for either
    const DWORD w = WaitForSingleObject(m, static_cast<DWORD>(milliseconds));
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
        CloseHandle(m);
        return false;
    }
    locks_.push_back(m);
    return true;
}

Win32ProcessControl::~Win32ProcessControl() {
    for (void* m : locks_) {
        ReleaseMutex(m);
        CloseHandle(m);
    }
}

}  // namespace sk
