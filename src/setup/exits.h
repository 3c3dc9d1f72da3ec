// The ways out of the setup and the message boxes of its steps. An exit is
// thrown: it unwinds every frame first, so every file the run had open is
// closed, and the clean-up it carries runs at the top (FinishExit), where
// nothing holds a file any more.
#pragma once

#include <string>

#include "platform/window_model.h"
#include "setup/setup_context.h"

namespace sk {

// The exit codes of the process, for scripts that run a package silently.
// Only a completed installation without errors ends with 0.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitFailed = 1,               // a failure aborted the setup (the box said which)
    kExitCancelled = 2,            // the user cancelled
    kExitCompletedWithErrors = 3,  // installed, but items were skipped (InstallErrors)
    kExitRequirements = 4,         // a requirement not met, or its prerequisite declined
    kExitEarlierInstallation = 5,  // no earlier installation to update, or its removal refused
    kExitDamagedPackage = 6,       // the damaged-package report, or a corrupted [Files] line
    kExitHelp = 7,                 // /?: the switches were shown, nothing was installed
    kExitFault = 8,                // ended by a fault (a crash, in a system DLL or its own)
    // With /Q only, as deployment tools read them: installed, and Windows
    // must restart (not restarted), or was asked to restart (/RESTART).
    kExitRestartStarted = 1641,
    kExitRestartNeeded = 3010,
};

// What an exit code means, for the log's last line.
const char* ExitCodeMeaning(int code);

// What an exit leaves to do once the stack is unwound.
enum ExitCleanup : unsigned {
    kCleanNothing = 0,
    kReleaseObjects = 1u << 0,  // the setup script, the language file, the uninstall log
    kRemoveWorkFolder = 1u << 1,
};

// Ending the process: thrown by EndProcess, carried out by the entry point
// (tests catch it and go on). Not a std::exception, so that no handler of
// ordinary errors swallows it.
struct ProcessExit {
    int code;  // an ExitCode
    unsigned cleanup = kCleanNothing;
};

[[noreturn]] inline void EndProcess(ExitCode code, unsigned cleanup = kCleanNothing) {
    throw ProcessExit{code, cleanup};
}

// Releases the setup objects, removes the work folder and ends the process
// with the code of the reason, without a further message and without rolling
// anything back.
[[noreturn]] void AbortSetup(SetupContext& ctx, ExitCode code);

// The code of a setup that has installed: with or without skipped items.
ExitCode CompletedExitCode(const SetupContext& ctx);

// Shows the damaged-package message for a stage code, removes the work
// folder and ends the process.
[[noreturn]] void ReportDamagedPackage(SetupContext& ctx, int code);

// Carries out the clean-up an exit carries. Called once, at the top, after
// the exit has unwound to there.
void FinishExit(SetupContext& ctx, const ProcessExit& exit);

// The answer a box gets under /Q where its caller names none: the one that
// changes nothing or stops (OK, No, Cancel, Abort).
MsgAnswer QuietAnswer(MsgButtons buttons);
constexpr MsgAnswer kByButtons = MsgAnswer::Closed;  // QuietAnswer of the box's buttons

// Every box of the setup goes through here: shown, or under /Q answered
// with quietAnswer without being shown; logged with its answer either way.
MsgAnswer AskUser(SetupContext& ctx, const MessageBoxRequest& box,
                  MsgAnswer quietAnswer = kByButtons);

// A message box before the window is shown: no owner, caption "Setup - " +
// ProductTitle, warning icon.
MsgAnswer ShowSetupBox(SetupContext& ctx, const std::string& text, MsgButtons buttons,
                       MsgAnswer quietAnswer = kByButtons);

// A message box of the run: owned by the window, caption "Setup", error icon.
MsgAnswer ShowRunError(SetupContext& ctx, const std::string& text,
                       MsgButtons buttons = MsgButtons::Ok, int defaultButton = 0,
                       MsgAnswer quietAnswer = kByButtons);

// The last line of the log (the exit code and its meaning); closes the log.
// Returns the code.
int LogExit(SetupContext& ctx, int code);

}  // namespace sk
