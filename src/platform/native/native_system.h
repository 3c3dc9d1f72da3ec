// The native backends of the system services: real Linux files under a root
// folder that holds one folder per drive letter ("C:\x" is root/c/x), letter
// case ignored as on Windows; fonts only recorded.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "platform/cabinet_reader.h"
#include "platform/system.h"

namespace sk {

class NativeFileSystem : public FileSystem, public FileRemoval {
public:
    // tempPath and programPath are Windows paths inside the root.
    NativeFileSystem(std::string root, std::string tempPath, std::string programPath);

    // The Linux path of a Windows path.
    std::string HostPath(const std::string& path) const;

    std::string TempPath() override { return tempPath_; }
    std::string ProgramPath() override { return programPath_; }
    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    bool CreateFolder(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    bool MakeWritable(const std::string& path) override;
    std::vector<DirEntry> List(const std::string& pattern) override;
    std::unique_ptr<InputFile> OpenRead(const std::string& path) override;
    std::unique_ptr<OutputFile> Create(const std::string& path) override;
    std::unique_ptr<OutputFile> CreateNew(const std::string& path) override;
    bool CopyFileReplacing(const std::string& from, const std::string& to) override;
    bool MoveReplacing(const std::string& from, const std::string& to) override;
    // What statvfs says of the drive's folder, unless a test set the figure.
    int64_t FreeSpace(const std::string& root) override;
    void SetFreeSpace(char drive, int64_t bytes) { freeSpace_[UpperAscii(drive)] = bytes; }
    std::string LastErrorText() override;

    // Removal at the next start of Windows is only recorded, in order; the
    // file system has no short names, so a long path is the path itself.
    bool RemoveAtRestart(const std::string& path) override;
    std::string LongPath(const std::string& path) override { return path; }
    // The device and inode; the Windows path of the real path.
    std::string Identity(const std::string& path) override;
    std::string FinalPath(const std::string& path) override;
    std::vector<std::string> restartRemovals;
    bool refuseRestartRemoval = false;

    // The files open now, by device and inode: Windows refuses to delete an
    // open file, and so does this file system, so that a file left open
    // shows here as it would there.
    using OpenFiles = std::multiset<std::pair<dev_t, ino_t>>;
    size_t OpenCount() const { return open_->size(); }

private:
    std::string root_, tempPath_, programPath_;
    std::shared_ptr<OpenFiles> open_ = std::make_shared<OpenFiles>();
    std::map<char, int64_t> freeSpace_;
};

// A cabinet reader that takes Windows paths and hands the mapped ones on.
class MappedCabinetReader : public CabinetReader {
public:
    MappedCabinetReader(NativeFileSystem& fs, std::unique_ptr<CabinetReader> inner)
        : fs_(fs), inner_(std::move(inner)) {}
    void ExtractAll(const std::string& cabinetPath, const std::string& destFolder) override {
        inner_->ExtractAll(fs_.HostPath(cabinetPath), fs_.HostPath(destFolder));
    }
    void ExtractSingle(const std::string& cabinetPath, const std::string& storedName,
                       const std::string& target, const CabinetSeen& seen) override {
        inner_->ExtractSingle(fs_.HostPath(cabinetPath), storedName, fs_.HostPath(target), seen);
    }

private:
    NativeFileSystem& fs_;
    std::unique_ptr<CabinetReader> inner_;
};

class RecordingFonts : public FontServices {
public:
    bool AddFont(const std::string& path) override {
        added.insert(path);
        return true;
    }
    bool RemoveFont(const std::string& path) override { return added.erase(path) != 0; }
    void BroadcastFontChange() override { ++broadcasts; }
    std::set<std::string> added;
    int broadcasts = 0;
};

}  // namespace sk
