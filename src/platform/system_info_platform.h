// What the system checks ask Windows, one method per query: the version, the
// 64-bit query, read-only registry keys of HKEY_LOCAL_MACHINE, the token and
// its groups, the process list and the internet layer. The logic over these
// answers lives in src/systeminfo; a test double can play any Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system_queries.h"

namespace sk {

struct OsVersionInfo {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t platformId = 0;  // 1: the Windows 9x family, 2: the NT family
};

// A security identifier, token, snapshot or internet handle, as the system
// gives it. kNoHandle is "none"; a failed snapshot is kInvalidHandle.
using SysHandle = uintptr_t;
constexpr SysHandle kNoHandle = 0;
constexpr SysHandle kInvalidHandle = ~static_cast<SysHandle>(0);

// The groups of a token: their identifiers and attribute bits. The
// identifiers live as long as the list.
class TokenGroupList {
public:
    virtual ~TokenGroupList() = default;
    virtual size_t Count() const = 0;
    virtual SysHandle Sid(size_t i) const = 0;
    virtual uint32_t Attributes(size_t i) const = 0;
};

struct ProcessEntry {
    uint32_t processId = 0;
    std::string exeFile;  // as the snapshot lists it, at most 260 characters
};

class SystemInfoPlatform {
public:
    virtual ~SystemInfoPlatform() = default;

    // GetVersionExA with the ANSI record; false when the query fails.
    virtual bool QueryVersion(OsVersionInfo* info) = 0;
    // GetVersion: the low byte is the major version.
    virtual uint32_t GetVersion() = 0;
    // Whether the module exports the function (looked up at run time).
    virtual bool HasFunction(const std::string& module, const std::string& function) = 0;
    // IsWow64Process for the current process: the success flag.
    virtual bool IsWow64Process(bool* wow64) = 0;

    virtual bool LocalMachineKeyExists(const std::string& path, bool view64) = 0;
    // Opens an existing key of HKEY_LOCAL_MACHINE with read access only,
    // never creating it; nullptr when it does not open.
    virtual std::unique_ptr<RegistryReadKey> OpenLocalMachineKey(const std::string& path,
                                                                 bool view64) = 0;

    // The identifier of a built-in group: NT authority, sub-authorities 32
    // and rid. False when it cannot be built.
    virtual bool AllocateGroupSid(uint32_t rid, SysHandle* sid) = 0;
    virtual void FreeSid(SysHandle sid) = 0;
    // CheckTokenMembership with the caller's effective token: the success flag.
    virtual bool CheckTokenMembership(SysHandle sid, bool* member) = 0;
    // The current thread's token opened as self for query; lastError on failure.
    virtual bool OpenThreadToken(SysHandle* token, uint32_t* lastError) = 0;
    virtual bool OpenProcessToken(SysHandle* token) = 0;
    // GetTokenInformation for the groups without a buffer: it fails by
    // design; needed and lastError (122 when only the buffer was too small)
    // say why.
    virtual bool QueryTokenGroupsSize(SysHandle token, uint32_t* needed, uint32_t* lastError) = 0;
    // The groups read into a buffer of that size; nullptr on failure.
    virtual std::unique_ptr<TokenGroupList> ReadTokenGroups(SysHandle token, uint32_t size) = 0;
    virtual bool EqualSid(SysHandle a, SysHandle b) = 0;

    // A snapshot of the processes; kInvalidHandle when it cannot be taken
    // (also where the system lacks the snapshot functions).
    virtual SysHandle CreateProcessSnapshot() = 0;
    virtual bool FirstProcess(SysHandle snapshot, ProcessEntry* entry) = 0;
    virtual bool NextProcess(SysHandle snapshot, ProcessEntry* entry) = 0;
    // Snapshot and token handles.
    virtual void CloseHandle(SysHandle handle) = 0;
    // Upper case by the system's locale rules.
    virtual std::string UpperCase(const std::string& text) = 0;

    // InternetOpenA with the preconfigured access type; kNoHandle on failure.
    virtual SysHandle OpenInternet(const std::string& agent) = 0;
    // InternetOpenUrlA without headers, flags or context; kNoHandle on failure.
    virtual SysHandle OpenInternetUrl(SysHandle internet, const std::string& url) = 0;
    virtual void CloseInternetHandle(SysHandle handle) = 0;

    // ExitWindowsEx with EWX_REBOOT, without forcing, reason 0: true when
    // the system agreed to restart.
    virtual bool RequestRestart() = 0;
    // Enables SeShutdownPrivilege in the process token (opened for adjusting
    // and querying, closed again): true when the adjustment succeeded.
    virtual bool EnableShutdownPrivilege() = 0;
};

// Starting other programs: the shell's open operation and a process that is
// waited for.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // ShellExecuteA "open" without owner window; an empty parameters or
    // folder text is passed as none. The result is not examined.
    virtual void ShellOpen(const std::string& file, const std::string& parameters,
                           const std::string& folder, int showMode) = 0;
    // CreateProcessA with the whole command line (no application name, a new
    // console, the caller's environment, the working folder; empty: the
    // caller's), then waits without time-out for the process to end. False
    // when it cannot be created.
    virtual bool RunAndWait(const std::string& commandLine, const std::string& workingFolder,
                            int showMode) = 0;
};

// Other processes as the uninstaller deals with them: the program it must
// close, and its own second stage. Only the uninstaller uses it.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    virtual uint32_t CurrentProcessId() = 0;
    // The full path of a process's program file; empty when it cannot be read.
    virtual std::string ProcessPath(uint32_t processId) = 0;
    // Posts WM_CLOSE to every top-level window of the process; how many there were.
    virtual int CloseWindows(uint32_t processId) = 0;
    // Waits at most that long for the process to end; true when it has
    // ended (or there is no such process).
    virtual bool WaitForExit(uint32_t processId, int milliseconds) = 0;
    // Ends the process at once (TerminateProcess); false when it cannot.
    virtual bool Terminate(uint32_t processId) = 0;
    // Starts the program (its path quoted, then the parameters) in the
    // folder, without waiting. With removeProgramAtExit its file is removed
    // once the process has ended. False when it cannot be started.
    virtual bool Start(const std::string& program, const std::string& parameters,
                       const std::string& folder, bool removeProgramAtExit) = 0;

    // The uninstaller's two stages. The first starts the second as Start
    // does with removeProgramAtExit and waits until the second reports its
    // result (ReportResult) or ends: result is what it reported, or -1 when
    // it ended without a word. False when it cannot be started.
    virtual bool StartAndWaitForResult(const std::string& program, const std::string& parameters,
                                       const std::string& folder, int* result) = 0;
    // Hands the result to the first stage of that process id, which ends with it.
    virtual void ReportResult(uint32_t firstStage, int result) = 0;
    // Takes the named lock for this process, waiting at most that long;
    // it is held until the process ends. False when another process holds it.
    virtual bool TakeLock(const std::string& name, int milliseconds) = 0;
};

}  // namespace sk
