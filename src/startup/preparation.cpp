#include "startup/preparation.h"

#include "script/languages.h"
#include "startup/command_line.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "startup/unpacking.h"

namespace sk {

void PrepareShortcutChoices(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    const IniFile& ini = ctx.state.setupIni;
    for (const std::string& key : ini.Keys("Shortcuts")) {
        std::string line = ini.ReadText("Shortcuts", key);
        // Letter case counts here: <Desktop> and <CommonDesktop> both end so.
        if (line.find("Desktop>") != std::string::npos) {
            w.SetVisible("CheckBox3", true);
            w.SetChecked("CheckBox3", true);
        }
        if (line.find("<QuickLaunch>") != std::string::npos) {
            w.SetVisible("CheckBox4", true);
            w.SetChecked("CheckBox4", true);
        }
    }
    if (ini.HasSection("Extensions")) {
        std::string ext = ini.ReadText("Extensions", "0");
        ext = "." + ext.substr(0, ext.find("*?"));
        std::string caption = LanguageText(ctx, "ShortcutsFolder", 6);
        try {
            caption = FormatMessageText(caption, ext);
        } catch (const FormatError&) {
            caption += " " + ext;
        }
        w.SetText("CheckBox5", caption);
        w.SetVisible("CheckBox5", true);
        w.SetChecked("CheckBox5", true);
    }
}

void PrepareStartup(SetupContext& ctx) {
    SetupState& s = ctx.state;
    std::string text;
    s.setupIni = ReadWholeFile(ctx.platform.files, s.workDir + "\\qssetup.ini", &text) ? IniFile::Parse(text)
                                                                                      : IniFile();
    s.productTitle = GetVariableValue(ctx, "<AppName>") + " " + GetVariableValue(ctx, "<AppVersion>");
    s.is64BitSetup = ReadSetupFlag(s.setupIni, "x64");
    s.uninstallEnabled = ReadSetupFlag(s.setupIni, "Uninstall");
    // The user fields get the registered owner and organisation here once
    // the system information is in place.
    ctx.platform.window.SetText("ECustomInfo", "");
    LoadLanguages(ctx);
    // The requirement checks (unless /N) come here with the system checks.
    WindowModel& w = ctx.platform.window;
    w.SetText("Edit1", ExpandVariables(ctx, ReadSetupText(s.setupIni, "InstallationPath")));
    if (int p = FindSwitch(ctx, "/P")) w.SetText("Edit1", ExpandVariables(ctx, ParameterAfter(ctx, p)));
    // Then the page flags, the program-group list, an earlier installation
    // (for now: none, as with UpgradeMode 1), the shortcut and file-type
    // choices; the group list holds only the script's default group.
    w.SetText("ComboBox1", ExpandVariables(ctx, ReadSetupText(s.setupIni, "ProgramGroup")));
    PrepareShortcutChoices(ctx);
    RunSilentInstallationStep(ctx);
}

}  // namespace sk
