// Native stand-ins for the system checks: a computer that a test describes
// (its Windows, its token, its processes, which addresses answer) over the
// in-memory registry, and a launcher that records what it was asked to start.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "platform/native/native_queries.h"
#include "platform/system_info_platform.h"

namespace sk {

class SimulatedSystemInfo : public SystemInfoPlatform {
public:
    explicit SimulatedSystemInfo(MemoryRegistry& registry) : registry_(&registry) {}

    // Windows 7, 64-bit, an administrator, by default.
    OsVersionInfo version{6, 1, 2};
    bool versionFails = false;
    bool hasIsWow64Process = true;
    bool wow64 = true;
    bool wow64QueryFails = false;

    bool sidFails = false;
    bool hasCheckTokenMembership = true;
    bool membershipCallFails = false;
    std::set<uint32_t> memberOf{544};  // what CheckTokenMembership answers
    // The token of the NT 4.0 path: its groups by relative identifier.
    struct Group {
        uint32_t rid;
        uint32_t attributes;
    };
    std::vector<Group> tokenGroups;
    bool threadHasToken = false;
    uint32_t threadTokenError = 1008;
    bool processTokenFails = false;
    uint32_t groupsSizeError = 122;
    bool readGroupsFails = false;

    bool snapshotFails = false;
    std::vector<ProcessEntry> processes;

    bool internetOpenFails = false;
    std::set<std::string> reachableUrls;
    std::vector<std::string> openedUrls;

    // Keys that exist but do not open for reading.
    std::set<std::string> unreadableKeys;

    // Restart requests: the answer to each, in order (an empty list refuses),
    // and what was asked.
    std::vector<bool> restartAnswers;
    bool privilegeFails = false;
    std::vector<std::string> restartCalls;  // "restart" or "privilege", in order

    // SIDs, tokens, snapshots and internet handles not yet released.
    int openHandles = 0;

    bool QueryVersion(OsVersionInfo* info) override;
    uint32_t GetVersion() override { return version.major | (version.minor << 8); }
    bool HasFunction(const std::string& module, const std::string& function) override;
    bool IsWow64Process(bool* result) override;
    bool LocalMachineKeyExists(const std::string& path, bool view64) override;
    std::unique_ptr<RegistryReadKey> OpenLocalMachineKey(const std::string& path,
                                                         bool view64) override;
    bool AllocateGroupSid(uint32_t rid, SysHandle* sid) override;
    void FreeSid(SysHandle) override { --openHandles; }
    bool CheckTokenMembership(SysHandle sid, bool* member) override;
    bool OpenThreadToken(SysHandle* token, uint32_t* lastError) override;
    bool OpenProcessToken(SysHandle* token) override;
    bool QueryTokenGroupsSize(SysHandle token, uint32_t* needed, uint32_t* lastError) override;
    std::unique_ptr<TokenGroupList> ReadTokenGroups(SysHandle token, uint32_t size) override;
    bool EqualSid(SysHandle a, SysHandle b) override { return a == b; }
    bool RequestRestart() override {
        restartCalls.push_back("restart");
        if (restartAnswers.empty()) return false;
        bool yes = restartAnswers.front();
        restartAnswers.erase(restartAnswers.begin());
        return yes;
    }
    bool EnableShutdownPrivilege() override {
        restartCalls.push_back("privilege");
        return !privilegeFails;
    }
    SysHandle CreateProcessSnapshot() override;
    bool FirstProcess(SysHandle snapshot, ProcessEntry* entry) override;
    bool NextProcess(SysHandle snapshot, ProcessEntry* entry) override;
    void CloseHandle(SysHandle) override { --openHandles; }
    std::string UpperCase(const std::string& text) override;
    SysHandle OpenInternet(const std::string& agent) override;
    SysHandle OpenInternetUrl(SysHandle internet, const std::string& url) override;
    void CloseInternetHandle(SysHandle) override { --openHandles; }

private:
    MemoryRegistry* registry_;
    size_t nextProcess_ = 0;
};

// The processes of that computer as the uninstaller deals with them: each
// closes when asked unless told otherwise, and can be ended unless told
// otherwise; what is started is recorded.
class SimulatedProcesses : public ProcessControl {
public:
    explicit SimulatedProcesses(SimulatedSystemInfo& sys) : sys_(&sys) {}

    uint32_t currentProcessId = 4242;
    std::map<uint32_t, std::string> paths;  // the full program paths that can be read
    std::set<uint32_t> staysOpen;           // ignores WM_CLOSE
    std::set<uint32_t> cannotEnd;
    std::vector<std::string> calls;  // "close N", "wait N", "end N", in order
    struct Started {
        std::string program, parameters, folder;
        bool removeProgramAtExit;
    };
    std::vector<Started> started;
    bool startFails = false;
    int secondStageResult = 0;  // what a second stage started by StartAndWaitForResult reports
    std::vector<std::pair<uint32_t, int>> reported;  // ReportResult: first stage, result
    std::vector<std::string> locks;                  // taken by TakeLock, in order
    std::set<std::string> lockedElsewhere;           // held by another process

    bool Running(uint32_t id) const;

    uint32_t CurrentProcessId() override { return currentProcessId; }
    std::string ProcessPath(uint32_t id) override;
    int CloseWindows(uint32_t id) override;
    bool WaitForExit(uint32_t id, int milliseconds) override;
    bool Terminate(uint32_t id) override;
    bool Start(const std::string& program, const std::string& parameters, const std::string& folder,
               bool removeProgramAtExit) override;
    bool StartAndWaitForResult(const std::string& program, const std::string& parameters,
                               const std::string& folder, int* result) override {
        if (!Start(program, parameters, folder, true)) return false;
        *result = secondStageResult;
        return true;
    }
    void ReportResult(uint32_t firstStage, int result) override {
        reported.emplace_back(firstStage, result);
    }
    bool TakeLock(const std::string& name, int) override {
        if (lockedElsewhere.count(name)) return false;
        locks.push_back(name);
        return true;
    }

private:
    void End(uint32_t id);
    SimulatedSystemInfo* sys_;
};

class RecordingLauncher : public ProgramLauncher {
public:
    struct Call {
        bool waited;       // RunAndWait, or the shell's open
        std::string file;  // the command line of RunAndWait
        std::string parameters;
        std::string folder;
        int showMode;
    };
    std::vector<Call> calls;
    bool canCreate = true;
    // What the started program does while the setup waits.
    std::function<void(const std::string& commandLine)> onRun;

    void ShellOpen(const std::string& file, const std::string& parameters,
                   const std::string& folder, int showMode) override {
        calls.push_back(Call{false, file, parameters, folder, showMode});
    }
    bool RunAndWait(const std::string& commandLine, const std::string& workingFolder,
                    int showMode) override {
        calls.push_back(Call{true, commandLine, std::string(), workingFolder, showMode});
        if (!canCreate) return false;
        if (onRun) onRun(commandLine);
        return true;
    }
};

}  // namespace sk
