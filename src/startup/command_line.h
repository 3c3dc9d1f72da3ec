// The command-line switches /S, /N and /P, and the silent installation.
#pragma once

#include <string>

#include "setup/setup_context.h"

namespace sk {

// The 1-based position of the first parameter equal to the switch, letter
// case ignored; 0 when there is none.
int FindSwitch(const SetupContext& ctx, const std::string& name);
// The parameter after position pos, empty when there is none.
std::string ParameterAfter(const SetupContext& ctx, int pos);

// Whether the run installs silently: /S or [Setup] SilentInstall.
bool IsSilentInstallation(const SetupContext& ctx);

// The last step of start-up: with /S or [Setup] SilentInstall the
// installation runs at once and the process ends; otherwise nothing.
void RunSilentInstallationStep(SetupContext& ctx);

}  // namespace sk
