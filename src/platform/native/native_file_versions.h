// The native backend of file versions: the version resource read out of the
// PE file itself, the time from the file's status, component release only
// recorded (Linux cannot load a Windows library).
#pragma once

#include <string>
#include <vector>

#include "platform/file_versions.h"
#include "platform/native/native_system.h"

namespace sk {

class NativeFileVersions : public FileVersions {
public:
    explicit NativeFileVersions(NativeFileSystem& fs) : fs_(fs) {}
    bool ReadFileVersion(const std::string& path, FileVersion* version) override;
    bool LastWriteTime(const std::string& path, LocalTime* time) override;
    void ReleaseComponent(const std::string& path) override { released.push_back(path); }

    std::vector<std::string> released;  // the paths given to ReleaseComponent, in order

private:
    NativeFileSystem& fs_;
};

// The fixed file version in the bytes of a PE file, found as Windows finds
// it: resource type 16 (version), name 1, the first language.
bool ReadPeFileVersion(const std::string& image, FileVersion* version);

}  // namespace sk
