#include "startup/earlier_installation.h"

#include "base/win_path.h"
#include "completion/launching.h"
#include "engine/installation.h"
#include "base/ini_file.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "startup/unpacking.h"
#include "systeminfo/system_info.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"
#include "platform/system_queries.h"
#include "platform/system_info_platform.h"
#include <memory>

namespace sk {
namespace {

MsgAnswer ShowStartupBox(SetupContext& ctx, int index, MsgButtons buttons,
                         MsgAnswer quietAnswer = kByButtons) {
    return ShowSetupBox(ctx, LanguageMessage(ctx, index, GetVariableValue(ctx, "<AppName>")),
                        buttons, quietAnswer);
}

// The earlier log's program group, relative to the Programs menu the script
// uses; empty when there is none to fix.
void FixProgramGroup(SetupContext& ctx, const std::string& folder) {
    std::string text;
    if (!ctx.platform.files.FileExists(folder + "\\Uninstall.ini") ||
        !ReadTextFile(ctx.platform.files, ctx.platform.system, folder + "\\Uninstall.ini", &text))
        return;
    const IniFile log = IniFile::Parse(text);
    if (!log.HasKey("General", "ProgramGroupDir")) return;
    std::string group = log.ReadText("General", "ProgramGroupDir");
    const std::string base =
        GetVariableValue(ctx, ReadSetupInteger(ctx.state.setupIni, key::UserMenu) == 1
                                  ? "<CommonProgramsMenu>"
                                  : "<ProgramsMenu>") +
        "\\";
    size_t at = FindNoCase(group, base);
    if (at != std::string::npos) group.erase(at, base.size());
    if (group.size() <= 2 || group[1] == ':') return;
    WindowModel& w = ctx.platform.window;
    w.SetItems(ctl::ComboBox1, {group});
    w.SetSelected(ctl::ComboBox1, 0);
    w.SetText(ctl::ComboBox1, group);
    w.SetEnabled(ctl::ComboBox1, false);
    w.SetEnabled(ctl::CheckBox2, false);
}

// The registered uninstaller of <AppName> as a plain path (the quotation
// marks of a quoted value taken off); empty when nothing is registered.
std::string RegisteredUninstaller(SetupContext& ctx) {
    const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                            GetVariableValue(ctx, "<AppName>");
    SystemInfoPlatform& sys = ctx.platform.sysinfo;
    std::string s;
    try {
        if (!sys.LocalMachineKeyExists(key, ctx.state.is64BitSetup)) return s;
        std::unique_ptr<RegistryReadKey> k = sys.OpenLocalMachineKey(key, ctx.state.is64BitSetup);
        if (k) s = k->ReadText("UninstallString").value_or(std::string());
    } catch (const Error&) {
        return std::string();
    }
    // The run writes a path with blanks in quotation marks.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

void CheckEarlierInstallation(SetupContext& ctx) {
    SetupState& st = ctx.state;
    WindowModel& w = ctx.platform.window;
    bool uninstallerRan = false;
    for (;;) {
        if (ReadSetupInteger(st.setupIni, key::UpgradeMode) != 0) return;
        const std::string s = RegisteredUninstaller(ctx);
        if (s.empty() || !ctx.platform.files.FileExists(s)) {
            st.log.Line("Earlier installation: none");
            if (!ReadSetupFlag(st.setupIni, key::DisableUpdate)) return;
            ShowStartupBox(ctx, 25, MsgButtons::Ok);
            AbortSetup(ctx, kExitEarlierInstallation);
        }
        st.log.Line("Earlier installation: ", s);
        if (!ReadSetupFlag(st.setupIni, key::PromptUninstall)) {
            st.log.Line("Updating the earlier installation in place");
            const std::string folder = FolderOf(s);
            w.SetText(ctl::Edit1, folder);
            w.SetEnabled(ctl::Edit1, false);
            w.SetEnabled(ctl::Button4, false);
            FixProgramGroup(ctx, folder);
            return;
        }
        // Under /Q nothing is removed unless /REMOVEEARLIER asks for it; the
        // uninstaller then runs silently too, and once only: an installation
        // it left in place ends the setup rather than asking for ever.
        const Unattended& u = st.unattended;
        const bool remove = u.removeEarlier && !uninstallerRan;
        if (ShowStartupBox(ctx, 11, MsgButtons::YesNo, remove ? MsgAnswer::Yes : MsgAnswer::No) !=
            MsgAnswer::Yes)
            AbortSetup(ctx, kExitEarlierInstallation);
        uninstallerRan = true;
        st.log.Line("Running the earlier uninstaller: ", s);
        RunAndWait(ctx, s, u.quiet ? "/S" : std::string(), 1);
        // The uninstaller may hand over to a second stage of that name.
        while (IsProcessRunning(ctx.platform.sysinfo, "QSUninstall.exe")) {
            ctx.platform.system.Sleep(500);
            w.ProcessMessages();
        }
        ctx.platform.system.Sleep(300);
        w.ProcessMessages();
    }
}

}  // namespace sk
