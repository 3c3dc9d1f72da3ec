// The package's font, added to the system for the run's lifetime.
#pragma once

#include "setup/setup_context.h"

namespace sk {

// Removes the package's font from the system again and tells every
// top-level window; nothing when none was added. Never fails.
void RemoveSetupFont(SetupContext& ctx);

}  // namespace sk
