// The second half of start-up: the setup script, the settings the whole run
// depends on, the language.
#pragma once

#include "startup/setup_context.h"

namespace sk {

void PrepareStartup(SetupContext& ctx);

}  // namespace sk
