// Native stand-ins for the registry and the system queries: values a test or
// a headless run sets. The registry keeps a 64-bit and a 32-bit view of
// HKLM\SOFTWARE apart, as 64-bit Windows does; other keys are shared.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "platform/system_queries.h"

namespace sk {

class MemoryRegistry : public Registry, public RegistryRemoval {
public:
    using Type = RegType;
    struct Value {
        Type type = Type::Sz;
        std::string data;
    };
    void Set(RegRoot root, const std::string& key, const std::string& name, Value v,
             bool view64 = false);
    void SetText(RegRoot root, const std::string& key, const std::string& name,
                 const std::string& text, bool view64 = false) {
        Set(root, key, name, Value{Type::Sz, text}, view64);
    }
    const Value* Find(RegRoot root, const std::string& key, const std::string& name,
                      bool view64) const;
    // Value names of a key in the order they were first written.
    std::vector<std::string> ValueNames(RegRoot root, const std::string& key, bool view64) const;

    // The names of a key's immediate subkeys as first written, sorted
    // without regard to case, as the registry enumerates them.
    std::vector<std::string> SubkeyNames(RegRoot root, const std::string& key, bool view64) const;
    // Removes a key with its values and subkeys.
    void RemoveKey(RegRoot root, const std::string& key, bool view64);

    // Makes CreateKey fail for this key and the keys below it, or SetValue
    // fail for one value name of it, as a key without access rights would.
    void RefuseKey(RegRoot root, const std::string& key, bool view64);
    void RefuseValue(RegRoot root, const std::string& key, const std::string& name, bool view64);

    struct KeyRef {
        RegRoot root;
        std::string key;
        bool view64;
    };
    // Keys that CreateKey made new, in order.
    std::vector<KeyRef> createdKeys;

    std::unique_ptr<RegistryKey> CreateKey(RegRoot root, const std::string& key, bool view64,
                                           bool* created) override;
    std::unique_ptr<RegistryKey> OpenKey(RegRoot root, const std::string& key,
                                         bool view64) override;
    std::unique_ptr<RegistryReadKey> OpenReadKey(RegRoot root, const std::string& key,
                                                 bool view64) override {
        return OpenReadKey(root, key, view64, nullptr);
    }
    // The same, counting the key in openCount (when given) while it is open,
    // as a test double that counts its handles needs.
    std::unique_ptr<RegistryReadKey> OpenReadKey(RegRoot root, const std::string& key, bool view64,
                                                 int* openCount);
    bool KeyExists(RegRoot root, const std::string& key, bool view64) const;
    // Every key with its values, one line each, for comparing whole states.
    std::vector<std::string> Dump() const;

    // A refused key refuses these as well.
    bool ListKey(RegRoot root, const std::string& key, bool view64,
                 std::vector<std::string>* values, std::vector<std::string>* subkeys) override;
    bool DeleteValue(RegRoot root, const std::string& key, const std::string& name,
                     bool view64) override;
    bool DeleteEmptyKey(RegRoot root, const std::string& key, bool view64) override;
    // The memory registry has no links.
    bool IsLink(RegRoot, const std::string&, bool) override { return false; }
    bool DeleteLink(RegRoot, const std::string&, bool) override { return false; }

private:
    struct Key {
        std::map<std::string, Value> values;  // upper-cased names
        std::vector<std::string> order;       // names as first written
        std::string name;                     // the last part of the path as first written
    };
    std::string KeyId(RegRoot root, const std::string& key, bool view64) const;
    bool Refused(const std::string& id) const;
    // Creates a key and its parents; true when the key itself was new.
    bool Make(RegRoot root, const std::string& key, bool view64);
    std::map<std::string, Key> keys_;  // upper-cased ids
    std::set<std::string> refusedKeys_, refusedValues_;
};

class FixedSystemQueries : public SystemQueries {
public:
    std::map<int, std::string> specialFolders;
    std::string windowsDirectory = "C:\\Windows";
    std::string systemDirectory = "C:\\Windows\\system32";
    std::map<std::string, std::string> environment;  // names compared without case
    uint16_t langId = 1033;
    std::string shortDate = "12/31/2026";
    int year = 2026, month = 12, day = 31;

    std::string SpecialFolder(int csidl) override {
        auto it = specialFolders.find(csidl);
        return it == specialFolders.end() ? std::string() : it->second;
    }
    std::string WindowsDirectory() override { return windowsDirectory; }
    std::string SystemDirectory() override { return systemDirectory; }
    bool Environment(const std::string& name, std::string* value) override;
    uint16_t SystemDefaultLangId() override { return langId; }
    std::string ShortDate() override { return shortDate; }
    std::string decimalSeparator = ".";
    std::string DecimalSeparator() override { return decimalSeparator; }
    void Sleep(int milliseconds) override { sleptMs += milliseconds; }
    int sleptMs = 0;
    int hour = 12, minute = 0, second = 0, millisecond = 0;
    int codePage = 1252;
    void LocalTime(int* h, int* m, int* s, int* ms) override {
        *h = hour;
        *m = minute;
        *s = second;
        *ms = millisecond;
    }
    int AnsiCodePage() override { return codePage; }
    // Windows-1252 whatever codePage says: the one page the tests need.
    std::string FromAnsi(const std::string& ansi) override { return Cp1252ToUtf8(ansi); }
    bool ToAnsi(const std::string& utf8, std::string* ansi) override {
        return Utf8ToCp1252(utf8, ansi);
    }
    void LocalDate(int* y, int* m, int* d) override {
        *y = year;
        *m = month;
        *d = day;
    }
};

}  // namespace sk
