// What the core asks Windows about installed files: the fixed file version
// of a version resource, the last-write time, and component release.
#pragma once

#include <cstdint>
#include <string>

namespace sk {

// The fixed file version: the high and low words of the most significant
// 32-bit word, then of the least significant one.
struct FileVersion {
    uint16_t part[4] = {0, 0, 0, 0};
};

// A time in local time, as the calendar and the clock read it.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class FileVersions {
public:
    virtual ~FileVersions() = default;
    // The file version of the file's version resource; false when the file
    // has none or it cannot be read.
    virtual bool ReadFileVersion(const std::string& path, FileVersion* version) = 0;
    // The file's last-write time in local time; false when the path is not
    // an existing file (a folder included).
    virtual bool LastWriteTime(const std::string& path, LocalTime* time) = 0;
    // Loads the library, calls its DllUnregisterServer once when it exports
    // one, and releases it; every failure is ignored.
    virtual void ReleaseComponent(const std::string& path) = 0;
};

}  // namespace sk
