// The command-line switches /S, /N and /P, and the silent installation;
// the switches of a run that nobody watches (/Q, /LOG, /REMOVEEARLIER,
// /RESTART) and the list of them all (/?).
#pragma once

#include <string>

#include "setup/setup_context.h"

namespace sk {

// The 1-based position of the first parameter equal to the switch, letter
// case ignored; 0 when there is none.
int FindSwitch(const SetupContext& ctx, const std::string& name);
// The parameter after position pos, empty when there is none.
std::string ParameterAfter(const SetupContext& ctx, int pos);

// The first step of start-up: reads /Q, /REMOVEEARLIER and /RESTART, opens
// the log that /LOG or /LOG=path asks for (by default in the temporary
// folder, named after the program's file) and writes the command line to
// it. With /? it shows the switches and the exit codes (under /S or /Q
// nothing) and ends the process with kExitHelp.
void ReadUnattendedSwitches(SetupContext& ctx);

// The text of the /? box.
std::string CommandLineHelp();

// Whether the run installs silently: /S or [Setup] SilentInstall.
bool IsSilentInstallation(const SetupContext& ctx);

// The last step of start-up: with /S or [Setup] SilentInstall the
// installation runs at once and the process ends; otherwise nothing.
void RunSilentInstallationStep(SetupContext& ctx);

}  // namespace sk
