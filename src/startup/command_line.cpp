#include "startup/command_line.h"

#include "base/win_path.h"
#include "completion/finish_actions.h"
#include "engine/installation.h"
#include "base/ini_file.h"
#include "platform/system.h"
#include "platform/window_model.h"
#include "script/setup_keys.h"
#include "setup/exits.h"
#include "setup/work_folder.h"

namespace sk {
namespace {

// The parameters as one text, each with blanks in quotation marks.
std::string CommandLineText(const SetupContext& ctx) {
    std::string text;
    for (const std::string& a : ctx.arguments) {
        if (!text.empty()) text += ' ';
        text += a.find(' ') == std::string::npos && !a.empty() ? a : "\"" + a + "\"";
    }
    return text;
}

// The log's path for /LOG: the temporary folder and the program's file
// name with ".log" for its extension.
}  // namespace

int FindSwitch(const SetupContext& ctx, const std::string& name) {
    for (size_t i = 0; i < ctx.arguments.size(); ++i)
        if (EqualsNoCase(ctx.arguments[i], name)) return static_cast<int>(i) + 1;
    return 0;
}

std::string ParameterAfter(const SetupContext& ctx, int pos) {
    return pos >= 1 && static_cast<size_t>(pos) < ctx.arguments.size() ? ctx.arguments[pos]
                                                                       : std::string();
}

std::string CommandLineHelp() {
    return "Setup [/S] [/Q] [/N] [/P folder] [/LOG[=file]] [/REMOVEEARLIER] [/RESTART]\r\n"
           "\r\n"
           "/S\tinstall without the wizard\r\n"
           "/Q\tshow no message box: each gets the answer that changes nothing "
           "(No, Cancel, Abort; OK)\r\n"
           "/N\tskip the requirement checks\r\n"
           "/P folder\tinstall into this folder\r\n"
           "/LOG\twrite a log to the temporary folder, named after this file\r\n"
           "/LOG=file\twrite the log to this file\r\n"
           "/REMOVEEARLIER\twith /Q: remove an earlier installation first\r\n"
           "/RESTART\twith /Q: restart Windows when the package asks for it\r\n"
           "/?\tthis list\r\n"
           "\r\n"
           "Exit codes:\r\n"
           "0\tinstalled without errors\r\n"
           "1\taborted by a failure\r\n"
           "2\tcancelled\r\n"
           "3\tinstalled, but items were skipped\r\n"
           "4\ta requirement not met, or a prerequisite missing\r\n"
           "5\tno earlier installation to update, or the earlier one not removed\r\n"
           "6\tthe setup file is damaged\r\n"
           "7\tthis list shown, nothing installed\r\n"
           "8\tended by a fault (a crash)\r\n"
           "1641\t(with /Q) installed, Windows is restarting\r\n"
           "3010\t(with /Q) installed, Windows must restart";
}

void ReadUnattendedSwitches(SetupContext& ctx) {
    Unattended& u = ctx.state.unattended;
    u.quiet = FindSwitch(ctx, "/Q") != 0;
    u.removeEarlier = FindSwitch(ctx, "/REMOVEEARLIER") != 0;
    u.restart = FindSwitch(ctx, "/RESTART") != 0;
    FileSystem& fs = ctx.platform.files;
    std::string logPath;
    for (const std::string& a : ctx.arguments) {
        if (EqualsNoCase(a, "/LOG")) {
            logPath = DefaultLogPath(fs, "Setup");
            break;
        }
        if (a.size() > 5 && EqualsNoCase(a.substr(0, 5), "/LOG=")) {
            logPath = a.substr(5);
            break;
        }
    }
    RunLog& log = ctx.state.log;
    u.namesCauses = u.quiet || !logPath.empty();
    if (!logPath.empty() && log.Open(fs, ctx.platform.system, logPath, "Setup")) {
        log.Line("Program: ", fs.ProgramPath());
        log.Line("Command line: ", CommandLineText(ctx));
    }
    if (FindSwitch(ctx, "/?") == 0) return;
    if (FindSwitch(ctx, "/S") == 0) {
        AskUser(ctx, InformationBox(CommandLineHelp(), "Setup"));
    }
    EndProcess(kExitHelp);
}

bool IsSilentInstallation(const SetupContext& ctx) {
    return ReadSetupFlag(ctx.state.setupIni, key::SilentInstall) || FindSwitch(ctx, "/S") != 0;
}

void RunSilentInstallationStep(SetupContext& ctx) {
    if (!IsSilentInstallation(ctx)) return;
    RunInstallation(ctx);
    ExitCode code = CompletedExitCode(ctx);
    Unattended& u = ctx.state.unattended;
    // A silent run never restarts (no finish action runs); under /Q the
    // exit code tells that the package wants one, and /RESTART makes it.
    if (u.quiet && ReadSetupFlag(ctx.state.setupIni, key::RestartComputer)) {
        if (u.restart) {
            ctx.state.log.Line("Restarting Windows (/RESTART)");
            RestartWindows(ctx);
            if (code == kExitSuccess) code = kExitRestartStarted;
        } else {
            u.restartNeeded = true;
            if (code == kExitSuccess) code = kExitRestartNeeded;
        }
    }
    ctx.state.languageIni = IniFile();
    ctx.state.setupIni = IniFile();
    RemoveWorkFolder(ctx);
    EndProcess(code);
}

}  // namespace sk
