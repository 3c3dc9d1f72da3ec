// Opening a command text through the shell, or running a local program and
// waiting for it to end.
#pragma once

#include <string>

#include "setup/setup_context.h"

namespace sk {

// A command text's target and its parameters: apart at the first " /".
void SplitCommandText(const std::string& command, std::string* target, std::string* parameters);

// With runAndWait and a target that is an existing file: runs it and waits,
// true. Otherwise (after [Messages] 28 when remindRestart) the shell opens
// it, false.
bool LaunchCommand(SetupContext& ctx, const std::string& command, bool runAndWait,
                   bool remindRestart);

// Starts the program with the parameters as a new process and waits for it
// to end; false when it cannot be started. The command line is passed whole.
bool RunAndWait(SetupContext& ctx, const std::string& program, const std::string& parameters,
                int showMode);

}  // namespace sk
