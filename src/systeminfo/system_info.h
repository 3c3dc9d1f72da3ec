// The questions the start-up and the requirement checks ask about the
// computer, worked out afresh from the platform's answers every time.
#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"
#include "platform/system_info_platform.h"

namespace sk {

// Raised when the 64-bit query itself fails.
class SystemInfoError : public Error {
public:
    using Error::Error;
};

class TOSInfo {
public:
    // The program (32-bit) runs on 64-bit Windows. Throws SystemInfoError
    // "Bad process handle" when the query fails; false where the system has
    // no such query.
    static bool IsWow64(SystemInfoPlatform& sys);
};

// The family as the [Setup] key that allows it: "Win9x", "WinNT", "Win2000",
// "WinXP", "WinSrv2003", "WinVista", "Win7", "Win8" or "WinUnknow".
std::string GetWindowsFamily(SystemInfoPlatform& sys);
// "user": the registered owner, "company": the registered organisation
// (exact words); empty otherwise and whenever the system holds none.
std::string GetRegisteredInfo(SystemInfoPlatform& sys, const std::string& selector,
                              bool is64BitSetup);

constexpr uint32_t kAdministratorsRid = 544;
constexpr uint32_t kPowerUsersRid = 547;
bool IsGroupMember(SystemInfoPlatform& sys, uint32_t rid);
bool IsAdministrator(SystemInfoPlatform& sys);
bool IsPowerUser(SystemInfoPlatform& sys);
bool HasAdminRights(SystemInfoPlatform& sys);

// The identifier of the first process with this executable name (on the NT
// family only its file-name part counts), letter case ignored; -1 when none.
int64_t FindProcessByExeName(SystemInfoPlatform& sys, const std::string& exeName);
bool IsProcessRunning(SystemInfoPlatform& sys, const std::string& exeName);

// The address the internet check opens unless the script names another.
constexpr const char kDefaultInternetCheckUrl[] = "https://www.microsoft.com/";
// Whether the address opens; no data are read.
bool IsInternetConnected(SystemInfoPlatform& sys, const std::string& url);

}  // namespace sk
