// The Windows backends of what only the uninstaller needs: removal at the
// next restart, registry and INI removal, other processes. Kept apart from
// the setup's backends so that setup.exe does not carry them.
#pragma once

#include "platform/ini_files.h"
#include "platform/system.h"
#include "platform/system_info_platform.h"
#include "platform/system_queries.h"

#include <vector>

namespace sk {

class Win32FileRemoval : public FileRemoval {
public:
    bool RemoveAtRestart(const std::string& path) override;
    std::string LongPath(const std::string& path) override;
    std::string Identity(const std::string& path) override;
    std::string FinalPath(const std::string& path) override;
};

class Win32RegistryRemoval : public RegistryRemoval {
public:
    bool ListKey(RegRoot root, const std::string& key, bool view64,
                 std::vector<std::string>* values, std::vector<std::string>* subkeys) override;
    bool DeleteValue(RegRoot root, const std::string& key, const std::string& name,
                     bool view64) override;
    bool DeleteEmptyKey(RegRoot root, const std::string& key, bool view64) override;
    bool IsLink(RegRoot root, const std::string& key, bool view64) override;
    bool DeleteLink(RegRoot root, const std::string& key, bool view64) override;
};

class Win32IniRemoval : public IniRemoval {
public:
    bool DeleteKey(const std::string& path, const std::string& section,
                   const std::string& key) override;
    bool DeleteSection(const std::string& path, const std::string& section) override;
};

class Win32ProcessControl : public ProcessControl {
public:
    uint32_t CurrentProcessId() override;
    std::string ProcessPath(uint32_t processId) override;
    int CloseWindows(uint32_t processId) override;
    bool WaitForExit(uint32_t processId, int milliseconds) override;
    bool Terminate(uint32_t processId) override;
    bool Start(const std::string& program, const std::string& parameters, const std::string& folder,
               bool removeProgramAtExit) override;
    bool StartAndWaitForResult(const std::string& program, const std::string& parameters,
                               const std::string& folder, int* result) override;
    void ReportResult(uint32_t firstStage, int result) override;
    bool TakeLock(const std::string& name, int milliseconds) override;
    ~Win32ProcessControl() override;

private:
    // Starts the program; its process handle in *process when given.
    bool Launch(const std::string& program, const std::string& parameters,
                const std::string& folder, bool removeProgramAtExit, void** process);
    std::vector<void*> locks_;  // mutex handles, held until the process ends
};

}  // namespace sk
