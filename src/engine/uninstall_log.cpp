/*
 * Builds the uninstall log as an INI document in memory, writes it out at the end of the run and
 * registers the product with Windows. The order of calls matters. OpenUninstallLog replaces the
 * document, so it comes before any record. WriteUninstallLogHeader comes before
 * RegisterAddRemoveEntry, which reads the main executable back from the log. CloseUninstallLog
 * comes last: it saves the records made so far and stores the log's digest in the Add/Remove key,
 * which must exist by then.
 */
#include "engine/uninstall_log.h"

#include "base/sha256.h"
#include "base/text_encoding.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "setup/exits.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"
#include "platform/system_queries.h"

namespace sk {
namespace {

constexpr const char kAddRemoveKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Read from the edit box at each call, so every path built here follows the box's current text.
std::string InstallDir(const SetupContext& ctx) { return ctx.platform.window.Text(ctl::Edit1); }

// Out of line, so that each use costs a call and not a string built in place.
std::string SetupValue(SetupContext& ctx, const char* key, bool expand) {
    std::string v = ReadSetupText(ctx.state.setupIni, key);
    return expand ? ExpandVariables(ctx, v) : v;
}

// The order of these values is the order of the written array in WriteUninstallLogHeader, which is
// indexed by them; change both together.
enum class When { Always, MainExecutable, Uninstall, Updater };
struct GeneralKey {
    const char* name;
    When when;
};
// A row's position is its case number in GeneralData, and the last row is served by the default
// there. Inserting or moving a row means renumbering the cases.
const GeneralKey kGeneralKeys[] = {
    {"AppName", When::Always},
    {"AppVersion", When::Always},
    {"Admin", When::Always},
    {"x64", When::Always},
    {"MainExecutable", When::MainExecutable},
    {"InstallDir", When::Always},
    {"ProgramGroupDir", When::Always},
    {"UninstallURL", When::Uninstall},
    {"UninstallForce", When::Uninstall},
    {"UninstallRestart", When::Uninstall},
    {"SilentMode", When::Uninstall},
    {"UpdateURL", When::Updater},
};
constexpr int kGeneralKeyCount = sizeof kGeneralKeys / sizeof kGeneralKeys[0];

std::string Flag(SetupContext& ctx, const char* key) {
    return ReadSetupFlag(ctx.state.setupIni, key) ? "1" : "0";
}

// The value of kGeneralKeys[i].
std::string GeneralData(SetupContext& ctx, int i) {
    switch (i) {
        case 0:
            return GetVariableValue(ctx, "<AppName>");
        case 1:
            return GetVariableValue(ctx, "<AppVersion>");
        case 2:
            return Flag(ctx, key::Admin);
        case 3:
            return ctx.state.is64BitSetup ? "1" : "0";
        case 4:
            return SetupValue(ctx, key::MainExecutable, true);
        case 5:
            return InstallDir(ctx);
        case 6:
            return GetVariableValue(ctx, "<ProgramGroup>");
        case 7:
            // With the page visit switched off the value is empty, but the key is still written.
            return ReadSetupFlag(ctx.state.setupIni, key::VisitUninstallPage)
                       ? SetupValue(ctx, key::UninstallURL, true)
                       : std::string();
        case 8:
            return Flag(ctx, key::UninstallForce);
        case 9:
            return Flag(ctx, key::UninstallRestart);
        case 10:
            return Flag(ctx, key::SilentUninstall);
        default:
            return SetupValue(ctx, key::UpdateURL, true);
    }
}

struct AddRemoveValue {
    const char* name;
    RegType type;
};
// Rows pair by position with the cases of AddRemoveData. The data is passed on as raw bytes, so a
// Dword row needs DwordBytes there and an Sz row needs text.
const AddRemoveValue kAddRemoveValues[] = {
    {"DisplayName", RegType::Sz},      {"DisplayVersion", RegType::Sz},
    {"DisplayIcon", RegType::Sz},      {"InstallLocation", RegType::Sz},
    {"EstimatedSize", RegType::Dword}, {"InstallDate", RegType::Sz},
    {"HelpLink", RegType::Sz},         {"Publisher", RegType::Sz},
    {"UninstallString", RegType::Sz},  {"URLInfoAbout", RegType::Sz},
    {"NoModify", RegType::Dword},      {"NoRepair", RegType::Dword},
    {"NoRemove", RegType::Dword},
};
constexpr int kAddRemoveValueCount = sizeof kAddRemoveValues / sizeof kAddRemoveValues[0];
constexpr int kDisplayIcon = 2;  // written only when there is a main executable

// The data of kAddRemoveValues[i].
std::string AddRemoveData(SetupContext& ctx, int i) {
    switch (i) {
        case 0:
            return ctx.state.productTitle;
        case 1:
            return GetVariableValue(ctx, "<AppVersion>");
        case 2:
            // Taken from the log and not from the setup script, so it is the expanded path that
            // the header stored.
            return ctx.state.run.uninstallLog.Get("General", "MainExecutable");
        case 3:
            return InstallDir(ctx);
        case 4:
            // Windows expects EstimatedSize in kilobytes; the division drops the remainder, so
            // 2000 bytes give 1.
            return DwordBytes(
                static_cast<uint32_t>(ReadSetupInteger(ctx.state.setupIni, key::FilesSize) / 1024));
        case 5: {
            int y = 0, m = 0, d = 0;
            ctx.platform.system.LocalDate(&y, &m, &d);
            char date[9] = {};
            // Packs the date into one number of the form YYYYMMDD. Month 3 and day 7 add 307,
            // which the loop below, filling from the right, turns into the last four digits 0307.
            // The ninth character stays zero and ends the string.
            int v = y * 10000 + m * 100 + d;
            for (int k = 7; k >= 0; --k, v /= 10) date[k] = static_cast<char>('0' + v % 10);
            return date;
        }
        case 6:
            return SetupValue(ctx, key::SupportLink, true);
        case 7:
            return SetupValue(ctx, key::CompanyName, false);
        case 8: {
            std::string path = ExpandVariables(ctx, "<InstallDir>\\Uninstall.exe");
            // Unquoted, a path with blanks lets Windows try C:\Program.exe first.
            return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
        }
        case 9:
            return SetupValue(ctx, key::WebSite, true);
        case 10:
        // NoModify and NoRepair are 1 and NoRemove is 0, so Windows offers removal only.
        case 11:
            return DwordBytes(1);
        default:
            return DwordBytes(0);
    }
}

}  // namespace

// Prefers the ANSI form; when ToAnsi declines, the text stays UTF-8 and the byte order mark lets a
// reader tell the two apart.
std::string UninstallLogBytes(SystemQueries& system, const std::string& text) {
    std::string ansi;
    if (system.ToAnsi(text, &ansi)) return ansi;
    return kUtf8Bom + text;
}

std::string UninstallLogWorkPath(const SetupContext& ctx) {
    return ctx.state.workDir + "\\qsuninstall.ini";
}

void OpenUninstallLog(SetupContext& ctx) {
    FileSystem& fs = ctx.platform.files;
    RunState& run = ctx.state.run;
    run.uninstallLog = IniDocument();
    const std::string work = UninstallLogWorkPath(ctx);
    const std::string earlier = InstallDir(ctx) + "\\Uninstall.ini";
    std::string text;
    // An earlier log is continued only when the folder box is disabled, so that the folder cannot
    // be changed to another one. It is read from a copy in the work folder, the same path
    // CloseUninstallLog later overwrites. If any step fails, the run starts with an empty log.
    if (!ctx.platform.window.Enabled(ctl::Edit1) && fs.FileExists(earlier) &&
        fs.CopyFileReplacing(earlier, work) && ReadTextFile(fs, ctx.platform.system, work, &text)) {
        run.uninstallLog = IniDocument::Parse(text);
        // The number of keys serves as the next free number, which relies on entries being
        // numbered from 0 without gaps: 0, 1 and 2 give 3.
        auto count = [&](const char* section) {
            return static_cast<int32_t>(run.uninstallLog.Keys(section).size());
        };
        run.folderCount = count("Folders");
        run.fileCount = count("Files");
        run.registryKeyCount = count("RegistryKeys");
        run.registryValueCount = count("RegistryValues");
        run.iniValueCount = count("INIValues");
    }
    run.logOpen = true;
}

void WriteUninstallLogHeader(SetupContext& ctx) {
    IniDocument& log = ctx.state.run.uninstallLog;
    const std::string messages = "Messages", updater = "Updater", general = "General";
    // Set after an earlier log was loaded, so the texts are those of this run's language. The
    // updater texts are written even when the updater is off; only UpdateURL depends on that flag.
    for (int i = 0; i <= 6; ++i)
        log.Set(messages, std::to_string(i),
                ExpandVariables(ctx, LanguageText(ctx, "Uninstall", i)));
    for (int i = 0; i <= 8; ++i)
        log.Set(updater, std::to_string(i), ExpandVariables(ctx, LanguageText(ctx, updater, i)));

    const IniFile& ini = ctx.state.setupIni;
    // Indexed by When: Always, MainExecutable, Uninstall, Updater.
    const bool written[] = {true, !ReadSetupText(ini, key::MainExecutable).empty(),
                            ctx.state.uninstallEnabled, ReadSetupFlag(ini, key::Updater)};
    for (int i = 0; i < kGeneralKeyCount; ++i)
        if (written[static_cast<int>(kGeneralKeys[i].when)])
            log.Set(general, kGeneralKeys[i].name, GeneralData(ctx, i));
}

// The counter must be the one that belongs to the section: its value becomes the key and it then
// moves on, so 3 writes key "3" and leaves 4. Another section's counter could overwrite entries or
// leave gaps.
void AddLogRecord(SetupContext& ctx, const std::string& section, int32_t& counter,
                  const std::string& value) {
    ctx.state.run.uninstallLog.Set(section, std::to_string(counter), value);
    ++counter;
}

// Meant for a record that a continued log may already hold; values are compared exactly, including
// case. The new key is the number of keys present, and the section's run counter is not advanced.
// A later AddLogRecord to the same section would therefore reuse that number, so this call belongs
// after the last of those.
void AddLogRecordOnce(SetupContext& ctx, const std::string& section, const std::string& value) {
    IniDocument& log = ctx.state.run.uninstallLog;
    std::vector<std::string> keys = log.Keys(section);
    for (const std::string& k : keys)
        if (log.Get(section, k) == value) return;
    log.Set(section, std::to_string(keys.size()), value);
}

void CloseUninstallLog(SetupContext& ctx) {
    FileSystem& fs = ctx.platform.files;
    RunState& run = ctx.state.run;
    const std::string work = UninstallLogWorkPath(ctx);
    // The work folder is the setup's own: a failed write is not expected and
    // has no handling of its own; the copy below then fails as well.
    const std::string text = UninstallLogBytes(ctx.platform.system, run.uninstallLog.Text());
    try {
        auto out = fs.Create(work);
        out->Write(text.data(), text.size());
        // Closed inside the try, so that an error on closing is caught too and the file is
        // complete before it is copied.
        out->Close();
    } catch (const FileError&) {
    }
    run.logOpen = false;
    // Without uninstalling, the log stays in the work folder and no digest is stored.
    if (!ctx.state.uninstallEnabled) return;
    const std::string log = InstallDir(ctx) + "\\Uninstall.ini";
    const bool copied = fs.CopyFileReplacing(work, log);
    ctx.state.log.Line(copied ? "Uninstall log written: " : "Uninstall log failed: ", log);
    // A digest stored now would not match whatever log lies in the install folder.
    if (!copied) return;
    // The log lies where users may write; its digest lies where only
    // administrators do, so that the uninstaller can tell whether the log
    // is still the one this run left. An update in place writes it anew.
    if (auto key = ctx.platform.registry.OpenKey(RegRoot::LocalMachine,
                                                 kAddRemoveKey + GetVariableValue(ctx, "<AppName>"),
                                                 ctx.state.is64BitSetup))
        key->SetValue(kLogDigestValue, RegType::Sz, Sha256Hex(text));
}

void RegisterAddRemoveEntry(SetupContext& ctx) {
    const std::string keyPath = kAddRemoveKey + GetVariableValue(ctx, "<AppName>");
    bool ok = false;
    if (auto key = ctx.platform.registry.CreateKey(RegRoot::LocalMachine, keyPath,
                                                   ctx.state.is64BitSetup, nullptr)) {
        ok = true;
        // Stops at the first value that fails; those already written stay in the key.
        for (int i = 0; ok && i < kAddRemoveValueCount; ++i) {
            std::string data = AddRemoveData(ctx, i);
            if (i == kDisplayIcon && data.empty()) continue;
            ok = key->SetValue(kAddRemoveValues[i].name, kAddRemoveValues[i].type, data);
        }
    }
    const std::string fullPath = "HKEY_LOCAL_MACHINE\\" + keyPath;
    ctx.state.log.Line(ok ? "Add/Remove entry written: " : "Add/Remove entry failed: ", fullPath);
    if (ok) {
        // An update in place continues a log that already names this key, and a plain append would
        // list it twice.
        AddLogRecordOnce(ctx, "RegistryKeys", fullPath);
        return;
    }
    // The failure is shown and flagged, but the installation is not ended here.
    AskUser(ctx, Owned(ErrorBox(LanguageMessage(ctx, 15, fullPath), "Setup")));
    ctx.state.run.installErrors = true;
}

}  // namespace sk
