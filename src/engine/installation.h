// The installation run: files, shortcuts, registry, INI values, finishing.
#pragma once

#include "startup/setup_context.h"

namespace sk {

// Runs the five tasks; returns when they are done (items may have been
// skipped: state.run.installErrors). An aborted run ends the process.
void RunInstallation(SetupContext& ctx);

// Releases the setup objects, removes the work folder and ends the process
// (exit code 0 unless told), without a message and without rolling anything
// back.
[[noreturn]] void AbortSetup(SetupContext& ctx, int exitCode = 0);

// A message box before the window is shown: no owner, caption "Setup - " +
// ProductTitle, warning icon.
MsgAnswer ShowSetupBox(SetupContext& ctx, const std::string& text, MsgButtons buttons);

// A message box of the run: owned by the window, caption "Setup", error icon.
MsgAnswer ShowRunError(SetupContext& ctx, const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                       int defaultButton = 0);

// The close question of the wizard: [Messages] 1 under the caption
// [Messages] 0, Yes and No, No the default. True when the user confirms.
bool ConfirmCancel(SetupContext& ctx);

// The per-line operations of the later tasks.
void CreateShortcut(SetupContext& ctx, const std::string& line);
void WriteRegistryEntry(SetupContext& ctx, const std::string& line);
void WriteIniEntry(SetupContext& ctx, const std::string& line);

}  // namespace sk
