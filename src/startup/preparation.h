// The second half of start-up: the setup script, the settings the whole run
// depends on, the language.
#pragma once

#include "startup/setup_context.h"

namespace sk {

void PrepareStartup(SetupContext& ctx);

// The desktop and Quick Launch choices, shown and ticked when a [Shortcuts]
// line asks for such a shortcut, and the file-type choice of [Extensions].
void PrepareShortcutChoices(SetupContext& ctx);

}  // namespace sk
