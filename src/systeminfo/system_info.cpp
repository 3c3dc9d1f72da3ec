#include "systeminfo/system_info.h"

#include <memory>

#include "platform/system_info_platform.h"
#include "script/setup_keys.h"

namespace sk {

bool TOSInfo::IsWow64(SystemInfoPlatform& sys) {
    if (!sys.HasFunction("kernel32", "IsWow64Process")) return false;
    bool wow64 = false;
    if (!sys.IsWow64Process(&wow64)) throw SystemInfoError("Bad process handle");
    return wow64;
}

std::string GetWindowsFamily(SystemInfoPlatform& sys) {
    OsVersionInfo v;
    if (!sys.QueryVersion(&v)) return key::WinUnknow;
    switch (v.major) {
        case 4:
            if (v.minor == 0) return v.platformId == 2 ? key::WinNT : key::Win9x;
            if (v.minor == 10 || v.minor == 90) return key::Win9x;
            break;
        case 5:
            if (v.minor == 0) return key::Win2000;
            if (v.minor == 1) return key::WinXP;
            // XP x64 reports 5.2 like Server 2003.
            if (v.minor == 2) return TOSInfo::IsWow64(sys) ? key::WinXP : key::WinSrv2003;
            break;
        case 6:
            if (v.minor == 0) return key::WinVista;
            if (v.minor == 1) return key::Win7;
            if (v.minor == 2) return key::Win8;
            break;
        case 7:
            return key::Win8;
        default:
            break;
    }
    return key::WinUnknow;
}

std::string GetRegisteredInfo(SystemInfoPlatform& sys, const std::string& selector,
                              bool is64BitSetup) {
    try {
        OsVersionInfo v;
        if (!sys.QueryVersion(&v)) v.platformId = 0;
        const std::string path = std::string("SOFTWARE\\Microsoft") +
                                 (v.platformId == 2 ? "\\Windows NT\\" : "\\Windows\\") +
                                 "CurrentVersion";
        std::unique_ptr<RegistryReadKey> key = sys.OpenLocalMachineKey(path, is64BitSetup);
        if (!key) return std::string();
        if (selector == "user") return key->ReadText("RegisteredOwner").value_or(std::string());
        if (selector == "company")
            return key->ReadText("RegisteredOrganization").value_or(std::string());
    } catch (const Error&) {
    }
    return std::string();
}

namespace {

constexpr uint32_t kErrorNoToken = 1008;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kGroupEnabled = 4;
constexpr uint32_t kGroupUseForDenyOnly = 16;

// The NT 4.0 way: walk the token's groups.
bool TokenHasGroup(SystemInfoPlatform& sys, SysHandle sid) {
    SysHandle token = kNoHandle;
    uint32_t error = 0;
    if (!sys.OpenThreadToken(&token, &error)) {
        if (error != kErrorNoToken || !sys.OpenProcessToken(&token)) return false;
    }
    bool member = false;
    uint32_t needed = 0;
    if (!sys.QueryTokenGroupsSize(token, &needed, &error) && error == kErrorInsufficientBuffer) {
        if (std::unique_ptr<TokenGroupList> groups = sys.ReadTokenGroups(token, needed)) {
            for (size_t i = 0; i < groups->Count() && !member; ++i)
                member = sys.EqualSid(groups->Sid(i), sid) &&
                         (groups->Attributes(i) & (kGroupEnabled | kGroupUseForDenyOnly)) ==
                             kGroupEnabled;
        }
    }
    sys.CloseHandle(token);
    return member;
}

}  // namespace

bool IsGroupMember(SystemInfoPlatform& sys, uint32_t rid) {
    OsVersionInfo v;
    if (!sys.QueryVersion(&v)) v.platformId = 0;
    if (v.platformId != 2) return true;  // Windows 9x has no groups: everyone counts
    SysHandle sid = kNoHandle;
    if (!sys.AllocateGroupSid(rid, &sid)) return false;
    bool member = false;
    if ((sys.GetVersion() & 0xFF) >= 5 && sys.HasFunction("advapi32.dll", "CheckTokenMembership")) {
        if (!sys.CheckTokenMembership(sid, &member)) member = false;
    } else {
        member = TokenHasGroup(sys, sid);
    }
    sys.FreeSid(sid);
    return member;
}

bool IsAdministrator(SystemInfoPlatform& sys) { return IsGroupMember(sys, kAdministratorsRid); }
bool IsPowerUser(SystemInfoPlatform& sys) { return IsGroupMember(sys, kPowerUsersRid); }
bool HasAdminRights(SystemInfoPlatform& sys) { return IsAdministrator(sys) || IsPowerUser(sys); }

int64_t FindProcessByExeName(SystemInfoPlatform& sys, const std::string& exeName) {
    SysHandle snapshot = sys.CreateProcessSnapshot();
    if (snapshot == kInvalidHandle) return -1;
    OsVersionInfo v;
    if (!sys.QueryVersion(&v)) v.platformId = 0;
    std::string wanted;
    if (v.platformId == 1) {
        wanted = exeName;
    } else if (v.platformId == 2) {
        size_t cut = exeName.find_last_of("\\/:");
        wanted = cut == std::string::npos ? exeName : exeName.substr(cut + 1);
    }
    int64_t found = -1;
    ProcessEntry e;
    if (v.platformId == 1 || v.platformId == 2) {
        wanted = sys.UpperCase(wanted);
        for (bool more = sys.FirstProcess(snapshot, &e); more;
             more = sys.NextProcess(snapshot, &e)) {
            std::string name = e.exeFile.substr(0, e.exeFile.find('\0'));
            if (name.size() > 260) name.resize(260);
            if (sys.UpperCase(name) == wanted) {
                found = e.processId;
                break;
            }
        }
    }
    sys.CloseHandle(snapshot);
    return found;
}

bool IsProcessRunning(SystemInfoPlatform& sys, const std::string& exeName) {
    return FindProcessByExeName(sys, exeName) != -1;
}

bool IsInternetConnected(SystemInfoPlatform& sys, const std::string& url) {
    SysHandle internet = sys.OpenInternet("Setup");
    if (internet == kNoHandle) return false;
    SysHandle page = sys.OpenInternetUrl(internet, url);
    bool connected = page != kNoHandle;
    if (connected) sys.CloseInternetHandle(page);
    sys.CloseInternetHandle(internet);
    return connected;
}

}  // namespace sk
