// The uninstaller: what it needs of the platform, its two stages and the
// questions it asks, all from the uninstall log a setup left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_model.h"

namespace sk {

class FileSystem;
class FileRemoval;
class Registry;
class RegistryRemoval;
class IniFiles;
class IniRemoval;
class SystemQueries;
class SystemInfoPlatform;
class ProcessControl;
class ProgramLauncher;

// Where the uninstaller's questions and messages go; it has no window.
class Questions {
public:
    virtual ~Questions() = default;
    virtual MsgAnswer Ask(const MessageBoxRequest& request) = 0;
};

struct UninstallPlatform {
    FileSystem& files;
    FileRemoval& fileRemoval;
    Registry& registry;
    RegistryRemoval& registryRemoval;
    IniFiles& ini;
    IniRemoval& iniRemoval;
    SystemQueries& system;
    SystemInfoPlatform& sysinfo;
    ProcessControl& processes;
    ProgramLauncher& launcher;
    Questions& questions;
};

// The exit codes.
enum UninstallExit : int {
    // Everything recorded is gone, but for a folder or key left because it
    // still holds what the setup did not write (a user's own file).
    kUninstalled = 0,
    kNoLog = 1,             // the log is missing, unreadable or names no installation folder
    kDeclined = 2,          // No, Cancel, or the program would not close; nothing removed
    kNotAdministrator = 3,  // the log asks for administrator rights; nothing removed
    kIncomplete = 4,        // a record could not be removed, or was refused
    kRestartPending = 5,    // what is left goes at the next restart
    // The log does not match the digest the setup left in the Add/Remove
    // entry: only what lies in the installation folder was removed; the log,
    // the uninstaller and the entry stay.
    kLogChanged = 6,
    kBusy = 7,   // another removal of this installation runs; nothing removed
    kFault = 8,  // ended by a fault (a crash); as the setup's code 8
};

// With /S or /Q and no /LOG, what a box would have said of a refusal goes
// to this file in the temporary folder.
constexpr const char kSilentReport[] = "QSUninstall.log";

// What an exit code means, for the last line of the /LOG log.
const char* UninstallExitMeaning(int code);

// The switches of a run, as the command line gives them.
struct UninstallSwitches {
    bool silent = false;  // /S: no question, no message, no restart
    // /Q: no box at all; each gets the answer that changes nothing (the
    // removal question No), or with /S the answer that goes on.
    bool quiet = false;
    bool log = false;         // /LOG or /LOG=path
    std::string logPath;      // /LOG=path; empty: the temporary folder, after the program
    std::string commandLine;  // for the log
};

// A later setup waits for a process of this name (the second stage).
constexpr const char kSecondStageName[] = "QSUninstall.exe";

// The program. Without a folder among the arguments this is the first
// stage: it takes the installation's lock, copies itself to the temporary
// folder as QSUninstall.exe, starts that copy with its own folder, the
// switches given (/S, /Q, and /LOG as "/LOG=path" with the path it stands
// for), "/W:" and its process id, and ends with the result the copy
// reports; when that cannot be done it does the work itself, and writes
// the log itself. The copy writes the log of a run it does. With a folder
// it does the work, tells the first stage the result and, once that has
// ended, removes the uninstaller's own file.
int RunUninstaller(const UninstallPlatform& p, const std::vector<std::string>& arguments);

// The work on the folder holding Uninstall.ini: the checks, the questions,
// the removal, the closing messages and the restart. Silent (/S, or
// [General] SilentMode=1): no message at all and no restart. firstStage:
// the process id of the first stage waiting for the result, or 0.
int Uninstall(const UninstallPlatform& p, const std::string& folder, bool silent);
int Uninstall(const UninstallPlatform& p, const std::string& folder, bool silent,
              uint32_t firstStage);
int Uninstall(const UninstallPlatform& p, const std::string& folder,
              const UninstallSwitches& switches, uint32_t firstStage);

// The name of the lock that one removal of the installation in this folder
// holds: from the folder's identity, whatever its spelling.
std::string RemovalLockName(const UninstallPlatform& p, const std::string& folder);

}  // namespace sk
