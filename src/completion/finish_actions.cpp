#include "completion/finish_actions.h"

#include "base/control_names.h"
#include "completion/launching.h"
#include "platform/system_info_platform.h"
#include "platform/window_model.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "setup/exits.h"
#include "setup/package_font.h"
#include "setup/work_folder.h"

namespace sk {

void RunFinishActions(SetupContext& ctx, bool choices) {
    WindowModel& w = ctx.platform.window;
    auto chosen = [&](const char* box) { return choices && w.Visible(box) && w.Checked(box); };
    try {
        for (const FinishChoice& l : kFinishChoices)
            if (chosen(l.box))
                LaunchCommand(ctx,
                              ExpandVariables(ctx, ReadSetupText(ctx.state.setupIni, l.commandKey)),
                              false, false);
        if (choices && w.Visible(ctl::RadioGroup1) && w.Selected(ctl::RadioGroup1) == 0) {
            // Under /Q a restart nobody chose (the finish page off) waits for
            // /RESTART; the exit code tells that it is needed.
            Unattended& u = ctx.state.unattended;
            if (u.quiet && !u.restart && !ReadSetupFlag(ctx.state.setupIni, key::DialogFinish)) {
                u.restartNeeded = true;
                if (ctx.state.exitCode == kExitSuccess) ctx.state.exitCode = kExitRestartNeeded;
            } else {
                ctx.state.log.Line("Restarting Windows");
                RestartWindows(ctx);
            }
        }
    } catch (const Error&) {
        // A failing choice skips the rest of them; the clean-up still runs.
    }
    FinishExit(ctx, ProcessExit{0, kReleaseObjects});
    RemoveSetupFont(ctx);
    FinishExit(ctx, ProcessExit{0, kRemoveWorkFolder});
}

void RestartWindows(SetupContext& ctx) { RestartWindows(ctx.platform.sysinfo); }

}  // namespace sk
