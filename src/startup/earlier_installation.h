// An earlier installation of the same application: have the user remove it
// first, or turn the setup into an update of it.
#pragma once

#include <string>

#include "setup/setup_context.h"

namespace sk {

// Returns when the setup may go on; ends the process when it may not.
void CheckEarlierInstallation(SetupContext& ctx);

}  // namespace sk
