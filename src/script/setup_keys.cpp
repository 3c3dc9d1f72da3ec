#include "script/setup_keys.h"

#include "base/error.h"

#include "base/ini_file.h"

namespace sk {
namespace {

constexpr KeyType T = KeyType::Text, I = KeyType::Integer, F = KeyType::Flag;

const SetupKey kKeys[] = {
    {"AppName", T, "", false},
    {"AppVersion", T, "", false},
    {"CompanyName", T, "", false},
    {"WebSite", T, "", false},
    {"SupportLink", T, "", false},
    {"BuildDate", T, "", false},
    {"x64", F, "0", false},
    {"Uninstall", F, "0", false},
    {"InstallationPath", T, "", true},
    {"DialogWelcome", F, "0", false},
    {"DialogLicense", F, "0", false},
    {"DialogReadme", F, "0", false},
    {"DialogUserInfo", F, "0", false},
    {"DialogDestinationFolder", F, "0", false},
    {"DialogProgramGroup", F, "0", false},
    {"DialogReady", F, "0", false},
    {"DialogFinish", F, "0", false},
    {"UpgradeMode", I, "0", false},
    {"PromptUninstall", F, "1", false},
    {"DisableUpdate", F, "1", false},
    {"SilentInstall", F, "0", false},
    {"QuietIgnore", F, "0", false},
    {"UserMenu", I, "1", false},
    {"ProgramGroup", T, "", true},
    {"DefaultLanguage", T, "English", false},
    {"AutoDetectLanguage", F, "0", false},
    {"AcceptAgreement", F, "0", false},
    {"InfoUserName", F, "0", false},
    {"InfoCompany", F, "0", false},
    {"InfoCustom", F, "0", false},
    {"InfoUserNameReq", F, "0", false},
    {"InfoCompanyReq", F, "0", false},
    {"InfoCustomReq", F, "0", false},
    {"InfoCustomName", T, "", true},
    {"SelectFolderMode", I, "0", false},
    {"FilesSize", I, "0", false},
    {"FilesCount", I, "0", false},
    {"Admin", F, "0", false},
    {"Win9x", F, "1", false},
    {"WinNT", F, "1", false},
    {"Win2000", F, "1", false},
    {"WinXP", F, "1", false},
    {"WinSrv2003", F, "1", false},
    {"WinVista", F, "1", false},
    {"Win7", F, "1", false},
    {"Win8", F, "1", false},
    {"WinUnknow", F, "1", false},
    {"Internet", F, "0", false},
    // Where the internet check connects; a package for a closed network
    // names a server of its own.
    {"InternetCheckURL", T, "https://www.microsoft.com/", false},
    {"CloseApp", F, "0", false},
    {"CloseAppFile", T, "", true},
    {"CloseAppText", T, "", true},
    {"dotNET", F, "0", false},
    {"IE", F, "0", false},
    {"AR", F, "0", false},
    {"Java", F, "0", false},
    {"SQL", F, "0", false},
    {"SQLE", F, "0", false},
    {"dotNETVersion", I, "0", false},
    {"SQLVersion", I, "0", false},
    {"SQLEVersion", I, "0", false},
    {"IEVersion", T, "3.0", false},
    {"ARVersion", T, "5.0", false},
    {"JavaVersion", T, "1.2", false},
    {"LinkDN", T, "", true},
    {"LinkIE", T, "", true},
    {"LinkAR", T, "", true},
    {"LinkJR", T, "", true},
    {"LinkSQL", T, "", true},
    {"LinkSQLE", T, "", true},
    {"MainExecutable", T, "", true},
    {"ShowAddRemove", F, "0", false},
    {"VisitUninstallPage", F, "0", false},
    {"UninstallURL", T, "", true},
    {"UninstallForce", F, "0", false},
    {"UninstallRestart", F, "0", false},
    {"SilentUninstall", F, "0", false},
    {"Updater", F, "0", false},
    {"UpdateURL", T, "", true},
    {"RestartComputer", F, "0", false},
    {"LaunchFile", F, "0", false},
    {"ViewReadme", F, "0", false},
    {"CustomAction", F, "0", false},
    {"LaunchFileChecked", F, "0", false},
    {"ViewReadmeChecked", F, "0", false},
    {"CustomActionChecked", F, "0", false},
    {"CustomActionName", T, "", true},
    {"LaunchFileName", T, "", true},
    {"ViewReadmeFile", T, "", true},
    {"CustomActionCommand", T, "", true},
};

const SetupKey& Require(const std::string& name, KeyType type) {
    const SetupKey* k = FindSetupKey(name);
    if (!k) throw ProgramError("[Setup] " + name + " is not a known key");
    if (k->type != type)
        throw ProgramError("[Setup] " + name + " is read with another type than its own");
    return *k;
}

}  // namespace

const SetupKey* FindSetupKey(const std::string& name) {
    for (const SetupKey& k : kKeys)
        if (EqualsNoCase(k.name, name)) return &k;
    return nullptr;
}

const SetupKey* SetupKeyTable(size_t* count) {
    *count = sizeof kKeys / sizeof kKeys[0];
    return kKeys;
}

std::string ReadSetupText(const IniFile& ini, const std::string& key) {
    return ini.ReadText("Setup", key, Require(key, KeyType::Text).def);
}

int32_t ReadSetupInteger(const IniFile& ini, const std::string& key) {
    int32_t def = 0;
    IniFile::ParseInteger(Require(key, KeyType::Integer).def, &def);
    return ini.ReadInteger("Setup", key, def);
}

bool ReadSetupFlag(const IniFile& ini, const std::string& key) {
    return ini.ReadFlag("Setup", key, Require(key, KeyType::Flag).def[0] == '1');
}

}  // namespace sk
