// What the core asks Windows about the computer: registry values, the
// shell's special folders, the kernel's folder queries, the environment,
// the system language and today's date.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace sk {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// The roots a script may name, in the order of RegRoot.
inline constexpr const char* kRegistryRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                     "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// The root key for an upper-cased root name, as the setup chooses it and the
// uninstaller reads it back: an unknown name is HKEY_CURRENT_USER.
inline RegRoot RegistryRoot(const std::string& upperName) {
    for (size_t i = 0; i < sizeof kRegistryRootNames / sizeof kRegistryRootNames[0]; ++i)
        if (upperName == kRegistryRootNames[i]) return static_cast<RegRoot>(i);
    return RegRoot::CurrentUser;
}

class RegistryError : public Error {
public:
    using Error::Error;
};

enum class RegType { Sz, ExpandSz, Dword, Binary, MultiSz };

// A REG_DWORD's data: four bytes, the lowest first.
inline std::string DwordBytes(uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    return std::string(b, 4);
}

// A key open with all access rights; closed when the object goes.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // data holds the value's bytes as the registry stores them, without the
    // terminating zero of a REG_SZ or REG_EXPAND_SZ text (it is added);
    // a REG_MULTI_SZ brings its own zeros. False when it cannot be written.
    virtual bool SetValue(const std::string& name, RegType type, const std::string& data) = 0;
    bool SetText(const std::string& name, const std::string& text) {
        return SetValue(name, RegType::Sz, text);
    }
    bool SetDword(const std::string& name, uint32_t v) {
        return SetValue(name, RegType::Dword, DwordBytes(v));
    }
};

// A key opened with read access only; closed when the object goes. Every
// reader of the registry goes through it, with one rule: a missing value
// reads as nullopt, a value of another type raises RegistryError.
class RegistryReadKey {
public:
    virtual ~RegistryReadKey() = default;
    // Whether the value exists, of whatever type.
    virtual bool HasValue(const std::string& name) = 0;
    // A text value (REG_SZ or REG_EXPAND_SZ, unexpanded), at any length.
    virtual std::optional<std::string> ReadText(const std::string& name) = 0;
    // A REG_DWORD value.
    virtual std::optional<int32_t> ReadInteger(const std::string& name) = 0;
    // The names of the immediate subkeys in the registry's enumeration order.
    virtual std::vector<std::string> SubkeyNames() = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // Opens or creates a key (and its missing parents) with all access
    // rights; nullptr when it cannot. created, when given, tells whether the
    // key was new.
    virtual std::unique_ptr<RegistryKey> CreateKey(RegRoot root, const std::string& key,
                                                   bool view64, bool* created) = 0;
    // Opens an existing key with all access rights, without creating it;
    // nullptr when it is missing or cannot be opened so. An empty key is the
    // root itself.
    virtual std::unique_ptr<RegistryKey> OpenKey(RegRoot root, const std::string& key,
                                                 bool view64) = 0;
    // Opens an existing key with read access only; nullptr when it is
    // missing or does not open so. view64 selects the 64-bit view of 64-bit
    // Windows; an empty key is the root itself.
    virtual std::unique_ptr<RegistryReadKey> OpenReadKey(RegRoot root, const std::string& key,
                                                         bool view64) = 0;

    // One value through OpenReadKey; a key that does not open has no values.
    bool ValueExists(RegRoot root, const std::string& key, const std::string& value, bool view64) {
        std::unique_ptr<RegistryReadKey> k = OpenReadKey(root, key, view64);
        return k && k->HasValue(value);
    }
    std::optional<std::string> ReadText(RegRoot root, const std::string& key,
                                        const std::string& value, bool view64) {
        std::unique_ptr<RegistryReadKey> k = OpenReadKey(root, key, view64);
        return k ? k->ReadText(value) : std::nullopt;
    }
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
    // Today's local date.
    virtual void LocalDate(int* year, int* month, int* day) = 0;
    // The local time of day.
    virtual void LocalTime(int* hour, int* minute, int* second, int* millisecond) = 0;
    // The ANSI code page the texts of the setup are written in.
    virtual int AnsiCodePage() = 0;
    // A text in that code page as UTF-8, the form of every text inside (for
    // files without a UTF-8 mark, which the ANSI functions used to read).
    virtual std::string FromAnsi(const std::string& ansi) = 0;
    // UTF-8 in that code page; false when a character has no place there.
    virtual bool ToAnsi(const std::string& utf8, std::string* ansi) = 0;
    // The decimal separator of the user's locale.
    virtual std::string DecimalSeparator() = 0;
    // Waits, as a released component may need a moment to let go of its file.
    virtual void Sleep(int milliseconds) = 0;
};

// What taking an installation away needs of the registry beyond Registry.
// Only the uninstaller uses it, so the setup does not carry it.
class RegistryRemoval {
public:
    virtual ~RegistryRemoval() = default;
    // The names of a key's values and of its immediate subkeys; false when
    // the key does not open.
    virtual bool ListKey(RegRoot root, const std::string& key, bool view64,
                         std::vector<std::string>* values, std::vector<std::string>* subkeys) = 0;
    // False when the value cannot be deleted (also when it is missing).
    virtual bool DeleteValue(RegRoot root, const std::string& key, const std::string& name,
                             bool view64) = 0;
    // Deletes a key that holds no values and no subkeys; false for any
    // other, for a missing one and for the root itself.
    virtual bool DeleteEmptyKey(RegRoot root, const std::string& key, bool view64) = 0;
    // Whether the key itself is a registry link, looked at without following it.
    virtual bool IsLink(RegRoot root, const std::string& key, bool view64) = 0;
    // Deletes a link key itself, never the key it points to.
    virtual bool DeleteLink(RegRoot root, const std::string& key, bool view64) = 0;
};

}  // namespace sk
