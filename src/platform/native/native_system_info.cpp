/*
 * Answers the system queries from fields that the caller fills in, without asking the real system.
 * Where a query has a failure flag, the flag is looked at first and the output is then left unset.
 * Handles are made-up numbers: a successful open raises openHandles and the release methods lower
 * it, so a count above zero at the end points to a handle not released. SimulatedProcesses works
 * on the same process list, so a process ended there is gone from later walks through FirstProcess
 * and NextProcess.
 */
#include "platform/native/native_system_info.h"

#include "base/ascii.h"

namespace sk {
namespace {

class SimulatedGroups : public TokenGroupList {
public:
    explicit SimulatedGroups(std::vector<SimulatedSystemInfo::Group> groups)
        : groups_(std::move(groups)) {}
    size_t Count() const override { return groups_.size(); }
    // Must follow the same rule as AllocateGroupSid, because EqualSid compares plain numbers: rid
    // 544 is 1544 in both. The index is not checked and must be below Count().
    SysHandle Sid(size_t i) const override { return 1000 + groups_[i].rid; }
    uint32_t Attributes(size_t i) const override { return groups_[i].attributes; }

private:
    std::vector<SimulatedSystemInfo::Group> groups_;
};

constexpr SysHandle kToken = 7, kSnapshot = 8, kInternet = 9, kUrl = 10;

}  // namespace

bool SimulatedSystemInfo::QueryVersion(OsVersionInfo* info) {
    if (versionFails) return false;
    *info = version;
    return true;
}

// The module is ignored, and a function other than these two counts as absent.
bool SimulatedSystemInfo::HasFunction(const std::string& module, const std::string& function) {
    if (function == "IsWow64Process") return hasIsWow64Process;
    if (function == "CheckTokenMembership") return hasCheckTokenMembership;
    (void)module;
    return false;
}

bool SimulatedSystemInfo::IsWow64Process(bool* result) {
    if (wow64QueryFails) return false;
    *result = wow64;
    return true;
}

bool SimulatedSystemInfo::LocalMachineKeyExists(const std::string& path, bool view64) {
    return registry_->KeyExists(RegRoot::LocalMachine, path, view64);
}

std::unique_ptr<RegistryReadKey> SimulatedSystemInfo::OpenLocalMachineKey(const std::string& path,
                                                                          bool view64) {
    // The path is put in capitals before the lookup, so entries of unreadableKeys must be in
    // capitals to match. LocalMachineKeyExists still reports such a key.
    if (!registry_->KeyExists(RegRoot::LocalMachine, path, view64) ||
        unreadableKeys.count(UpperAscii(path)))
        return nullptr;
    return registry_->OpenReadKey(RegRoot::LocalMachine, path, view64, &openHandles);
}

bool SimulatedSystemInfo::AllocateGroupSid(uint32_t rid, SysHandle* sid) {
    if (sidFails) return false;
    ++openHandles;
    *sid = 1000 + rid;
    return true;
}

bool SimulatedSystemInfo::CheckTokenMembership(SysHandle sid, bool* member) {
    if (membershipCallFails) return false;
    *member = memberOf.count(static_cast<uint32_t>(sid - 1000)) != 0;
    return true;
}

bool SimulatedSystemInfo::OpenThreadToken(SysHandle* token, uint32_t* lastError) {
    if (!threadHasToken) {
        *lastError = threadTokenError;
        return false;
    }
    ++openHandles;
    *token = kToken;
    return true;
}

bool SimulatedSystemInfo::OpenProcessToken(SysHandle* token) {
    if (processTokenFails) return false;
    ++openHandles;
    *token = kToken;
    return true;
}

// Returns false even though it fills in the size, as a Windows size query without a buffer does.
// Two groups give 4 + 8 * 2 = 20 bytes.
bool SimulatedSystemInfo::QueryTokenGroupsSize(SysHandle, uint32_t* needed, uint32_t* lastError) {
    *needed = static_cast<uint32_t>(4 + 8 * tokenGroups.size());
    *lastError = groupsSizeError;
    return false;
}

std::unique_ptr<TokenGroupList> SimulatedSystemInfo::ReadTokenGroups(SysHandle, uint32_t) {
    if (readGroupsFails) return nullptr;
    return std::make_unique<SimulatedGroups>(tokenGroups);
}

SysHandle SimulatedSystemInfo::CreateProcessSnapshot() {
    if (snapshotFails) return kInvalidHandle;
    ++openHandles;
    return kSnapshot;
}

// The position is shared and the handle ignored, so one walk can run at a time. The list is read
// live: if entry 0 is ended after it was returned, the old entry 1 moves to 0 and NextProcess goes
// on with the old entry 2.
bool SimulatedSystemInfo::FirstProcess(SysHandle, ProcessEntry* entry) {
    nextProcess_ = 0;
    return NextProcess(kSnapshot, entry);
}

bool SimulatedSystemInfo::NextProcess(SysHandle, ProcessEntry* entry) {
    if (nextProcess_ >= processes.size()) return false;
    *entry = processes[nextProcess_++];
    return true;
}

std::string SimulatedSystemInfo::UpperCase(const std::string& text) { return UpperAscii(text); }

SysHandle SimulatedSystemInfo::OpenInternet(const std::string&) {
    if (internetOpenFails) return kNoHandle;
    ++openHandles;
    return kInternet;
}

SysHandle SimulatedSystemInfo::OpenInternetUrl(SysHandle, const std::string& url) {
    // Recorded before the check, so attempts at unreachable addresses are listed too.
    openedUrls.push_back(url);
    if (!reachableUrls.count(url)) return kNoHandle;
    ++openHandles;
    return kUrl;
}

bool SimulatedProcesses::Running(uint32_t id) const {
    for (const ProcessEntry& p : sys_->processes)
        if (p.processId == id) return true;
    return false;
}

void SimulatedProcesses::End(uint32_t id) {
    auto& list = sys_->processes;
    for (auto it = list.begin(); it != list.end();)
        it = it->processId == id ? list.erase(it) : it + 1;
}

std::string SimulatedProcesses::ProcessPath(uint32_t id) {
    auto it = paths.find(id);
    return Running(id) && it != paths.end() ? it->second : std::string();
}

// The result 1 means that a running process was asked to close, even if staysOpen keeps it
// running; WaitForExit tells whether it went.
int SimulatedProcesses::CloseWindows(uint32_t id) {
    calls.push_back("close " + std::to_string(id));
    if (!Running(id)) return 0;
    if (!staysOpen.count(id)) End(id);
    return 1;
}

// Does not wait: the time limit is ignored and the present state is the answer.
bool SimulatedProcesses::WaitForExit(uint32_t id, int) {
    calls.push_back("wait " + std::to_string(id));
    return !Running(id);
}

bool SimulatedProcesses::Terminate(uint32_t id) {
    calls.push_back("end " + std::to_string(id));
    if (!Running(id) || cannotEnd.count(id)) return false;
    End(id);
    return true;
}

// A refused start leaves no record, and a recorded one adds nothing to the process list.
bool SimulatedProcesses::Start(const std::string& program, const std::string& parameters,
                               const std::string& folder, bool removeProgramAtExit) {
    if (startFails) return false;
    started.push_back(Started{program, parameters, folder, removeProgramAtExit});
    return true;
}

}  // namespace sk
