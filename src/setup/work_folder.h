// The work folder of a run: <TempDir>\QSTMPnnn, created by start-up and
// removed on every way out.
#pragma once

#include "setup/setup_context.h"

namespace sk {

// Seeds the digit source from the clock unless a test set one.
void SeedRandomDigits(SetupContext& ctx);
// <TempDir> without its trailing backslash + "\QSTMP" + three random digits.
std::string DrawWorkFolderName(SetupContext& ctx);
// Creates ctx.state.workDir; when a folder of that name exists already (a
// leftover, or another setup running now) another name is drawn, a bounded
// number of times. Throws FileError when no folder can be created.
void CreateWorkFolder(SetupContext& ctx);
// Deletes every file in the work folder and then the folder; never fails,
// and touches nothing unless this run created the folder.
void RemoveWorkFolder(SetupContext& ctx);

}  // namespace sk
