// The Windows backend of INI files: the profile functions.
#pragma once

#include "platform/ini_files.h"

namespace sk {

class Win32IniFiles : public IniFiles {
public:
    std::string ReadValue(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& def) override;
    std::vector<std::string> SectionKeys(const std::string& path,
                                         const std::string& section) override;
    bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) override;
};

}  // namespace sk
