// INI files in the Windows profile format, as the profile functions read
// and write them: a write changes one key and leaves the rest of the file.
#pragma once

#include <string>
#include <vector>

namespace sk {

class IniFiles {
public:
    virtual ~IniFiles() = default;
    // The value of a key; def when the file, section or key is missing.
    virtual std::string ReadValue(const std::string& path, const std::string& section,
                                  const std::string& key, const std::string& def) = 0;
    // The key names of a section in file order; empty when there is none.
    virtual std::vector<std::string> SectionKeys(const std::string& path,
                                                 const std::string& section) = 0;
    // Writes one key, creating the file (not its folder) when it is missing;
    // false on failure.
    virtual bool WriteValue(const std::string& path, const std::string& section,
                            const std::string& key, const std::string& value) = 0;
};

// What taking an installation away needs of INI files beyond IniFiles.
// Only the uninstaller uses it, so the setup does not carry it.
class IniRemoval {
public:
    virtual ~IniRemoval() = default;
    // Deletes one key of a section; false on failure.
    virtual bool DeleteKey(const std::string& path, const std::string& section,
                           const std::string& key) = 0;
    // Deletes a section with whatever it still holds; false on failure.
    virtual bool DeleteSection(const std::string& path, const std::string& section) = 0;
};

}  // namespace sk
