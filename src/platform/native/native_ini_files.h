// The native backend of INI files: the project's own editable INI over the
// native file system, keeping every line it does not change.
#pragma once

#include "platform/ini_files.h"
#include "platform/system.h"

namespace sk {

class NativeIniFiles : public IniFiles, public IniRemoval {
public:
    explicit NativeIniFiles(FileSystem& fs) : fs_(fs) {}
    std::string ReadValue(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& def) override;
    std::vector<std::string> SectionKeys(const std::string& path,
                                         const std::string& section) override;
    bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) override;
    bool DeleteKey(const std::string& path, const std::string& section,
                   const std::string& key) override;
    bool DeleteSection(const std::string& path, const std::string& section) override;

private:
    // Reads the file, lets change edit it and writes it back when it changed.
    template <typename Change>
    bool Edit(const std::string& path, Change change);
    FileSystem& fs_;
};

}  // namespace sk
