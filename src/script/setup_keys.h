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

// The keys by name, one constant per row of the table (setup_keys.cpp); a
// test holds the two to each other. Code names a key through these, so that
// a slip is a compile error.
namespace key {

inline constexpr char AppName[] = "AppName";
inline constexpr char AppVersion[] = "AppVersion";
inline constexpr char CompanyName[] = "CompanyName";
inline constexpr char WebSite[] = "WebSite";
inline constexpr char SupportLink[] = "SupportLink";
inline constexpr char BuildDate[] = "BuildDate";
inline constexpr char x64[] = "x64";
inline constexpr char Uninstall[] = "Uninstall";
inline constexpr char InstallationPath[] = "InstallationPath";
inline constexpr char DialogWelcome[] = "DialogWelcome";
inline constexpr char DialogLicense[] = "DialogLicense";
inline constexpr char DialogReadme[] = "DialogReadme";
inline constexpr char DialogUserInfo[] = "DialogUserInfo";
inline constexpr char DialogDestinationFolder[] = "DialogDestinationFolder";
inline constexpr char DialogProgramGroup[] = "DialogProgramGroup";
inline constexpr char DialogReady[] = "DialogReady";
inline constexpr char DialogFinish[] = "DialogFinish";
inline constexpr char UpgradeMode[] = "UpgradeMode";
inline constexpr char PromptUninstall[] = "PromptUninstall";
inline constexpr char DisableUpdate[] = "DisableUpdate";
inline constexpr char SilentInstall[] = "SilentInstall";
inline constexpr char QuietIgnore[] = "QuietIgnore";
inline constexpr char UserMenu[] = "UserMenu";
inline constexpr char ProgramGroup[] = "ProgramGroup";
inline constexpr char DefaultLanguage[] = "DefaultLanguage";
inline constexpr char AutoDetectLanguage[] = "AutoDetectLanguage";
inline constexpr char AcceptAgreement[] = "AcceptAgreement";
inline constexpr char InfoUserName[] = "InfoUserName";
inline constexpr char InfoCompany[] = "InfoCompany";
inline constexpr char InfoCustom[] = "InfoCustom";
inline constexpr char InfoUserNameReq[] = "InfoUserNameReq";
inline constexpr char InfoCompanyReq[] = "InfoCompanyReq";
inline constexpr char InfoCustomReq[] = "InfoCustomReq";
inline constexpr char InfoCustomName[] = "InfoCustomName";
inline constexpr char SelectFolderMode[] = "SelectFolderMode";
inline constexpr char FilesSize[] = "FilesSize";
inline constexpr char FilesCount[] = "FilesCount";
inline constexpr char Admin[] = "Admin";
inline constexpr char Win9x[] = "Win9x";
inline constexpr char WinNT[] = "WinNT";
inline constexpr char Win2000[] = "Win2000";
inline constexpr char WinXP[] = "WinXP";
inline constexpr char WinSrv2003[] = "WinSrv2003";
inline constexpr char WinVista[] = "WinVista";
inline constexpr char Win7[] = "Win7";
inline constexpr char Win8[] = "Win8";
inline constexpr char WinUnknow[] = "WinUnknow";
inline constexpr char Internet[] = "Internet";
inline constexpr char InternetCheckURL[] = "InternetCheckURL";
inline constexpr char CloseApp[] = "CloseApp";
inline constexpr char CloseAppFile[] = "CloseAppFile";
inline constexpr char CloseAppText[] = "CloseAppText";
inline constexpr char dotNET[] = "dotNET";
inline constexpr char IE[] = "IE";
inline constexpr char AR[] = "AR";
inline constexpr char Java[] = "Java";
inline constexpr char SQL[] = "SQL";
inline constexpr char SQLE[] = "SQLE";
inline constexpr char dotNETVersion[] = "dotNETVersion";
inline constexpr char SQLVersion[] = "SQLVersion";
inline constexpr char SQLEVersion[] = "SQLEVersion";
inline constexpr char IEVersion[] = "IEVersion";
inline constexpr char ARVersion[] = "ARVersion";
inline constexpr char JavaVersion[] = "JavaVersion";
inline constexpr char LinkDN[] = "LinkDN";
inline constexpr char LinkIE[] = "LinkIE";
inline constexpr char LinkAR[] = "LinkAR";
inline constexpr char LinkJR[] = "LinkJR";
inline constexpr char LinkSQL[] = "LinkSQL";
inline constexpr char LinkSQLE[] = "LinkSQLE";
inline constexpr char MainExecutable[] = "MainExecutable";
inline constexpr char ShowAddRemove[] = "ShowAddRemove";
inline constexpr char VisitUninstallPage[] = "VisitUninstallPage";
inline constexpr char UninstallURL[] = "UninstallURL";
inline constexpr char UninstallForce[] = "UninstallForce";
inline constexpr char UninstallRestart[] = "UninstallRestart";
inline constexpr char SilentUninstall[] = "SilentUninstall";
inline constexpr char Updater[] = "Updater";
inline constexpr char UpdateURL[] = "UpdateURL";
inline constexpr char RestartComputer[] = "RestartComputer";
inline constexpr char LaunchFile[] = "LaunchFile";
inline constexpr char ViewReadme[] = "ViewReadme";
inline constexpr char CustomAction[] = "CustomAction";
inline constexpr char LaunchFileChecked[] = "LaunchFileChecked";
inline constexpr char ViewReadmeChecked[] = "ViewReadmeChecked";
inline constexpr char CustomActionChecked[] = "CustomActionChecked";
inline constexpr char CustomActionName[] = "CustomActionName";
inline constexpr char LaunchFileName[] = "LaunchFileName";
inline constexpr char ViewReadmeFile[] = "ViewReadmeFile";
inline constexpr char CustomActionCommand[] = "CustomActionCommand";

// Every name above, in table order.
inline constexpr const char* kAll[] = {
    AppName,
    AppVersion,
    CompanyName,
    WebSite,
    SupportLink,
    BuildDate,
    x64,
    Uninstall,
    InstallationPath,
    DialogWelcome,
    DialogLicense,
    DialogReadme,
    DialogUserInfo,
    DialogDestinationFolder,
    DialogProgramGroup,
    DialogReady,
    DialogFinish,
    UpgradeMode,
    PromptUninstall,
    DisableUpdate,
    SilentInstall,
    QuietIgnore,
    UserMenu,
    ProgramGroup,
    DefaultLanguage,
    AutoDetectLanguage,
    AcceptAgreement,
    InfoUserName,
    InfoCompany,
    InfoCustom,
    InfoUserNameReq,
    InfoCompanyReq,
    InfoCustomReq,
    InfoCustomName,
    SelectFolderMode,
    FilesSize,
    FilesCount,
    Admin,
    Win9x,
    WinNT,
    Win2000,
    WinXP,
    WinSrv2003,
    WinVista,
    Win7,
    Win8,
    WinUnknow,
    Internet,
    InternetCheckURL,
    CloseApp,
    CloseAppFile,
    CloseAppText,
    dotNET,
    IE,
    AR,
    Java,
    SQL,
    SQLE,
    dotNETVersion,
    SQLVersion,
    SQLEVersion,
    IEVersion,
    ARVersion,
    JavaVersion,
    LinkDN,
    LinkIE,
    LinkAR,
    LinkJR,
    LinkSQL,
    LinkSQLE,
    MainExecutable,
    ShowAddRemove,
    VisitUninstallPage,
    UninstallURL,
    UninstallForce,
    UninstallRestart,
    SilentUninstall,
    Updater,
    UpdateURL,
    RestartComputer,
    LaunchFile,
    ViewReadme,
    CustomAction,
    LaunchFileChecked,
    ViewReadmeChecked,
    CustomActionChecked,
    CustomActionName,
    LaunchFileName,
    ViewReadmeFile,
    CustomActionCommand,
};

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
