#include "startup/preparation.h"

#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "startup/unpacking.h"

namespace sk {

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
    // Next in this order: the requirement checks unless /N, the installation
    // folder, the page flags, the program-group list, an earlier
    // installation, the shortcut and file-type choices, silent mode.
}

}  // namespace sk
