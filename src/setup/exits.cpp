#include "setup/exits.h"

#include "setup/work_folder.h"
#include "platform/window_model.h"

namespace sk {

void AbortSetup(SetupContext&, ExitCode code) {
    EndProcess(code, kReleaseObjects | kRemoveWorkFolder);
}

ExitCode CompletedExitCode(const SetupContext& ctx) {
    return ctx.state.run.installErrors ? kExitCompletedWithErrors : kExitSuccess;
}

void ReportDamagedPackage(SetupContext& ctx, int code) {
    // The stage codes are single digits.
    std::string text = "The setup file is corrupt.\r\n\r\nCode: ";
    text += static_cast<char>('0' + code % 10);
    AskUser(ctx, ErrorBox(text, "Error"));
    EndProcess(kExitDamagedPackage, kRemoveWorkFolder);
}

void FinishExit(SetupContext& ctx, const ProcessExit& exit) {
    if (exit.cleanup & kReleaseObjects) {
        ctx.state.setupIni = IniFile();
        ctx.state.languageIni = IniFile();
        ctx.state.run.uninstallLog = IniDocument();
        ctx.state.run.logOpen = false;
    }
    if (exit.cleanup & kRemoveWorkFolder) RemoveWorkFolder(ctx);
}

const char* ExitCodeMeaning(int code) {
    switch (code) {
        case kExitSuccess:
            return "installed without errors";
        case kExitFailed:
            return "aborted by a failure";
        case kExitCancelled:
            return "cancelled";
        case kExitCompletedWithErrors:
            return "installed, items skipped";
        case kExitRequirements:
            return "a requirement not met";
        case kExitEarlierInstallation:
            return "earlier installation: none to update, or not removed";
        case kExitDamagedPackage:
            return "damaged package";
        case kExitHelp:
            return "the switches shown, nothing installed";
        case kExitFault:
            return "ended by a fault";
        case kExitRestartStarted:
            return "installed, Windows asked to restart";
        case kExitRestartNeeded:
            return "installed, Windows must restart";
        default:
            return "";
    }
}

MsgAnswer QuietAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoNoAllYesAll:
            return MsgAnswer::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        default:
            return MsgAnswer::Cancel;
    }
}

namespace {

const char* AnswerName(MsgAnswer a) {
    static const char* const kNames[] = {"OK",    "Cancel", "Yes",        "No",        "Retry",
                                         "Abort", "Ignore", "Yes to All", "No to All", "closed"};
    return kNames[static_cast<int>(a)];
}

}  // namespace

MsgAnswer AskUser(SetupContext& ctx, const MessageBoxRequest& box, MsgAnswer quietAnswer) {
    RunLog& log = ctx.state.log;
    const bool quiet = ctx.state.unattended.quiet;
    if (quiet && quietAnswer == kByButtons) quietAnswer = QuietAnswer(box.buttons);
    const std::string shown = "Box \"" + box.caption + "\": " + box.text;
    if (quiet) {
        log.Line(shown + " -> " + AnswerName(quietAnswer) + " (not shown: /Q)");
        return quietAnswer;
    }
    log.Line(shown);
    const MsgAnswer a = ctx.platform.window.ShowMessage(box);
    log.Line(std::string("Answer: ") + AnswerName(a));
    return a;
}

int LogExit(SetupContext& ctx, int code) {
    RunLog& log = ctx.state.log;
    if (ctx.state.unattended.restartNeeded)
        log.Line("Windows must restart to complete the installation");
    log.Line("Exit code " + std::to_string(code) + ": " + ExitCodeMeaning(code));
    log.Close();
    return code;
}

MsgAnswer ShowSetupBox(SetupContext& ctx, const std::string& text, MsgButtons buttons,
                       MsgAnswer quietAnswer) {
    return AskUser(ctx, WarningBox(text, "Setup - " + ctx.state.productTitle, buttons),
                   quietAnswer);
}

MsgAnswer ShowRunError(SetupContext& ctx, const std::string& text, MsgButtons buttons,
                       int defaultButton, MsgAnswer quietAnswer) {
    return AskUser(ctx, Owned(ErrorBox(text, "Setup", buttons, defaultButton)), quietAnswer);
}

}  // namespace sk
