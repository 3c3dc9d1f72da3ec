// What the core asks Windows about the computer: registry values, the
// shell's special folders, the kernel's folder queries, the environment,
// the system language and today's date.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace sk {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Registry {
public:
    virtual ~Registry() = default;
    // The text of a value (REG_SZ or REG_EXPAND_SZ, unexpanded); nullopt when
    // the key or the value does not exist. A value of another type raises
    // RegistryError. view64 selects the 64-bit view of 64-bit Windows.
    virtual std::optional<std::string> ReadText(RegRoot root, const std::string& key, const std::string& value,
                                                bool view64) = 0;
};

class SystemQueries {
public:
    virtual ~SystemQueries() = default;
    // The path of the shell's special folder with this CSIDL; empty when the
    // shell does not know it.
    virtual std::string SpecialFolder(int csidl) = 0;
    virtual std::string WindowsDirectory() = 0;
    virtual std::string SystemDirectory() = 0;
    // The whole value of a process environment variable; false when unset.
    virtual bool Environment(const std::string& name, std::string* value) = 0;
    virtual uint16_t SystemDefaultLangId() = 0;
    // Today's date in the user's short date format.
    virtual std::string ShortDate() = 0;
};

}  // namespace sk
