// The system checks' queries and the launching of programs on Windows.
#pragma once

#include "platform/system_info_platform.h"

namespace sk {

class Win32SystemInfo : public SystemInfoPlatform {
public:
    bool QueryVersion(OsVersionInfo* info) override;
    uint32_t GetVersion() override;
    bool HasFunction(const std::string& module, const std::string& function) override;
    bool IsWow64Process(bool* wow64) override;
    bool LocalMachineKeyExists(const std::string& path, bool view64) override;
    std::unique_ptr<RegistryReadKey> OpenLocalMachineKey(const std::string& path,
                                                         bool view64) override;
    bool AllocateGroupSid(uint32_t rid, SysHandle* sid) override;
    void FreeSid(SysHandle sid) override;
    bool CheckTokenMembership(SysHandle sid, bool* member) override;
    bool OpenThreadToken(SysHandle* token, uint32_t* lastError) override;
    bool OpenProcessToken(SysHandle* token) override;
    bool QueryTokenGroupsSize(SysHandle token, uint32_t* needed, uint32_t* lastError) override;
    std::unique_ptr<TokenGroupList> ReadTokenGroups(SysHandle token, uint32_t size) override;
    bool EqualSid(SysHandle a, SysHandle b) override;
    SysHandle CreateProcessSnapshot() override;
    bool FirstProcess(SysHandle snapshot, ProcessEntry* entry) override;
    bool NextProcess(SysHandle snapshot, ProcessEntry* entry) override;
    void CloseHandle(SysHandle handle) override;
    std::string UpperCase(const std::string& text) override;
    SysHandle OpenInternet(const std::string& agent) override;
    SysHandle OpenInternetUrl(SysHandle internet, const std::string& url) override;
    void CloseInternetHandle(SysHandle handle) override;
    bool RequestRestart() override;
    bool EnableShutdownPrivilege() override;
};

class Win32Launcher : public ProgramLauncher {
public:
    void ShellOpen(const std::string& file, const std::string& parameters,
                   const std::string& folder, int showMode) override;
    bool RunAndWait(const std::string& commandLine, const std::string& workingFolder,
                    int showMode) override;
};

}  // namespace sk
