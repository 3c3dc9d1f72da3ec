// The wizard's answers to the window's events: the window becoming active
// and the window about to close. The buttons' handlers and ShowPage join
// them with the pages.
#pragma once

#include "setup/setup_context.h"

namespace sk {

// The window became active; the first time, the wizard starts.
void FormActivate(SetupContext& ctx);

// Asked before the window closes; false keeps it open.
bool FormCloseQuery(SetupContext& ctx);

// The window closed: what the finish leaves clean (the package's font and
// the work folder).
void FormClose(SetupContext& ctx);

}  // namespace sk
