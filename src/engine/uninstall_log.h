// The uninstall log that the run leaves for the uninstaller and for later
// setups, and the Add/Remove Programs entry that points Windows to it.
#pragma once

#include <cstdint>
#include <string>

#include "setup/setup_context.h"

namespace sk {

// The value of the Add/Remove key that holds the SHA-256 of the installed
// Uninstall.ini, in lower-case hexadecimal.
constexpr const char kLogDigestValue[] = "UninstallLogSha256";

// The log's bytes on disk: in the ANSI code page, as before texts were
// UTF-8, when every character of it has a place there; otherwise UTF-8 after
// the UTF-8 mark. Both are read back (ReadTextFile).
std::string UninstallLogBytes(SystemQueries& system, const std::string& text);

// WorkDir + "\qsuninstall.ini"; the installed copy is <InstallDir>\Uninstall.ini.
std::string UninstallLogWorkPath(const SetupContext& ctx);

// Reuses the earlier installation's log when Edit1 is disabled and the
// installation folder holds one (the counters continue after its records),
// else starts an empty log.
void OpenUninstallLog(SetupContext& ctx);
// [Messages], [Updater] and [General].
void WriteUninstallLogHeader(SetupContext& ctx);
// Writes value under the key counter (decimal) and counts on. Callers check
// UninstallEnabled and their own flags.
void AddLogRecord(SetupContext& ctx, const std::string& section, int32_t& counter,
                  const std::string& value);
// Adds value unless the section already holds exactly it; the key is the
// number of records in the section. Leaves the run's counters alone.
void AddLogRecordOnce(SetupContext& ctx, const std::string& section, const std::string& value);
// Writes the work copy and, with UninstallEnabled, copies it over
// <InstallDir>\Uninstall.ini; a failed copy is not reported.
void CloseUninstallLog(SetupContext& ctx);
// The Add/Remove Programs entry under HKLM, in the 64-bit view for a 64-bit
// setup. A failure is reported ([Messages] 15) and sets installErrors.
void RegisterAddRemoveEntry(SetupContext& ctx);

}  // namespace sk
