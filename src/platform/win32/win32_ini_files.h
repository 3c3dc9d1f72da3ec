// The Windows backend of INI files: the profile functions.
#pragma once

#include "platform/ini_files.h"

namespace sk {

// WritePrivateProfileStringA as always when the code page holds the path and
// the texts; otherwise the wide function, a new or empty file then made
// UTF-16 so that it holds the texts. A null key deletes the section, a null
// value the key. False on failure, and when the file is in the code page and
// the value's texts are not.
bool WriteProfileText(const std::string& path, const std::string& section, const std::string* key,
                      const std::string* value);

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
