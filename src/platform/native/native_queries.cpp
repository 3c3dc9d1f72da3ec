#include "platform/native/native_queries.h"

#include <cctype>

#include "script/ini_file.h"

namespace sk {
namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string MemoryRegistry::KeyId(RegRoot root, const std::string& key, bool view64) const {
    std::string k = Upper(key);
    while (!k.empty() && k.back() == '\\') k.pop_back();
    bool split = root == RegRoot::LocalMachine && (k == "SOFTWARE" || k.rfind("SOFTWARE\\", 0) == 0);
    return std::to_string(static_cast<int>(root)) + (split ? (view64 ? ":64:" : ":32:") : "::") + k;
}

void MemoryRegistry::Set(RegRoot root, const std::string& key, const std::string& name, Value v, bool view64) {
    keys_[KeyId(root, key, view64)][Upper(name)] = std::move(v);
}

const MemoryRegistry::Value* MemoryRegistry::Find(RegRoot root, const std::string& key, const std::string& name,
                                                  bool view64) const {
    auto k = keys_.find(KeyId(root, key, view64));
    if (k == keys_.end()) return nullptr;
    auto v = k->second.find(Upper(name));
    return v == k->second.end() ? nullptr : &v->second;
}

bool MemoryRegistry::KeyExists(RegRoot root, const std::string& key, bool view64) const {
    return keys_.count(KeyId(root, key, view64)) != 0;
}

std::optional<std::string> MemoryRegistry::ReadText(RegRoot root, const std::string& key, const std::string& value,
                                                    bool view64) {
    const Value* v = Find(root, key, value, view64);
    if (!v) return std::nullopt;
    if (v->type != Type::Sz && v->type != Type::ExpandSz)
        throw RegistryError("the registry value " + value + " is not text");
    return v->data;
}

bool FixedSystemQueries::Environment(const std::string& name, std::string* value) {
    for (const auto& [k, v] : environment) {
        if (EqualsNoCase(k, name)) {
            *value = v;
            return true;
        }
    }
    return false;
}

}  // namespace sk
