// The registry and the system queries on Windows.
#pragma once

#include "platform/system_queries.h"

namespace sk {

// The text of a value of an open key (REG_SZ or REG_EXPAND_SZ, unexpanded,
// at any length); nullopt when it is missing, RegistryError for another type.
// The key is a HKEY.
std::optional<std::string> QueryTextValue(void* key, const std::string& name);

class Win32Registry : public Registry {
public:
    std::unique_ptr<RegistryKey> CreateKey(RegRoot root, const std::string& key, bool view64,
                                           bool* created) override;
    std::unique_ptr<RegistryKey> OpenKey(RegRoot root, const std::string& key, bool view64) override;
    bool KeyExists(RegRoot root, const std::string& key, bool view64) const override;
    bool ValueExists(RegRoot root, const std::string& key, const std::string& value, bool view64) const override;
    std::optional<std::string> ReadText(RegRoot root, const std::string& key, const std::string& value,
                                        bool view64) override;
};

class Win32SystemQueries : public SystemQueries {
public:
    std::string SpecialFolder(int csidl) override;
    std::string WindowsDirectory() override;
    std::string SystemDirectory() override;
    bool Environment(const std::string& name, std::string* value) override;
    uint16_t SystemDefaultLangId() override;
    std::string ShortDate() override;
    void LocalDate(int* year, int* month, int* day) override;
    void Sleep(int milliseconds) override;
};

}  // namespace sk
