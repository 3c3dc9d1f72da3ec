#include "platform/native/native_queries.h"

#include "base/ascii.h"
#include "base/ini_file.h"

namespace sk {

std::string MemoryRegistry::KeyId(RegRoot root, const std::string& key, bool view64) const {
    std::string k = UpperAscii(key);
    while (!k.empty() && k.back() == '\\') k.pop_back();
    bool split =
        root == RegRoot::LocalMachine && (k == "SOFTWARE" || k.rfind("SOFTWARE\\", 0) == 0);
    return std::to_string(static_cast<int>(root)) + (split ? (view64 ? ":64:" : ":32:") : "::") + k;
}

bool MemoryRegistry::Make(RegRoot root, const std::string& key, bool view64) {
    bool isNew = false;
    size_t pos = 0;
    for (;;) {
        size_t sep = key.find('\\', pos);
        std::string part = key.substr(0, sep);
        if (!part.empty()) {
            auto [it, added] = keys_.emplace(KeyId(root, part, view64), Key{});
            if (added) {
                it->second.name = part.substr(part.find_last_of('\\') + 1);
                isNew = true;
            }
        }
        if (sep == std::string::npos) return isNew;
        pos = sep + 1;
    }
}

void MemoryRegistry::Set(RegRoot root, const std::string& key, const std::string& name, Value v,
                         bool view64) {
    Make(root, key, view64);
    Key& k = keys_[KeyId(root, key, view64)];
    auto [it, added] = k.values.insert_or_assign(UpperAscii(name), std::move(v));
    (void)it;
    if (added) k.order.push_back(name);
}

const MemoryRegistry::Value* MemoryRegistry::Find(RegRoot root, const std::string& key,
                                                  const std::string& name, bool view64) const {
    auto k = keys_.find(KeyId(root, key, view64));
    if (k == keys_.end()) return nullptr;
    auto v = k->second.values.find(UpperAscii(name));
    return v == k->second.values.end() ? nullptr : &v->second;
}

std::vector<std::string> MemoryRegistry::ValueNames(RegRoot root, const std::string& key,
                                                    bool view64) const {
    auto k = keys_.find(KeyId(root, key, view64));
    return k == keys_.end() ? std::vector<std::string>() : k->second.order;
}

std::vector<std::string> MemoryRegistry::SubkeyNames(RegRoot root, const std::string& key,
                                                     bool view64) const {
    const std::string prefix = KeyId(root, key, view64) + "\\";
    std::vector<std::string> names;
    for (auto it = keys_.lower_bound(prefix);
         it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        if (it->first.find('\\', prefix.size()) == std::string::npos)
            names.push_back(it->second.name);
    return names;
}

void MemoryRegistry::RemoveKey(RegRoot root, const std::string& key, bool view64) {
    const std::string id = KeyId(root, key, view64);
    for (auto it = keys_.begin(); it != keys_.end();) {
        bool below = it->first.size() > id.size() && it->first.compare(0, id.size(), id) == 0 &&
                     it->first[id.size()] == '\\';
        it = it->first == id || below ? keys_.erase(it) : std::next(it);
    }
}

bool MemoryRegistry::ListKey(RegRoot root, const std::string& key, bool view64,
                             std::vector<std::string>* values, std::vector<std::string>* subkeys) {
    if (!KeyExists(root, key, view64)) return false;
    *values = ValueNames(root, key, view64);
    *subkeys = SubkeyNames(root, key, view64);
    return true;
}

bool MemoryRegistry::DeleteValue(RegRoot root, const std::string& key, const std::string& name,
                                 bool view64) {
    const std::string id = KeyId(root, key, view64);
    auto k = keys_.find(id);
    if (k == keys_.end() || Refused(id) || refusedValues_.count(id + "\n" + UpperAscii(name)) ||
        !k->second.values.erase(UpperAscii(name)))
        return false;
    auto& order = k->second.order;
    for (auto it = order.begin(); it != order.end(); ++it) {
        if (UpperAscii(*it) == UpperAscii(name)) {
            order.erase(it);
            break;
        }
    }
    return true;
}

bool MemoryRegistry::DeleteEmptyKey(RegRoot root, const std::string& key, bool view64) {
    const std::string id = KeyId(root, key, view64);
    auto k = keys_.find(id);
    if (key.empty() || k == keys_.end() || Refused(id) || !k->second.values.empty() ||
        !SubkeyNames(root, key, view64).empty())
        return false;
    keys_.erase(k);
    return true;
}

std::vector<std::string> MemoryRegistry::Dump() const {
    std::vector<std::string> lines;
    for (const auto& [id, k] : keys_) {
        lines.push_back(id);
        for (const auto& [name, v] : k.values)
            lines.push_back(id + " " + name + "=" + std::to_string(static_cast<int>(v.type)) + ":" +
                            v.data);
    }
    return lines;
}

bool MemoryRegistry::KeyExists(RegRoot root, const std::string& key, bool view64) const {
    return keys_.count(KeyId(root, key, view64)) != 0;
}

void MemoryRegistry::RefuseKey(RegRoot root, const std::string& key, bool view64) {
    refusedKeys_.insert(KeyId(root, key, view64));
}

void MemoryRegistry::RefuseValue(RegRoot root, const std::string& key, const std::string& name,
                                 bool view64) {
    refusedValues_.insert(KeyId(root, key, view64) + "\n" + UpperAscii(name));
}

bool MemoryRegistry::Refused(const std::string& id) const {
    for (const std::string& r : refusedKeys_)
        if (id == r ||
            (id.size() > r.size() && id.compare(0, r.size(), r) == 0 && id[r.size()] == '\\'))
            return true;
    return false;
}

namespace {

class MemoryKey : public RegistryKey {
public:
    MemoryKey(MemoryRegistry& reg, RegRoot root, std::string key, bool view64, std::string id,
              const std::set<std::string>& refused)
        : reg_(reg),
          root_(root),
          key_(std::move(key)),
          view64_(view64),
          id_(std::move(id)),
          refused_(refused) {}
    bool SetValue(const std::string& name, RegType type, const std::string& data) override {
        if (refused_.count(id_ + "\n" + UpperAscii(name))) return false;
        reg_.Set(root_, key_, name, MemoryRegistry::Value{type, data}, view64_);
        return true;
    }

private:
    MemoryRegistry& reg_;
    RegRoot root_;
    std::string key_;
    bool view64_;
    std::string id_;
    const std::set<std::string>& refused_;
};

class MemoryReadKey : public RegistryReadKey {
public:
    MemoryReadKey(MemoryRegistry& reg, RegRoot root, std::string key, bool view64, int* openCount)
        : reg_(reg), root_(root), key_(std::move(key)), view64_(view64), openCount_(openCount) {
        if (openCount_) ++*openCount_;
    }
    ~MemoryReadKey() override {
        if (openCount_) --*openCount_;
    }
    bool HasValue(const std::string& name) override {
        return reg_.Find(root_, key_, name, view64_) != nullptr;
    }
    std::optional<std::string> ReadText(const std::string& name) override {
        const MemoryRegistry::Value* v = reg_.Find(root_, key_, name, view64_);
        if (!v) return std::nullopt;
        if (v->type != RegType::Sz && v->type != RegType::ExpandSz)
            throw RegistryError("the registry value " + name + " is not text");
        return v->data;
    }
    std::optional<int32_t> ReadInteger(const std::string& name) override {
        const MemoryRegistry::Value* v = reg_.Find(root_, key_, name, view64_);
        if (!v) return std::nullopt;
        if (v->type != RegType::Dword || v->data.size() != 4)
            throw RegistryError("the registry value " + name + " is not a number");
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v->data[i]);
        return static_cast<int32_t>(n);
    }
    std::vector<std::string> SubkeyNames() override {
        return reg_.SubkeyNames(root_, key_, view64_);
    }

private:
    MemoryRegistry& reg_;
    RegRoot root_;
    std::string key_;
    bool view64_;
    int* openCount_;
};

}  // namespace

std::unique_ptr<RegistryKey> MemoryRegistry::CreateKey(RegRoot root, const std::string& key,
                                                       bool view64, bool* created) {
    std::string id = KeyId(root, key, view64);
    if (key.empty() || Refused(id)) return nullptr;
    bool isNew = Make(root, key, view64);
    if (isNew) createdKeys.push_back(KeyRef{root, key, view64});
    if (created) *created = isNew;
    return std::make_unique<MemoryKey>(*this, root, key, view64, id, refusedValues_);
}

std::unique_ptr<RegistryKey> MemoryRegistry::OpenKey(RegRoot root, const std::string& key,
                                                     bool view64) {
    std::string id = KeyId(root, key, view64);
    // A refused key may exist but cannot be opened with all rights.
    if (!key.empty() && (!KeyExists(root, key, view64) || Refused(id))) return nullptr;
    return std::make_unique<MemoryKey>(*this, root, key, view64, id, refusedValues_);
}

std::unique_ptr<RegistryReadKey> MemoryRegistry::OpenReadKey(RegRoot root, const std::string& key,
                                                             bool view64, int* openCount) {
    // A key refused all rights still opens for reading.
    if (!key.empty() && !KeyExists(root, key, view64)) return nullptr;
    return std::make_unique<MemoryReadKey>(*this, root, key, view64, openCount);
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
