// The Windows backend of file versions: version.dll and the loader.
#pragma once

#include "platform/file_versions.h"

namespace sk {

class Win32FileVersions : public FileVersions {
public:
    bool ReadFileVersion(const std::string& path, FileVersion* version) override;
    bool LastWriteTime(const std::string& path, LocalTime* time) override;
    void ReleaseComponent(const std::string& path) override;
};

}  // namespace sk
