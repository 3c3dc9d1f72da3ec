// The requirement checks made once at start-up, before the window is shown.
#pragma once

#include <string>

#include "setup/setup_context.h"

namespace sk {

// Returns when every requirement of [Setup] is met; otherwise a message box
// and the setup ends (AbortSetup), unless Retry or a local prerequisite
// installer lets the check run again. The 64-bit query's error passes on.
void CheckRequirements(SetupContext& ctx);

// The warning box without owner window: caption "Setup - " + ProductTitle,
// warning icon, OK.
void ShowSetupWarning(SetupContext& ctx, const std::string& text);

bool IsVersionAtLeast(const std::string& installed, const std::string& required);

// Asks whether to install a missing prerequisite; true when its local
// installer ran and the check is to run again. Ends the setup otherwise.
bool OfferPrerequisite(SetupContext& ctx, int messageIndex, const std::string& version,
                       const std::string& linkKey);

}  // namespace sk
