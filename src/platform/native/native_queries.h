// Native stand-ins for the registry and the system queries: values a test or
// a headless run sets. The registry keeps a 64-bit and a 32-bit view of
// HKLM\SOFTWARE apart, as 64-bit Windows does; other keys are shared.
#pragma once

#include <map>
#include <string>

#include "platform/system_queries.h"

namespace sk {

class MemoryRegistry : public Registry {
public:
    enum class Type { Sz, ExpandSz, Dword, Binary, MultiSz };
    struct Value {
        Type type = Type::Sz;
        std::string data;
    };
    void Set(RegRoot root, const std::string& key, const std::string& name, Value v, bool view64 = false);
    void SetText(RegRoot root, const std::string& key, const std::string& name, const std::string& text,
                 bool view64 = false) {
        Set(root, key, name, Value{Type::Sz, text}, view64);
    }
    const Value* Find(RegRoot root, const std::string& key, const std::string& name, bool view64) const;
    bool KeyExists(RegRoot root, const std::string& key, bool view64) const;

    std::optional<std::string> ReadText(RegRoot root, const std::string& key, const std::string& value,
                                        bool view64) override;

private:
    std::string KeyId(RegRoot root, const std::string& key, bool view64) const;
    std::map<std::string, std::map<std::string, Value>> keys_;  // upper-cased ids and names
};

class FixedSystemQueries : public SystemQueries {
public:
    std::map<int, std::string> specialFolders;
    std::string windowsDirectory = "C:\\Windows";
    std::string systemDirectory = "C:\\Windows\\system32";
    std::map<std::string, std::string> environment;  // names compared without case
    uint16_t langId = 1033;
    std::string shortDate = "12/31/2026";

    std::string SpecialFolder(int csidl) override {
        auto it = specialFolders.find(csidl);
        return it == specialFolders.end() ? std::string() : it->second;
    }
    std::string WindowsDirectory() override { return windowsDirectory; }
    std::string SystemDirectory() override { return systemDirectory; }
    bool Environment(const std::string& name, std::string* value) override;
    uint16_t SystemDefaultLangId() override { return langId; }
    std::string ShortDate() override { return shortDate; }
};

}  // namespace sk
