// What the wizard does when its window closes: the finish choices the user
// ticked, the restart, then the release of the setup objects, the package
// font and the work folder.
#pragma once

#include "platform/system_info_platform.h"
#include "setup/setup_context.h"

namespace sk {

// The launches and the restart run only for a finish choice that is shown
// and ticked, and only when choices is set; the clean-up always runs.
void RunFinishActions(SetupContext& ctx, bool choices = true);

// Asks Windows to restart; when refused, enables the shutdown privilege and
// asks exactly once more. Nothing is reported. Inline, so that the
// uninstaller restarts the same way without the setup's finish actions.
inline void RestartWindows(SystemInfoPlatform& sys) {
    if (sys.RequestRestart()) return;
    if (sys.EnableShutdownPrivilege()) sys.RequestRestart();
}
void RestartWindows(SetupContext& ctx);

}  // namespace sk
