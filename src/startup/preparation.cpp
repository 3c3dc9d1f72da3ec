#include "startup/preparation.h"

#include "engine/payload_files.h"
#include "script/languages.h"
#include "startup/unpacking.h"
#include "startup/command_line.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "startup/earlier_installation.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"
#include "systeminfo/requirements.h"
#include "systeminfo/system_info.h"
#include "platform/system_info_platform.h"
#include "setup/script_file.h"

namespace sk {

void PrepareShortcutChoices(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    const IniFile& ini = ctx.state.setupIni;
    for (const std::string& key : ini.Keys("Shortcuts")) {
        std::string line = ini.ReadText("Shortcuts", key);
        // Letter case counts here: <Desktop> and <CommonDesktop> both end so.
        if (line.find("Desktop>") != std::string::npos) {
            w.SetVisible(ctl::CheckBox3, true);
            w.SetChecked(ctl::CheckBox3, true);
        }
        if (line.find("<QuickLaunch>") != std::string::npos) {
            w.SetVisible(ctl::CheckBox4, true);
            w.SetChecked(ctl::CheckBox4, true);
        }
    }
    if (ini.HasSection("Extensions")) {
        w.SetText(ctl::CheckBox5, FileTypeCaption(ctx));
        w.SetVisible(ctl::CheckBox5, true);
        w.SetChecked(ctl::CheckBox5, true);
    }
}

void PrepareStartup(SetupContext& ctx, const StartupWizardSteps& wizard) {
    SetupState& s = ctx.state;
    // Read in blocks, its [Files] lines left in the file: start-up does not
    // return before the silent installation ends, and they grow with the files.
    if (!ReadSetupScript(ctx.platform.files, ctx.platform.system,
                         s.workDir + "\\" + kSetupScriptName, &s.setupIni))
        ReportDamagedPackage(ctx, kSetupDataStage);
    // The builder always writes [Setup] FilesCount: a script without [Setup]
    // is not one (random bytes read as an INI text), as good as missing.
    if (!s.setupIni.HasSection("Setup")) ReportDamagedPackage(ctx, kSetupDataStage);
    // A count the lines cannot meet would read cabinets that are not there,
    // or leave lines without their files.
    if (!FilesCountMeetsLines(s.setupIni)) ReportDamagedPackage(ctx, kSetupDataStage);
    s.productTitle =
        GetVariableValue(ctx, "<AppName>") + " " + GetVariableValue(ctx, "<AppVersion>");
    s.log.Line("Package: ", s.productTitle);
    s.is64BitSetup = ReadSetupFlag(s.setupIni, key::x64);
    s.uninstallEnabled = ReadSetupFlag(s.setupIni, key::Uninstall);
    WindowModel& w = ctx.platform.window;
    w.SetText(ctl::EUser, GetRegisteredInfo(ctx.platform.sysinfo, "user", s.is64BitSetup));
    w.SetText(ctl::ECompany, GetRegisteredInfo(ctx.platform.sysinfo, "company", s.is64BitSetup));
    w.SetText(ctl::ECustomInfo, "");
    LoadLanguages(ctx);
    // Before the installation folder is set: <InstallDir> is empty here.
    if (FindSwitch(ctx, "/N") == 0)
        CheckRequirements(ctx);
    else
        s.log.Line("Requirements: not checked (/N)");
    w.SetText(ctl::Edit1, ExpandVariables(ctx, ReadSetupText(s.setupIni, key::InstallationPath)));
    if (int p = FindSwitch(ctx, "/P"))
        w.SetText(ctl::Edit1, ExpandVariables(ctx, ParameterAfter(ctx, p)));
    wizard.fillPageFlags(ctx);
    wizard.fillProgramGroupList(ctx);
    CheckEarlierInstallation(ctx);
    PrepareShortcutChoices(ctx);
    RunSilentInstallationStep(ctx);
}

}  // namespace sk
