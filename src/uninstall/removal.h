// Taking away what the uninstall log records.
#pragma once

#include <string>
#include <vector>

#include "base/ini_file.h"

namespace sk {

struct UninstallPlatform;

struct RemovalReport {
    int removed = 0;    // taken away now
    int gone = 0;       // not there any more
    int kept = 0;       // a key or folder left because it still holds what the setup did not record
    int atRestart = 0;  // goes at the next restart
    int failed = 0;     // could not be removed
    int refused = 0;    // malformed, or naming what is never removed
};

// The records of [INIValues], [RegistryValues], [RegistryKeys], [Files] and
// [Folders], in that order, each section newest record first, in the
// registry view that [General] x64 names. A failure skips that record only.
RemovalReport RemoveRecords(const UninstallPlatform& p, const IniFile& log);

}  // namespace sk
