// Taking away what the uninstall log records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ini_file.h"

namespace sk {

struct UninstallPlatform;
class RunLog;

struct RemovalReport {
    int removed = 0;    // taken away now
    int gone = 0;       // not there any more
    int kept = 0;       // a key or folder that still holds what the setup did not record,
                        // or a link found where a record's file or folder was
    int atRestart = 0;  // goes at the next restart
    int failed = 0;     // could not be removed
    int refused = 0;    // malformed, or naming what is never removed
    int outside = 0;    // left: outside the installation folder, and the log was changed
};

struct RemovalPlan {
    std::string folder;             // the installation folder, where the log lies
    bool onlyInside = false;        // the log does not match its digest
    std::vector<std::string> last;  // the uninstaller's own files
    // Where each record's outcome goes, with the system's reason for a
    // failure and the reason for a refusal; none when null.
    RunLog* log = nullptr;
};

// The records of [INIValues], [RegistryValues], [RegistryKeys], [Files] and
// [Folders], in that order, each section newest record first, in the
// registry view that [General] x64 names. A failure skips that record only.
// The registration goes last, so that an interrupted removal can be run
// again: the product's Add/Remove key and the log after everything else,
// then the uninstaller's own files and the folders they kept.
class RecordRemoval {
public:
    RecordRemoval(const UninstallPlatform& p, const IniFile& log, RemovalPlan plan);
    ~RecordRemoval();
    // Everything but the uninstaller's own files; the Add/Remove key and the
    // log only when the log may name what lies outside the installation folder.
    void RemoveAllButLast();
    // The uninstaller's own files (a running one's once it has ended), then
    // the folders that were kept for them.
    void RemoveLast();
    const RemovalReport& Report() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Both steps at once, for a log in the folder of [General] InstallDir.
RemovalReport RemoveRecords(const UninstallPlatform& p, const IniFile& log);

}  // namespace sk
