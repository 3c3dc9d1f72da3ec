// The registry and the system queries on Windows.
#pragma once

#include "platform/system_queries.h"

namespace sk {

// The predefined key (an HKEY) of a registry root.
void* PredefinedRootKey(RegRoot root);

// A key opened with read access only; nullptr when it is missing or does
// not open so. The registry and the system checks both read through it.
std::unique_ptr<RegistryReadKey> OpenWin32ReadKey(RegRoot root, const std::string& key,
                                                  bool view64);

class Win32Registry : public Registry {
public:
    std::unique_ptr<RegistryKey> CreateKey(RegRoot root, const std::string& key, bool view64,
                                           bool* created) override;
    std::unique_ptr<RegistryKey> OpenKey(RegRoot root, const std::string& key,
                                         bool view64) override;
    std::unique_ptr<RegistryReadKey> OpenReadKey(RegRoot root, const std::string& key,
                                                 bool view64) override {
        return OpenWin32ReadKey(root, key, view64);
    }
};

class Win32SystemQueries : public SystemQueries {
public:
    std::string SpecialFolder(int csidl) override;
    std::string WindowsDirectory() override;
    std::string SystemDirectory() override;
    bool Environment(const std::string& name, std::string* value) override;
    uint16_t SystemDefaultLangId() override;
    std::string ShortDate() override;
    std::string DecimalSeparator() override;
    void LocalDate(int* year, int* month, int* day) override;
    void LocalTime(int* hour, int* minute, int* second, int* millisecond) override;
    int AnsiCodePage() override;
    std::string FromAnsi(const std::string& ansi) override;
    bool ToAnsi(const std::string& utf8, std::string* ansi) override;
    void Sleep(int milliseconds) override;
};

}  // namespace sk
