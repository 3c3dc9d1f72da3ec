// The wizard's movement between its pages and its answers to the window's
// events: the window becoming active, the three buttons, the window about
// to close.
#pragma once

#include "setup/setup_context.h"

namespace sk {

// Shows the page, or the next shown one in the direction of travel: the
// buttons, the page's own set-up, its frame and the focus. The installing
// page runs the installation and goes on to the finish page; the finish
// page of a setup without it presses Finish by itself.
void ShowPage(SetupContext& ctx, int page, bool forward);

// The window became active; the first time, the wizard starts on its first
// shown page. Later activations (the user switching back) change nothing.
void FormActivate(SetupContext& ctx);

void BtnNextClick(SetupContext& ctx);
void BtnBackClick(SetupContext& ctx);
void BtnCancelClick(SetupContext& ctx);

// Asked before the window closes, however it is closed; false keeps it open.
bool FormCloseQuery(SetupContext& ctx);

// The window closed: what the finish leaves clean (the package's font and
// the work folder).
void FormClose(SetupContext& ctx);

}  // namespace sk
