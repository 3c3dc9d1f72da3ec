// The wizard's answers to the window's events: the window becoming active
// and the window about to close. The buttons' handlers and ShowPage join
// them with the pages.
#pragma once

#include "setup/setup_context.h"

namespace sk {

// The window became active; the first time, the wizard starts. Later
// activations (the user switching back) change nothing. The pages come
// later, so for now the window keeps the picture frame.
inline void FormActivate(SetupContext& ctx) { ctx.state.wizard.pendingFirstPage = false; }

// Asked before the window closes; false keeps it open.
inline bool FormCloseQuery(SetupContext&) { return true; }

// The window closed: what the finish leaves clean (the package's font and
// the work folder).
void FormClose(SetupContext& ctx);

}  // namespace sk
