// The state of one setup run and the platform it runs on: one object that
// the window owns and every operation receives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ini_document.h"
#include "base/ini_file.h"
#include "setup/run_log.h"

namespace sk {

// The services are only named here; a file that uses one includes its
// interface, so that the state does not pull every interface in.
class FileSystem;
class CabinetReader;
class FontServices;
class WindowModel;
class Registry;
class SystemQueries;
class FileVersions;
class IniFiles;
class ShellLinks;
class SystemInfoPlatform;
class ProgramLauncher;

struct Platform {
    FileSystem& files;
    CabinetReader& cabinets;  // takes paths as FileSystem does
    FontServices& fonts;
    WindowModel& window;
    Registry& registry;
    SystemQueries& system;
    FileVersions& versions;
    IniFiles& ini;
    ShellLinks& links;
    SystemInfoPlatform& sysinfo;
    ProgramLauncher& launcher;
};

enum class OverwriteAllChoice { None, OverwriteAll, SkipAll };

// The flags and counters of one installation run, reset when it starts.
struct RunState {
    bool cancelRequested = false;
    bool installErrors = false;
    int32_t folderCount = 0;
    int32_t fileCount = 0;
    int32_t registryKeyCount = 0;
    int32_t registryValueCount = 0;
    int32_t iniValueCount = 0;
    OverwriteAllChoice overwriteAll = OverwriteAllChoice::None;
    IniDocument uninstallLog;  // the work copy while it is written
    bool logOpen = false;
};

// The wizard's part of the state: the page on show and the pages that may
// appear. Start-up fills it; only the wizard changes it afterwards.
struct WizardState {
    int32_t currentPage = 0;  // 0 until the first page is shown
    bool pendingFirstPage = false;
    // One a page that has a flag, as the page table numbers them: the
    // language page's (more than one language), then the Dialog* keys. The
    // table counts them; it sits above this layer and checks that they fit.
    bool pageEnabled[32] = {};
    // The user typed into a field of the user information page; the
    // destination page then follows a default path built on it.
    bool userInfoChanged = false;
    // The user confirmed Cancel on the installing page; the run decides
    // when the setup ends.
    bool closeGranted = false;
    void Reset() { *this = WizardState(); }
};

// What the command line asks of a run that nobody watches, beyond the
// switches /S, /N and /P.
struct Unattended {
    bool quiet = false;          // /Q: no box is shown; each gets its documented answer
    bool removeEarlier = false;  // /REMOVEEARLIER: with /Q, an earlier installation is removed
    bool restart = false;        // /RESTART: with /Q, Windows restarts when the package asks to
    bool restartNeeded = false;  // the package asked for a restart that was not made
    // /Q or /LOG: a folder that cannot be made is reported with its cause
    // (a missing drive, a path that is not valid), where a run without them
    // keeps its one message for every cause.
    bool namesCauses = false;
};

struct SetupState {
    std::string workDir;          // without a trailing backslash
    bool workDirCreated = false;  // only a folder this run made is ever removed
    int32_t packagePos = 0;
    std::string fontFile;
    int stageCode = 1;
    int exitCode = 0;  // the process's when the window's loop ends (an ExitCode)

    IniFile setupIni;     // the setup script, read once
    IniFile languageIni;  // the current language file
    std::string productTitle;
    bool is64BitSetup = false;
    bool uninstallEnabled = false;
    WizardState wizard;
    RunState run;
    Unattended unattended;
    RunLog log;  // open with /LOG
};

struct SetupContext {
    explicit SetupContext(Platform p) : platform(p) {}
    Platform platform;
    SetupState state;
    // One decimal digit at random; a test may make it predictable.
    std::function<int()> randomDigit;
    // The command-line parameters after the program's own path, split the
    // Windows way (blanks separate, quotation marks group).
    std::vector<std::string> arguments;
};

}  // namespace sk
