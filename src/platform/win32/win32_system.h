// The Windows backends of the system services.
#pragma once

#include "platform/system.h"

namespace sk {

class Win32FileSystem : public FileSystem {
public:
    std::string TempPath() override;
    std::string ProgramPath() override;
    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    bool CreateFolder(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    bool MakeWritable(const std::string& path) override;
    std::vector<DirEntry> List(const std::string& pattern) override;
    std::unique_ptr<InputFile> OpenRead(const std::string& path) override;
    std::unique_ptr<OutputFile> Create(const std::string& path) override;
    // Without the truncation of CREATE_ALWAYS, which costs more than the
    // writing under Wine.
    std::unique_ptr<OutputFile> Rewrite(const std::string& path) override;
    std::unique_ptr<OutputFile> CreateNew(const std::string& path) override;
    bool CopyFileReplacing(const std::string& from, const std::string& to) override;
    bool MoveReplacing(const std::string& from, const std::string& to) override;
    // GetDiskFreeSpaceExW where the system has it, else LegacyFreeSpace.
    int64_t FreeSpace(const std::string& root) override;
    std::string LastErrorText() override;
};

// The free space by GetDiskFreeSpaceW's clusters, for systems without the
// Ex call (which alone knows of quotas); 0 on failure.
int64_t LegacyFreeSpace(const std::string& root);

class Win32Fonts : public FontServices {
public:
    bool AddFont(const std::string& path) override;
    bool RemoveFont(const std::string& path) override;
    void BroadcastFontChange() override;
};

// The program's arguments in UTF-8, split by the C runtime's own rules (as
// __argv is, which holds them in the ANSI code page only).
std::vector<std::string> ProgramArguments();

}  // namespace sk
