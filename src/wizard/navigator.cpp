#include "wizard/navigator.h"

#include "setup/work_folder.h"
#include "startup/unpacking.h"

namespace sk {

void FormActivate(SetupContext& ctx) {
    // Later activations (the user switching back) change nothing. The pages
    // come later, so for now the window keeps the picture frame.
    ctx.state.wizard.pendingFirstPage = false;
}

bool FormCloseQuery(SetupContext&) { return true; }

void FormClose(SetupContext& ctx) {
    RemoveSetupFont(ctx);
    RemoveWorkFolder(ctx);
}

}  // namespace sk
