#include "platform/win32/win32_system_info.h"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <vector>

#include "platform/win32/win32_queries.h"
#include "platform/win32/win32_system_dlls.h"
#include "platform/win32/win32_text.h"

namespace sk {
namespace {

FARPROC Lookup(const char* module, const char* function) {
    HMODULE m = GetModuleHandleA(module);
    return m ? GetProcAddress(m, function) : nullptr;
}

template <typename F>
F LookupAs(const char* module, const char* function) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(Lookup(module, function)));
}

class Win32Groups : public TokenGroupList {
public:
    explicit Win32Groups(std::vector<char> buffer) : buffer_(std::move(buffer)) {}
    size_t Count() const override { return Groups()->GroupCount; }
    SysHandle Sid(size_t i) const override {
        return reinterpret_cast<SysHandle>(Groups()->Groups[i].Sid);
    }
    uint32_t Attributes(size_t i) const override { return Groups()->Groups[i].Attributes; }

private:
    const TOKEN_GROUPS* Groups() const {
        return reinterpret_cast<const TOKEN_GROUPS*>(buffer_.data());
    }
    std::vector<char> buffer_;
};

}  // namespace

bool Win32SystemInfo::QueryVersion(OsVersionInfo* info) {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!::GetVersionExW(&v)) return false;
    info->major = v.dwMajorVersion;
    info->minor = v.dwMinorVersion;
    info->platformId = v.dwPlatformId;
    return true;
}

uint32_t Win32SystemInfo::GetVersion() { return ::GetVersion(); }

bool Win32SystemInfo::HasFunction(const std::string& module, const std::string& function) {
    return Lookup(module.c_str(), function.c_str()) != nullptr;
}

bool Win32SystemInfo::IsWow64Process(bool* wow64) {
    using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    Fn fn = LookupAs<Fn>("kernel32", "IsWow64Process");
    BOOL flag = FALSE;
    if (!fn || !fn(GetCurrentProcess(), &flag)) return false;
    *wow64 = flag != FALSE;
    return true;
}

bool Win32SystemInfo::LocalMachineKeyExists(const std::string& path, bool view64) {
    return OpenWin32ReadKey(RegRoot::LocalMachine, path, view64) != nullptr;
}

std::unique_ptr<RegistryReadKey> Win32SystemInfo::OpenLocalMachineKey(const std::string& path,
                                                                      bool view64) {
    return OpenWin32ReadKey(RegRoot::LocalMachine, path, view64);
}

bool Win32SystemInfo::AllocateGroupSid(uint32_t rid, SysHandle* sid) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID p = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &p))
        return false;
    *sid = reinterpret_cast<SysHandle>(p);
    return true;
}

void Win32SystemInfo::FreeSid(SysHandle sid) { ::FreeSid(reinterpret_cast<PSID>(sid)); }

bool Win32SystemInfo::CheckTokenMembership(SysHandle sid, bool* member) {
    using Fn = BOOL(WINAPI*)(HANDLE, PSID, PBOOL);
    Fn fn = LookupAs<Fn>("advapi32.dll", "CheckTokenMembership");
    BOOL flag = FALSE;
    if (!fn || !fn(nullptr, reinterpret_cast<PSID>(sid), &flag)) return false;
    *member = flag != FALSE;
    return true;
}

bool Win32SystemInfo::OpenThreadToken(SysHandle* token, uint32_t* lastError) {
    HANDLE h = nullptr;
    if (!::OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &h)) {
        *lastError = ::GetLastError();
        return false;
    }
    *token = reinterpret_cast<SysHandle>(h);
    return true;
}

bool Win32SystemInfo::OpenProcessToken(SysHandle* token) {
    HANDLE h = nullptr;
    if (!::OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &h)) return false;
    *token = reinterpret_cast<SysHandle>(h);
    return true;
}

bool Win32SystemInfo::QueryTokenGroupsSize(SysHandle token, uint32_t* needed, uint32_t* lastError) {
    DWORD size = 0;
    BOOL ok = GetTokenInformation(reinterpret_cast<HANDLE>(token), TokenGroups, nullptr, 0, &size);
    *lastError = ok ? 0 : ::GetLastError();
    *needed = size;
    return ok != FALSE;
}

std::unique_ptr<TokenGroupList> Win32SystemInfo::ReadTokenGroups(SysHandle token, uint32_t size) {
    std::vector<char> buffer(size < sizeof(TOKEN_GROUPS) ? sizeof(TOKEN_GROUPS) : size);
    DWORD got = 0;
    if (!GetTokenInformation(reinterpret_cast<HANDLE>(token), TokenGroups, buffer.data(),
                             static_cast<DWORD>(buffer.size()), &got))
        return nullptr;
    return std::make_unique<Win32Groups>(std::move(buffer));
}

bool Win32SystemInfo::EqualSid(SysHandle a, SysHandle b) {
    return ::EqualSid(reinterpret_cast<PSID>(a), reinterpret_cast<PSID>(b)) != FALSE;
}

SysHandle Win32SystemInfo::CreateProcessSnapshot() {
    using Fn = HANDLE(WINAPI*)(DWORD, DWORD);
    Fn fn = LookupAs<Fn>("kernel32", "CreateToolhelp32Snapshot");
    if (!fn) return kInvalidHandle;
    HANDLE h = fn(TH32CS_SNAPALL, 0);
    return h == INVALID_HANDLE_VALUE ? kInvalidHandle : reinterpret_cast<SysHandle>(h);
}

namespace {

bool ReadProcess(const char* function, SysHandle snapshot, ProcessEntry* entry) {
    using Fn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32W*);
    Fn fn = LookupAs<Fn>("kernel32", function);
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    if (!fn || !fn(reinterpret_cast<HANDLE>(snapshot), &e)) return false;
    e.szExeFile[MAX_PATH - 1] = L'\0';
    entry->processId = e.th32ProcessID;
    entry->exeFile = Utf8(e.szExeFile);
    return true;
}

}  // namespace

bool Win32SystemInfo::FirstProcess(SysHandle snapshot, ProcessEntry* entry) {
    return ReadProcess("Process32FirstW", snapshot, entry);
}

bool Win32SystemInfo::NextProcess(SysHandle snapshot, ProcessEntry* entry) {
    return ReadProcess("Process32NextW", snapshot, entry);
}

void Win32SystemInfo::CloseHandle(SysHandle handle) {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

std::string Win32SystemInfo::UpperCase(const std::string& text) {
    // Upper case by the system's rules for every letter, not the code page's.
    std::wstring w = Wide(text);
    if (!w.empty()) CharUpperBuffW(&w[0], static_cast<DWORD>(w.size()));
    return Utf8(w);
}

SysHandle Win32SystemInfo::OpenInternet(const std::string& agent) {
    auto open = SystemFunction<decltype(&InternetOpenW)>("wininet.dll", "InternetOpenW");
    return open ? reinterpret_cast<SysHandle>(
                      open(Wide(agent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0))
                : kNoHandle;
}

SysHandle Win32SystemInfo::OpenInternetUrl(SysHandle internet, const std::string& url) {
    auto open = SystemFunction<decltype(&InternetOpenUrlW)>("wininet.dll", "InternetOpenUrlW");
    return open ? reinterpret_cast<SysHandle>(open(reinterpret_cast<HINTERNET>(internet),
                                                   Wide(url).c_str(), nullptr, 0, 0, 0))
                : kNoHandle;
}

void Win32SystemInfo::CloseInternetHandle(SysHandle handle) {
    auto close =
        SystemFunction<decltype(&InternetCloseHandle)>("wininet.dll", "InternetCloseHandle");
    if (close) close(reinterpret_cast<HINTERNET>(handle));
}

bool Win32SystemInfo::RequestRestart() { return ExitWindowsEx(EWX_REBOOT, 0) != 0; }

bool Win32SystemInfo::EnableShutdownPrivilege() {
    HANDLE token;
    if (!::OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES p{};
    p.PrivilegeCount = 1;
    p.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool ok = LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &p.Privileges[0].Luid) &&
              AdjustTokenPrivileges(token, FALSE, &p, 0, nullptr, nullptr);
    ::CloseHandle(token);
    return ok;
}

void Win32Launcher::ShellOpen(const std::string& file, const std::string& parameters,
                              const std::string& folder, int showMode) {
    CoInitialize(nullptr);  // shell extensions may need COM; it comes with the first use
    const std::wstring wparameters = Wide(parameters), wfolder = Wide(folder);
    ShellExecuteW(nullptr, L"open", Wide(file).c_str(),
                  parameters.empty() ? nullptr : wparameters.c_str(),
                  folder.empty() ? nullptr : wfolder.c_str(), showMode);
}

bool Win32Launcher::RunAndWait(const std::string& commandLine, const std::string& workingFolder,
                               int showMode) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(showMode);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line.
    std::wstring line = Wide(commandLine);
    const std::wstring folder = Wide(workingFolder);
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr,
                        workingFolder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, INFINITE);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    return true;
}

}  // namespace sk
