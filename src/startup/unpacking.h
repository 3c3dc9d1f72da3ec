// The first half of start-up: the work folder, the package trailer, the
// setup-data cabinet copied and unpacked, the two pictures, the package font.
#pragma once

#include "setup/exits.h"
#include "setup/setup_context.h"

namespace sk {

// The setup script's name in the work folder.
inline constexpr char kSetupScriptName[] = "qssetup.ini";
// The stage code of setup data that are incomplete: no usable script.
inline constexpr int kSetupDataStage = 1;

// Runs the first half of start-up. A damaged package (setup data without a
// script among them) is reported and the process ends (ProcessExit), with
// the work folder removed.
void UnpackSetupData(SetupContext& ctx);

// The font step: adds the package's .ttf (the last one listed) to the system
// and puts its face, and font.ini's sizes and character set, on the window.
void LoadSetupFont(SetupContext& ctx);

}  // namespace sk
