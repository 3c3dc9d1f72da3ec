// The ways out of the setup and the message boxes of its steps. An exit is
// thrown: it unwinds every frame first, so every file the run had open is
// closed, and the clean-up it carries runs at the top (FinishExit), where
// nothing holds a file any more.
#pragma once

#include <string>

#include "platform/window_model.h"
#include "setup/setup_context.h"

namespace sk {

// What an exit leaves to do once the stack is unwound.
enum ExitCleanup : unsigned {
    kCleanNothing = 0,
    kReleaseObjects = 1u << 0,   // the setup script, the language file, the uninstall log
    kRemoveWorkFolder = 1u << 1,
};

// Ending the process: thrown by EndProcess, carried out by the entry point
// (tests catch it and go on). Not a std::exception, so that no handler of
// ordinary errors swallows it.
struct ProcessExit {
    int code;
    unsigned cleanup = kCleanNothing;
};

[[noreturn]] inline void EndProcess(int code, unsigned cleanup = kCleanNothing) {
    throw ProcessExit{code, cleanup};
}

// Releases the setup objects, removes the work folder and ends the process
// (exit code 0 unless told), without a message and without rolling anything
// back.
[[noreturn]] void AbortSetup(SetupContext& ctx, int exitCode = 0);

// Shows the damaged-package message for a stage code, removes the work
// folder and ends the process.
[[noreturn]] void ReportDamagedPackage(SetupContext& ctx, int code);

// Carries out the clean-up an exit carries. Called once, at the top, after
// the exit has unwound to there.
void FinishExit(SetupContext& ctx, const ProcessExit& exit);

// A message box before the window is shown: no owner, caption "Setup - " +
// ProductTitle, warning icon.
MsgAnswer ShowSetupBox(SetupContext& ctx, const std::string& text, MsgButtons buttons);

// A message box of the run: owned by the window, caption "Setup", error icon.
MsgAnswer ShowRunError(SetupContext& ctx, const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                       int defaultButton = 0);

}  // namespace sk
