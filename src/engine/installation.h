// The installation run: files, shortcuts, registry, INI values, finishing.
#pragma once

#include "setup/exits.h"
#include "setup/setup_context.h"

namespace sk {

// Runs the five tasks; returns when they are done (items may have been
// skipped: state.run.installErrors). An aborted run ends the process.
void RunInstallation(SetupContext& ctx);

// The per-line operations of the later tasks.
void CreateShortcut(SetupContext& ctx, const std::string& line);
void WriteRegistryEntry(SetupContext& ctx, const std::string& line);
void WriteIniEntry(SetupContext& ctx, const std::string& line);

}  // namespace sk
