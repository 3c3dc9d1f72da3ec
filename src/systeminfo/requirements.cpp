#include "systeminfo/requirements.h"

#include "completion/launching.h"
#include "setup/exits.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "systeminfo/prerequisites.h"
#include "systeminfo/system_info.h"
#include "platform/window_model.h"
#include "platform/system_queries.h"
#include "platform/system_info_platform.h"

namespace sk {
namespace {

std::string Message(SetupContext& ctx, int index, const std::string& argument = std::string()) {
    return LanguageMessage(ctx, index, argument);
}

// The name of a level for the message; a level outside the table is shown
// as its number.
std::string LevelName(const char* const* names, int count, int level) {
    return level >= 0 && level < count ? std::string(names[level]) : std::to_string(level);
}

struct FamilyPiece {
    const char* key;
    const char* piece;
};
const FamilyPiece kFamilies[] = {{key::Win9x, "95/98/ME/"},
                                 {key::WinNT, "NT/"},
                                 {key::Win2000, "2000/"},
                                 {key::WinXP, "XP/"},
                                 {key::WinSrv2003, "Server 2003/"},
                                 {key::WinVista, "Vista/"},
                                 {key::Win7, "7/"},
                                 {key::Win8, "8/"}};

// "XP/Server 2003/Vista/7/8" for a script that allows XP and later.
std::string AllowedFamilies(const IniFile& setupIni) {
    std::string list;
    for (const FamilyPiece& f : kFamilies)
        if (ReadSetupFlag(setupIni, f.key)) list += f.piece;
    if (!list.empty() && list.back() == '/') list.pop_back();
    return list;
}

// The prerequisites in the order they are checked: a level detector with
// the table that names its levels, or a version detector.
struct Prerequisite {
    const char* flag;
    const char* versionKey;
    int message;
    const char* linkKey;
    int (*level)(SystemInfoPlatform&);
    const char* const* names;
    int nameCount;
    std::string (*version)(SystemInfoPlatform&);
};
const Prerequisite kPrerequisites[] = {
    {key::dotNET, key::dotNETVersion, 7, key::LinkDN, GetDotNetLevel, DotNetVersionNames,
     kDotNetVersionCount, nullptr},
    {key::IE, key::IEVersion, 8, key::LinkIE, nullptr, nullptr, 0, GetIEVersion},
    {key::AR, key::ARVersion, 9, key::LinkAR, nullptr, nullptr, 0, GetAcrobatReaderVersion},
    {key::Java, key::JavaVersion, 10, key::LinkJR, nullptr, nullptr, 0, GetJavaVersion},
    {key::SQL, key::SQLVersion, 24, key::LinkSQL, GetSqlCompactLevel, SqlCompactVersionNames,
     kSqlCompactVersionCount, nullptr},
    {key::SQLE, key::SQLEVersion, 26, key::LinkSQLE, GetSqlExpressLevel, SqlExpressVersionNames,
     kSqlExpressVersionCount, nullptr},
};

// The log's line for one requirement checked; the answer passed on.
bool Checked(SetupContext& ctx, const std::string& what, bool met) {
    ctx.state.log.Line("Requirement ", what, met ? "met" : "not met");
    return met;
}

// One pass; true when it got through every step. A later pass (after Retry,
// after a prerequisite's installer ran) first gives a program that was just
// closed, or an installer that just ended, time to leave; before the first
// nothing has happened to wait for.
bool CheckPass(SetupContext& ctx, bool first) {
    SetupState& s = ctx.state;
    const IniFile& ini = s.setupIni;
    SystemInfoPlatform& sys = ctx.platform.sysinfo;
    if (!first) ctx.platform.system.Sleep(50);

    if (s.is64BitSetup && !Checked(ctx, "64-bit Windows", TOSInfo::IsWow64(sys))) {
        ShowSetupWarning(ctx, Message(ctx, 2));
        AbortSetup(ctx, kExitRequirements);
    }
    const std::string family = GetWindowsFamily(sys);
    if (!Checked(ctx, "Windows family allowed (" + family + ")", ReadSetupFlag(ini, family))) {
        ShowSetupWarning(ctx, Message(ctx, 3, AllowedFamilies(ini)));
        AbortSetup(ctx, kExitRequirements);
    }
    if (ReadSetupFlag(ini, key::Admin) &&
        !Checked(ctx, "administrator rights", HasAdminRights(sys))) {
        ShowSetupWarning(ctx, Message(ctx, 4));
        AbortSetup(ctx, kExitRequirements);
    }
    if (ReadSetupFlag(ini, key::Internet) &&
        !Checked(ctx, "internet connection",
                 IsInternetConnected(sys, ReadSetupText(ini, key::InternetCheckURL)))) {
        ShowSetupWarning(ctx, Message(ctx, 5));
        AbortSetup(ctx, kExitRequirements);
    }
    if (ReadSetupFlag(ini, key::CloseApp) &&
        !Checked(
            ctx, ReadSetupText(ini, key::CloseAppFile) + " not running",
            !IsProcessRunning(sys, ExpandVariables(ctx, ReadSetupText(ini, key::CloseAppFile))))) {
        const std::string name = ExpandVariables(ctx, ReadSetupText(ini, key::CloseAppText));
        if (ShowSetupBox(ctx, Message(ctx, 6, name), MsgButtons::RetryCancel) == MsgAnswer::Retry)
            return false;
        AbortSetup(ctx, kExitRequirements);
    }
    for (const Prerequisite& p : kPrerequisites) {
        if (!ReadSetupFlag(ini, p.flag)) continue;
        bool met;
        std::string version;  // as the message names it
        if (p.level) {
            const int32_t wanted = ReadSetupInteger(ini, p.versionKey);
            met = p.level(sys) >= wanted;
            version = LevelName(p.names, p.nameCount, wanted);
        } else {
            version = ReadSetupText(ini, p.versionKey);
            met = IsVersionAtLeast(p.version(sys), version);
        }
        Checked(ctx, std::string("prerequisite ") + p.flag + " " + version, met);
        if (!met && OfferPrerequisite(ctx, p.message, version, p.linkKey)) return false;
    }
    return true;
}

}  // namespace

void ShowSetupWarning(SetupContext& ctx, const std::string& text) {
    ShowSetupBox(ctx, text, MsgButtons::Ok);
}

bool IsVersionAtLeast(const std::string& installed, const std::string& required) {
    const std::string wanted = required == "X (10.0)" ? std::string("10.0") : required;
    double have = 0, need = 0;
    return ReadDecimal(CutAfterPoint(installed), &have) &&
           ReadDecimal(CutAfterPoint(wanted), &need) && have >= need;
}

bool OfferPrerequisite(SetupContext& ctx, int messageIndex, const std::string& version,
                       const std::string& linkKey) {
    if (ShowSetupBox(ctx, Message(ctx, messageIndex, version), MsgButtons::YesNo) != MsgAnswer::Yes)
        AbortSetup(ctx, kExitRequirements);
    const std::string link = ExpandVariables(ctx, ReadSetupText(ctx.state.setupIni, linkKey));
    ctx.state.log.Line("Starting the prerequisite's installer: ", link);
    if (LaunchCommand(ctx, link, true, true)) return true;
    AbortSetup(ctx, kExitRequirements);
}

void CheckRequirements(SetupContext& ctx) {
    for (bool first = true; !CheckPass(ctx, first); first = false) {
    }
}

}  // namespace sk
