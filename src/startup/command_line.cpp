#include "startup/command_line.h"

#include "engine/installation.h"
#include "base/ini_file.h"
#include "script/setup_keys.h"
#include "setup/work_folder.h"

namespace sk {

int FindSwitch(const SetupContext& ctx, const std::string& name) {
    for (size_t i = 0; i < ctx.arguments.size(); ++i)
        if (EqualsNoCase(ctx.arguments[i], name)) return static_cast<int>(i) + 1;
    return 0;
}

std::string ParameterAfter(const SetupContext& ctx, int pos) {
    return pos >= 1 && static_cast<size_t>(pos) < ctx.arguments.size() ? ctx.arguments[pos]
                                                                       : std::string();
}

bool IsSilentInstallation(const SetupContext& ctx) {
    return ReadSetupFlag(ctx.state.setupIni, key::SilentInstall) || FindSwitch(ctx, "/S") != 0;
}

void RunSilentInstallationStep(SetupContext& ctx) {
    if (!IsSilentInstallation(ctx)) return;
    RunInstallation(ctx);
    ctx.state.languageIni = IniFile();
    ctx.state.setupIni = IniFile();
    RemoveWorkFolder(ctx);
    EndProcess(CompletedExitCode(ctx));
}

}  // namespace sk
