#include "uninstall/removal.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "base/ascii.h"
#include "platform/ini_files.h"
#include "platform/system.h"
#include "platform/system_queries.h"
#include "uninstall/safe_paths.h"
#include "uninstall/uninstaller.h"

namespace sk {
namespace {

// In the order of RemovalReport's counters.
enum class Outcome { Removed, Gone, Kept, AtRestart, Failed, Refused };

constexpr const char kAddRemoveKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Deeper than any key a setup makes; a log cannot send the removal down forever.
constexpr int kMaxKeyDepth = 32;

struct KeyPlace {
    RegRoot root = RegRoot::CurrentUser;
    std::string key;
};

// "ROOT\key" as the setup records it: the root as the setup chose it (a
// text it does not know meant HKEY_CURRENT_USER), a key of plain parts.
bool ParseKey(const std::string& text, KeyPlace* place) {
    size_t cut = text.find('\\');
    if (cut == std::string::npos) return false;
    const std::string root = UpperAscii(text.substr(0, cut));
    place->root = root == "HKEY_CLASSES_ROOT"    ? RegRoot::ClassesRoot
                  : root == "HKEY_LOCAL_MACHINE" ? RegRoot::LocalMachine
                  : root == "HKEY_USERS"         ? RegRoot::Users
                                                 : RegRoot::CurrentUser;
    place->key = text.substr(cut + 1);
    if (place->key.empty()) return false;
    for (size_t pos = 0;;) {
        size_t end = place->key.find('\\', pos);
        if (end == pos || pos == place->key.size()) return false;  // an empty part
        if (end == std::string::npos) return true;
        pos = end + 1;
    }
}

bool HasNoCase(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (EqualsNoCase(n, name)) return true;
    return false;
}

class Removal {
public:
    Removal(const UninstallPlatform& p, const IniFile& log)
        : p_(p),
          log_(log),
          view64_(log.ReadFlag("General", "x64", false)),
          appName_(log.ReadText("General", "AppName")),
          protected_(p) {}

    RemovalReport Run() {
        Section("INIValues", &Removal::IniValue);
        Section("RegistryValues", &Removal::RegistryValue);
        Section("RegistryKeys", &Removal::RegistryKey);
        Section("Files", &Removal::File);
        Section("Folders", &Removal::Folder);
        return report_;
    }

private:
    // The records of a section, highest number first; a key that is no
    // record number is refused.
    void Section(const char* name, Outcome (Removal::*remove)(const std::string&)) {
        std::vector<std::pair<uint32_t, std::string>> records;
        for (const std::string& k : log_.Keys(name)) {
            if (k.empty() || k.size() > 9 ||
                k.find_first_not_of("0123456789") != std::string::npos) {
                ++report_.refused;
                continue;
            }
            uint32_t number = 0;
            for (char c : k) number = number * 10 + static_cast<uint32_t>(c - '0');
            records.emplace_back(number, log_.ReadText(name, k));
        }
        std::stable_sort(records.begin(), records.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& r : records) Count((this->*remove)(r.second));
    }

    void Count(Outcome o) {
        int* counters[] = {&report_.removed,   &report_.gone,   &report_.kept,
                           &report_.atRestart, &report_.failed, &report_.refused};
        ++*counters[static_cast<int>(o)];
    }

    // file*?section*?key: the key, and the section when nothing is left in it.
    Outcome IniValue(const std::string& record) {
        std::vector<std::string> f = SplitFields(record, "*?");
        if (f.size() != 3 || !IsPlainAbsolutePath(f[0]) || f[1].empty() || f[2].empty())
            return Outcome::Refused;
        const std::string& file = f[0];
        if (!p_.files.FileExists(file) || !HasNoCase(p_.ini.SectionKeys(file, f[1]), f[2]))
            return Outcome::Gone;
        p_.iniRemoval.DeleteKey(file, f[1], f[2]);
        std::vector<std::string> left = p_.ini.SectionKeys(file, f[1]);
        if (HasNoCase(left, f[2])) return Outcome::Failed;
        if (left.empty()) p_.iniRemoval.DeleteSection(file, f[1]);
        return Outcome::Removed;
    }

    // ROOT\key*?name (an empty name is the key's default value).
    Outcome RegistryValue(const std::string& record) {
        size_t cut = record.find("*?");
        KeyPlace k;
        if (cut == std::string::npos || !ParseKey(record.substr(0, cut), &k))
            return Outcome::Refused;
        const std::string name = record.substr(cut + 2);
        if (!p_.registry.ValueExists(k.root, k.key, name, view64_)) return Outcome::Gone;
        p_.registryRemoval.DeleteValue(k.root, k.key, name, view64_);
        return p_.registry.ValueExists(k.root, k.key, name, view64_) ? Outcome::Failed
                                                                     : Outcome::Removed;
    }

    // A key goes only when its recorded values and subkeys have gone and
    // nothing else is left in it; the product's Add/Remove key goes whole.
    Outcome RegistryKey(const std::string& record) {
        KeyPlace k;
        if (!ParseKey(record, &k)) return Outcome::Refused;
        std::vector<std::string> values, subkeys;
        if (!p_.registryRemoval.ListKey(k.root, k.key, view64_, &values, &subkeys))
            return Outcome::Gone;
        if (IsAddRemoveKey(k))
            return RemoveTree(k.root, k.key, 0) ? Outcome::Removed : Outcome::Failed;
        if (!values.empty() || !subkeys.empty()) return Outcome::Kept;
        return p_.registryRemoval.DeleteEmptyKey(k.root, k.key, view64_) ? Outcome::Removed
                                                                         : Outcome::Failed;
    }

    bool IsAddRemoveKey(const KeyPlace& k) const {
        // One plain part below Uninstall: never the Uninstall key itself.
        return k.root == RegRoot::LocalMachine && !appName_.empty() &&
               appName_.find('\\') == std::string::npos &&
               EqualsNoCase(k.key, kAddRemoveKey + appName_);
    }

    bool RemoveTree(RegRoot root, const std::string& key, int depth) {
        std::vector<std::string> values, subkeys;
        if (depth > kMaxKeyDepth ||
            !p_.registryRemoval.ListKey(root, key, view64_, &values, &subkeys))
            return false;
        for (const std::string& s : subkeys) RemoveTree(root, key + "\\" + s, depth + 1);
        for (const std::string& v : values) p_.registryRemoval.DeleteValue(root, key, v, view64_);
        return p_.registryRemoval.DeleteEmptyKey(root, key, view64_);
    }

    // A file that cannot go now (in use) goes at the next restart.
    Outcome File(const std::string& path) {
        if (!IsPlainAbsolutePath(path) || protected_.Covers(path) || p_.files.FolderExists(path))
            return Outcome::Refused;
        FileSystem& fs = p_.files;
        if (!fs.FileExists(path)) return Outcome::Gone;
        if (fs.RemoveFile(path)) return Outcome::Removed;
        // The setup keeps the read-only attribute its cabinet gave a file.
        if (fs.MakeWritable(path) && fs.RemoveFile(path)) return Outcome::Removed;
        if (!fs.FileExists(path)) return Outcome::Removed;
        return AtRestart(path);
    }

    // A folder goes only when it is empty; one that holds nothing but what
    // goes at the next restart goes then too.
    Outcome Folder(const std::string& path) {
        if (!IsPlainAbsolutePath(path) || protected_.Covers(path) || p_.files.FileExists(path))
            return Outcome::Refused;
        FileSystem& fs = p_.files;
        if (!fs.FolderExists(path)) return Outcome::Gone;
        if (fs.RemoveFolder(path)) return Outcome::Removed;
        for (const DirEntry& e : fs.List(path + "\\*"))
            if (!scheduled_.count(UpperAscii(path + "\\" + e.name))) return Outcome::Kept;
        return AtRestart(path);
    }

    Outcome AtRestart(const std::string& path) {
        if (!p_.fileRemoval.RemoveAtRestart(path)) return Outcome::Failed;
        scheduled_.insert(UpperAscii(path));
        return Outcome::AtRestart;
    }

    const UninstallPlatform& p_;
    const IniFile& log_;
    const bool view64_;
    const std::string appName_;
    const ProtectedFolders protected_;
    std::set<std::string> scheduled_;  // upper-cased
    RemovalReport report_;
};

}  // namespace

RemovalReport RemoveRecords(const UninstallPlatform& p, const IniFile& log) {
    return Removal(p, log).Run();
}

}  // namespace sk
