#include "completion/launching.h"

#include "base/win_path.h"
#include "setup/exits.h"
#include "script/languages.h"
#include "platform/system.h"
#include "platform/window_model.h"
#include "platform/system_info_platform.h"

namespace sk {
namespace {

constexpr int kShowNormal = 1;

bool IsExistingFile(SetupContext& ctx, const std::string& path) {
    return !path.empty() && ctx.platform.files.FileExists(path);
}

}  // namespace

// The target of a command text ends at its first blank followed by a slash;
// the parameters start at that slash.
void SplitCommandText(const std::string& command, std::string* target, std::string* parameters) {
    size_t cut = command.find(" /");
    if (cut == std::string::npos) {
        *target = command;
        parameters->clear();
    } else {
        *target = command.substr(0, cut);
        *parameters = command.substr(cut + 1);
    }
}

bool LaunchCommand(SetupContext& ctx, const std::string& command, bool runAndWait,
                   bool remindRestart) {
    std::string target, parameters;
    SplitCommandText(command, &target, &parameters);
    const bool exists = IsExistingFile(ctx, target);
    if (runAndWait && exists) {
        RunAndWait(ctx, target, parameters, kShowNormal);
        return true;
    }
    if (remindRestart) ShowSetupBox(ctx, LanguageMessage(ctx, 28, std::string()), MsgButtons::Ok);
    if (exists) {
        const std::string folder = FolderOf(target, DriveRoot::Keep);
        const std::string file = NameOf(target);
        ctx.platform.launcher.ShellOpen(file, parameters, folder, kShowNormal);
    } else {
        ctx.platform.launcher.ShellOpen(target, std::string(), std::string(), kShowNormal);
    }
    return false;
}

bool RunAndWait(SetupContext& ctx, const std::string& program, const std::string& parameters,
                int showMode) {
    // No cut at 255 characters: a shortened command line would run another
    // command than the one asked for.
    const std::string commandLine = "\"" + program + "\" " + parameters;
    size_t slash = program.find_last_of('\\');
    const std::string folder =
        slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    return ctx.platform.launcher.RunAndWait(commandLine, folder, showMode);
}

}  // namespace sk
