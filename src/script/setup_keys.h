// Every [Setup] key of the setup script with its type and default, in one
// place, and the reads that take their default from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace sk {

class IniFile;

enum class KeyType { Text, Integer, Flag };

struct SetupKey {
    const char* name;
    KeyType type;
    const char* def;  // the default: a text, or a decimal number
    bool expanded;    // goes through ExpandVariables where it is used
};

// Every [Setup] key, in table order: its name, its type, its default (a
// text, or a decimal number) and whether it goes through ExpandVariables
// where it is used. The constants, kAll and the table (setup_keys.cpp) are
// all made from this one list. InternetCheckURL: where the internet check
// connects; a package for a closed network names a server of its own.
#define SK_SETUP_KEYS(X)                                           \
    X(AppName, Text, "", false)                                    \
    X(AppVersion, Text, "", false)                                 \
    X(CompanyName, Text, "", false)                                \
    X(WebSite, Text, "", false)                                    \
    X(SupportLink, Text, "", false)                                \
    X(BuildDate, Text, "", false)                                  \
    X(x64, Flag, "0", false)                                       \
    X(Uninstall, Flag, "0", false)                                 \
    X(InstallationPath, Text, "", true)                            \
    X(DialogWelcome, Flag, "0", false)                             \
    X(DialogLicense, Flag, "0", false)                             \
    X(DialogReadme, Flag, "0", false)                              \
    X(DialogUserInfo, Flag, "0", false)                            \
    X(DialogDestinationFolder, Flag, "0", false)                   \
    X(DialogProgramGroup, Flag, "0", false)                        \
    X(DialogReady, Flag, "0", false)                               \
    X(DialogFinish, Flag, "0", false)                              \
    X(UpgradeMode, Integer, "0", false)                            \
    X(PromptUninstall, Flag, "1", false)                           \
    X(DisableUpdate, Flag, "1", false)                             \
    X(SilentInstall, Flag, "0", false)                             \
    X(QuietIgnore, Flag, "0", false)                               \
    X(UserMenu, Integer, "1", false)                               \
    X(ProgramGroup, Text, "", true)                                \
    X(DefaultLanguage, Text, "English", false)                     \
    X(AutoDetectLanguage, Flag, "0", false)                        \
    X(AcceptAgreement, Flag, "0", false)                           \
    X(InfoUserName, Flag, "0", false)                              \
    X(InfoCompany, Flag, "0", false)                               \
    X(InfoCustom, Flag, "0", false)                                \
    X(InfoUserNameReq, Flag, "0", false)                           \
    X(InfoCompanyReq, Flag, "0", false)                            \
    X(InfoCustomReq, Flag, "0", false)                             \
    X(InfoCustomName, Text, "", true)                              \
    X(SelectFolderMode, Integer, "0", false)                       \
    X(FilesSize, Integer, "0", false)                              \
    X(FilesCount, Integer, "0", false)                             \
    X(Admin, Flag, "0", false)                                     \
    X(Win9x, Flag, "1", false)                                     \
    X(WinNT, Flag, "1", false)                                     \
    X(Win2000, Flag, "1", false)                                   \
    X(WinXP, Flag, "1", false)                                     \
    X(WinSrv2003, Flag, "1", false)                                \
    X(WinVista, Flag, "1", false)                                  \
    X(Win7, Flag, "1", false)                                      \
    X(Win8, Flag, "1", false)                                      \
    X(WinUnknow, Flag, "1", false)                                 \
    X(Internet, Flag, "0", false)                                  \
    X(InternetCheckURL, Text, "https://www.microsoft.com/", false) \
    X(CloseApp, Flag, "0", false)                                  \
    X(CloseAppFile, Text, "", true)                                \
    X(CloseAppText, Text, "", true)                                \
    X(dotNET, Flag, "0", false)                                    \
    X(IE, Flag, "0", false)                                        \
    X(AR, Flag, "0", false)                                        \
    X(Java, Flag, "0", false)                                      \
    X(SQL, Flag, "0", false)                                       \
    X(SQLE, Flag, "0", false)                                      \
    X(dotNETVersion, Integer, "0", false)                          \
    X(SQLVersion, Integer, "0", false)                             \
    X(SQLEVersion, Integer, "0", false)                            \
    X(IEVersion, Text, "3.0", false)                               \
    X(ARVersion, Text, "5.0", false)                               \
    X(JavaVersion, Text, "1.2", false)                             \
    X(LinkDN, Text, "", true)                                      \
    X(LinkIE, Text, "", true)                                      \
    X(LinkAR, Text, "", true)                                      \
    X(LinkJR, Text, "", true)                                      \
    X(LinkSQL, Text, "", true)                                     \
    X(LinkSQLE, Text, "", true)                                    \
    X(MainExecutable, Text, "", true)                              \
    X(ShowAddRemove, Flag, "0", false)                             \
    X(VisitUninstallPage, Flag, "0", false)                        \
    X(UninstallURL, Text, "", true)                                \
    X(UninstallForce, Flag, "0", false)                            \
    X(UninstallRestart, Flag, "0", false)                          \
    X(SilentUninstall, Flag, "0", false)                           \
    X(Updater, Flag, "0", false)                                   \
    X(UpdateURL, Text, "", true)                                   \
    X(RestartComputer, Flag, "0", false)                           \
    X(LaunchFile, Flag, "0", false)                                \
    X(ViewReadme, Flag, "0", false)                                \
    X(CustomAction, Flag, "0", false)                              \
    X(LaunchFileChecked, Flag, "0", false)                         \
    X(ViewReadmeChecked, Flag, "0", false)                         \
    X(CustomActionChecked, Flag, "0", false)                       \
    X(CustomActionName, Text, "", true)                            \
    X(LaunchFileName, Text, "", true)                              \
    X(ViewReadmeFile, Text, "", true)                              \
    X(CustomActionCommand, Text, "", true)

// The keys by name: code names a key through these, so that a slip is a
// compile error.
namespace key {

#define SK_KEY_CONSTANT(name, type, def, expanded) inline constexpr char name[] = #name;
SK_SETUP_KEYS(SK_KEY_CONSTANT)
#undef SK_KEY_CONSTANT

// Every name above, in table order.
#define SK_KEY_NAME(name, type, def, expanded) name,
inline constexpr const char* kAll[] = {SK_SETUP_KEYS(SK_KEY_NAME)};
#undef SK_KEY_NAME

}  // namespace key

const SetupKey* FindSetupKey(const std::string& name);
// The table itself, in its order; count receives the number of rows.
const SetupKey* SetupKeyTable(size_t* count);

// Reads of [Setup] with the table's default; a key that is not in the table,
// or read with another type than its own, is a programming error
// (ProgramError).
std::string ReadSetupText(const IniFile& ini, const std::string& key);
int32_t ReadSetupInteger(const IniFile& ini, const std::string& key);
bool ReadSetupFlag(const IniFile& ini, const std::string& key);

}  // namespace sk
