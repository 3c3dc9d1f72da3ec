#include "uninstall/removal.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "base/ascii.h"
#include "base/win_path.h"
#include "platform/ini_files.h"
#include "platform/system_info_platform.h"
#include "platform/system.h"
#include "platform/system_queries.h"
#include "uninstall/safe_paths.h"
#include "uninstall/uninstaller.h"

namespace sk {
namespace {

// In the order of RemovalReport's counters.
enum class Outcome { Removed, Gone, Kept, AtRestart, Failed, Refused, Outside, Deferred };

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
    place->root = RegistryRoot(UpperAscii(text.substr(0, cut)));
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

std::string Upper(const std::string& s) { return UpperAscii(s); }

bool Under(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() && path[folder.size()] == '\\' &&
           EqualsNoCase(path.substr(0, folder.size()), folder);
}

// What a look at a record's path found.
enum class PathCheck { Ok, Refused, Gone, Link, Outside };

}  // namespace

class RecordRemoval::Impl {
public:
    Impl(const UninstallPlatform& p, const IniFile& log, RemovalPlan plan)
        : p_(p),
          log_(log),
          plan_(std::move(plan)),
          view64_(log.ReadFlag("General", "x64", false)),
          appName_(log.ReadText("General", "AppName")),
          protected_(p) {
        folderLong_ = p_.fileRemoval.LongPath(plan_.folder);
        for (const std::string& f : {plan_.folder, folderLong_})
            if (!f.empty()) logFiles_.insert(Upper(f + "\\Uninstall.ini"));
        for (const std::string& f : plan_.last) {
            lastFiles_.insert(Upper(f));
            lastFiles_.insert(Upper(p_.fileRemoval.LongPath(f)));
        }
        for (const std::string& k : log_.Keys("Folders"))
            recordedFolders_.insert(Upper(log_.ReadText("Folders", k)));
    }

    void RemoveAllButLast() {
        Section("INIValues", &Impl::IniValue);
        Section("RegistryValues", &Impl::RegistryValue);
        Section("RegistryKeys", &Impl::RegistryKey);
        Section("Files", &Impl::File);
        Section("Folders", &Impl::Folder);
        // The registration: what lets the removal be run again.
        for (const KeyPlace& k : addRemoveKeys_) {
            if (plan_.onlyInside) {
                ++report_.outside;
                continue;
            }
            Count(RemoveTree(k.root, k.key, 0) ? Outcome::Removed : Outcome::Failed);
        }
        for (const std::string& f : logRecords_) {
            if (plan_.onlyInside)
                ++report_.kept;
            else
                Count(RemoveFile(f));
        }
    }

    void RemoveLast() {
        for (const std::string& f : lastRecords_) {
            if (plan_.onlyInside)
                ++report_.kept;
            else
                Count(RemoveFile(f));
        }
        // Newest first, as they were kept.
        std::vector<std::string> kept;
        kept.swap(keptFolders_);
        for (const std::string& f : kept) {
            Outcome o = Folder(f);
            if (o == Outcome::Kept) continue;
            --report_.kept;
            Count(o);
        }
    }

    const RemovalReport& Report() const { return report_; }

private:
    // The records of a section, highest number first; a key that is no
    // record number is refused.
    void Section(const char* name, Outcome (Impl::*remove)(const std::string&)) {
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
        int* counters[] = {&report_.removed, &report_.gone,    &report_.kept,   &report_.atRestart,
                           &report_.failed,  &report_.refused, &report_.outside};
        if (o != Outcome::Deferred) ++*counters[static_cast<int>(o)];
    }

    // Where a record's path may not pass through a link: below the
    // installation folder, and below the topmost folder the setup made on
    // its way. Above that lies what was there before the installation.
    std::string Anchor(const std::string& path) const {
        if (Under(path, plan_.folder) || EqualsNoCase(path, plan_.folder)) return plan_.folder;
        if (Under(path, folderLong_) || EqualsNoCase(path, folderLong_)) return folderLong_;
        for (size_t cut = path.find('\\', 3);; cut = path.find('\\', cut + 1)) {
            const std::string part = cut == std::string::npos ? path : path.substr(0, cut);
            if (recordedFolders_.count(Upper(part))) return FolderOf(part);
            if (cut == std::string::npos) break;
        }
        return FolderOf(path);
    }

    const std::string& FinalOf(const std::string& folder) {
        auto it = finals_.find(Upper(folder));
        if (it == finals_.end())
            it = finals_.emplace(Upper(folder), p_.fileRemoval.FinalPath(folder)).first;
        return it->second;
    }

    // A record's path: plain, no protected folder by any spelling, not
    // through a link placed where the setup made things, and not landing in
    // a protected folder that its own text does not lie in.
    PathCheck Check(const std::string& path, bool folder) {
        if (!IsPlainAbsolutePath(path) || protected_.Covers(path, folder))
            return PathCheck::Refused;
        FileRemoval& fr = p_.fileRemoval;
        const std::string final = fr.FinalPath(path);
        if (final.empty()) return PathCheck::Gone;
        if (protected_.Covers(final, false) ||
            (folder && protected_.CoversIdentity(fr.Identity(path))))
            return PathCheck::Refused;
        const std::string anchor = Anchor(path);
        const std::string& anchorFinal = FinalOf(anchor);
        const std::string expected = anchorFinal + path.substr(anchor.size());
        if (anchorFinal.empty() ||
            (!EqualsNoCase(final, expected) && !EqualsNoCase(final, fr.LongPath(expected))))
            return PathCheck::Link;
        const std::set<std::string> mine = protected_.Around(path);
        for (const std::string& id : protected_.Around(final))
            if (!mine.count(id)) return PathCheck::Refused;
        if (plan_.onlyInside && anchor != plan_.folder && anchor != folderLong_)
            return PathCheck::Outside;
        return PathCheck::Ok;
    }

    static Outcome Unless(PathCheck c) {
        switch (c) {
            case PathCheck::Refused:
                return Outcome::Refused;
            case PathCheck::Gone:
                return Outcome::Gone;
            case PathCheck::Link:
                return Outcome::Kept;  // the link is left, and what it points to
            default:
                return Outcome::Outside;
        }
    }

    // file*?section*?key: the key, and the section when nothing is left in it.
    Outcome IniValue(const std::string& record) {
        std::vector<std::string> f = SplitFields(record, "*?");
        if (f.size() != 3 || f[1].empty() || f[2].empty()) return Outcome::Refused;
        const std::string& file = f[0];
        PathCheck c = Check(file, false);
        if (c != PathCheck::Ok) return Unless(c);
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
        if (plan_.onlyInside) return Outcome::Outside;
        const std::string name = record.substr(cut + 2);
        if (!p_.registry.ValueExists(k.root, k.key, name, view64_)) return Outcome::Gone;
        p_.registryRemoval.DeleteValue(k.root, k.key, name, view64_);
        return p_.registry.ValueExists(k.root, k.key, name, view64_) ? Outcome::Failed
                                                                     : Outcome::Removed;
    }

    // A key goes only when its recorded values and subkeys have gone and
    // nothing else is left in it; the product's Add/Remove key goes whole,
    // with the registration at the end. A link goes as a link.
    Outcome RegistryKey(const std::string& record) {
        KeyPlace k;
        if (!ParseKey(record, &k)) return Outcome::Refused;
        if (IsAddRemoveKey(k)) {
            addRemoveKeys_.push_back(k);
            return Outcome::Deferred;
        }
        if (plan_.onlyInside) return Outcome::Outside;
        RegistryRemoval& rr = p_.registryRemoval;
        if (rr.IsLink(k.root, k.key, view64_))
            return rr.DeleteLink(k.root, k.key, view64_) ? Outcome::Removed : Outcome::Failed;
        std::vector<std::string> values, subkeys;
        if (!rr.ListKey(k.root, k.key, view64_, &values, &subkeys)) return Outcome::Gone;
        if (!values.empty() || !subkeys.empty()) return Outcome::Kept;
        return rr.DeleteEmptyKey(k.root, k.key, view64_) ? Outcome::Removed : Outcome::Failed;
    }

    bool IsAddRemoveKey(const KeyPlace& k) const {
        // One plain part below Uninstall: never the Uninstall key itself.
        return k.root == RegRoot::LocalMachine && !appName_.empty() &&
               appName_.find('\\') == std::string::npos &&
               EqualsNoCase(k.key, kAddRemoveKey + appName_);
    }

    // Links inside the tree are deleted as links: what they point to is
    // no part of it.
    bool RemoveTree(RegRoot root, const std::string& key, int depth) {
        RegistryRemoval& rr = p_.registryRemoval;
        if (rr.IsLink(root, key, view64_)) return rr.DeleteLink(root, key, view64_);
        std::vector<std::string> values, subkeys;
        if (depth > kMaxKeyDepth || !rr.ListKey(root, key, view64_, &values, &subkeys))
            return false;
        for (const std::string& s : subkeys) RemoveTree(root, key + "\\" + s, depth + 1);
        for (const std::string& v : values) rr.DeleteValue(root, key, v, view64_);
        return rr.DeleteEmptyKey(root, key, view64_);
    }

    // The log and the uninstaller's own files wait for the end.
    Outcome File(const std::string& path) {
        const std::string key = Upper(path);
        if (logFiles_.count(key)) {
            logRecords_.push_back(path);
            return Outcome::Deferred;
        }
        if (lastFiles_.count(key)) {
            lastRecords_.push_back(path);
            return Outcome::Deferred;
        }
        return RemoveFile(path);
    }

    // A file that cannot go now (in use) goes at the next restart.
    Outcome RemoveFile(const std::string& path) {
        PathCheck c = Check(path, false);
        if (c != PathCheck::Ok) return Unless(c);
        FileSystem& fs = p_.files;
        // Tried first: a folder is never removed as a file, and a look
        // before each file would cost the common case two more calls.
        if (fs.RemoveFile(path)) return Outcome::Removed;
        if (fs.FolderExists(path)) return Outcome::Refused;
        if (!fs.FileExists(path)) return Outcome::Gone;
        // The setup keeps the read-only attribute its cabinet gave a file.
        if (fs.MakeWritable(path) && fs.RemoveFile(path)) return Outcome::Removed;
        if (!fs.FileExists(path)) return Outcome::Removed;
        return AtRestart(path);
    }

    // A folder goes only when it is empty; one that holds nothing but what
    // goes at the next restart goes then too. One kept may go once the
    // uninstaller's own files have gone.
    Outcome Folder(const std::string& path) {
        PathCheck c = Check(path, true);
        if (c != PathCheck::Ok) return Unless(c);
        FileSystem& fs = p_.files;
        if (fs.FileExists(path)) return Outcome::Refused;
        if (!fs.FolderExists(path)) return Outcome::Gone;
        if (fs.RemoveFolder(path)) return Outcome::Removed;
        for (const DirEntry& e : fs.List(path + "\\*"))
            if (!scheduled_.count(Upper(path + "\\" + e.name))) {
                keptFolders_.push_back(path);
                return Outcome::Kept;
            }
        return AtRestart(path);
    }

    Outcome AtRestart(const std::string& path) {
        if (!p_.fileRemoval.RemoveAtRestart(path)) return Outcome::Failed;
        scheduled_.insert(Upper(path));
        return Outcome::AtRestart;
    }

    const UninstallPlatform& p_;
    const IniFile& log_;
    const RemovalPlan plan_;
    const bool view64_;
    const std::string appName_;
    const ProtectedFolders protected_;
    std::string folderLong_;
    std::set<std::string> logFiles_, lastFiles_, recordedFolders_;  // upper-cased
    std::vector<KeyPlace> addRemoveKeys_;
    std::vector<std::string> logRecords_, lastRecords_, keptFolders_;
    std::map<std::string, std::string> finals_;  // folder, upper-cased -> its final path
    std::set<std::string> scheduled_;            // upper-cased
    RemovalReport report_;
};

RecordRemoval::RecordRemoval(const UninstallPlatform& p, const IniFile& log, RemovalPlan plan)
    : impl_(std::make_unique<Impl>(p, log, std::move(plan))) {}
RecordRemoval::~RecordRemoval() = default;
void RecordRemoval::RemoveAllButLast() { impl_->RemoveAllButLast(); }
void RecordRemoval::RemoveLast() { impl_->RemoveLast(); }
const RemovalReport& RecordRemoval::Report() const { return impl_->Report(); }

RemovalReport RemoveRecords(const UninstallPlatform& p, const IniFile& log) {
    RemovalPlan plan;
    plan.folder = log.ReadText("General", "InstallDir");
    RecordRemoval r(p, log, plan);
    r.RemoveAllButLast();
    r.RemoveLast();
    return r.Report();
}

}  // namespace sk
