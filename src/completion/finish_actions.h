// What the wizard does when its window closes: the finish choices the user
// ticked, the restart, then the release of the setup objects, the package
// font and the work folder.
#pragma once

#include "base/control_names.h"
#include "platform/system_info_platform.h"
#include "script/setup_keys.h"
#include "setup/setup_context.h"

namespace sk {

// A choice of the finish page: its box, the keys that show and tick it, its
// caption and the command it runs.
struct FinishChoice {
    const char* box;
    const char* showKey;
    const char* tickKey;
    int captionText;         // of [SetupComplete]; -1: captionKey names it
    const char* captionKey;  // nullptr where captionText names it
    const char* commandKey;
};

// The finish page shows them, the form moves the focus on their clicks, and
// the finish actions run the ticked ones in this order.
inline constexpr FinishChoice kFinishChoices[] = {
    {ctl::CheckLaunchFile, key::LaunchFile, key::LaunchFileChecked, 4, nullptr,
     key::LaunchFileName},
    {ctl::CheckViewReadme, key::ViewReadme, key::ViewReadmeChecked, 5, nullptr,
     key::ViewReadmeFile},
    {ctl::CheckCustomRun, key::CustomAction, key::CustomActionChecked, -1, key::CustomActionName,
     key::CustomActionCommand},
};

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
