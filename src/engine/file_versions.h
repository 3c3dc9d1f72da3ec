// File versions and component release, for a destination file that is
// already on the computer. Paths are Windows paths.
#pragma once

#include <cstdint>
#include <string>

#include "setup/setup_context.h"

namespace sk {

// The fixed file version as "a.b.c.d" in decimal; empty when the file has no
// version resource or it cannot be read.
std::string GetFileVersionString(SetupContext& ctx, const std::string& path);

// The last-write time in local time, in two-second steps (an odd second
// counts as the even one below), as a value that orders by time; 0 when the
// path is not an existing file.
int64_t GetFileDate(SetupContext& ctx, const std::string& path);

// Whether the newly extracted file counts as newer than the installed one: a
// higher version always does; otherwise the installed file must be older by
// date.
bool IsNewerFile(SetupContext& ctx, const std::string& newFile, const std::string& installedFile);

// Calls the DllUnregisterServer of an existing DLL or OCX when it has one;
// every failure is swallowed.
void UnregisterComponent(SetupContext& ctx, const std::string& path);

}  // namespace sk
