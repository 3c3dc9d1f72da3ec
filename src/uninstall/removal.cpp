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
#include "setup/run_log.h"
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

constexpr const char kOutsideWhy[] = "outside the installation folder, and the log was changed";

// A record as the log's reader would say it: "file [section] key" for an
// INI value, "ROOT\key: name" for a registry value.
std::string Readable(const char* section, const std::string& record) {
    const std::string s = section;
    std::vector<std::string> f = SplitFields(record, "*?");
    if (s == "INIValues" && f.size() == 3) return f[0] + " [" + f[1] + "] " + f[2];
    if (s == "RegistryValues" && f.size() == 2)
        return f[0] + ": " + (f[1].empty() ? std::string("(default)") : f[1]);
    return record;
}

bool IsShortcut(const std::string& path) {
    return path.size() > 4 && EqualsNoCase(path.substr(path.size() - 4), ".lnk");
}

}  // namespace

class RecordRemoval::Impl {
public:
    Impl(const UninstallPlatform& p, const IniFile& log, RemovalPlan plan)
        : p_(p),
          log_(log),
          plan_(std::move(plan)),
          view64_(log.ReadFlag("General", "x64", false)),
          appName_(log.ReadText("General", "AppName")),
          protected_(p),
          runLog_(plan_.log) {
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
        Section("INIValues", "INI value", &Impl::IniValue);
        Section("RegistryValues", "Registry value", &Impl::RegistryValue);
        Section("RegistryKeys", "Registry key", &Impl::RegistryKey);
        Section("Files", "File", &Impl::File);
        Section("Folders", "Folder", &Impl::Folder);
        // The registration: what lets the removal be run again.
        for (const KeyPlace& k : addRemoveKeys_) {
            why_.clear();
            Outcome o = Outcome::Outside;
            if (plan_.onlyInside)
                why_ = "the log was changed";
            else if (RemoveTree(k.root, k.key, 0))
                o = Outcome::Removed;
            else
                o = Failed();
            Count(o);
            Note("Add/Remove entry", "HKEY_LOCAL_MACHINE\\" + k.key, o);
        }
        RemoveOwn("Uninstall log", logRecords_);
    }

    void RemoveLast() {
        RemoveOwn("Uninstaller", lastRecords_);
        // Newest first, as they were kept.
        std::vector<std::string> kept;
        kept.swap(keptFolders_);
        for (const std::string& f : kept) {
            why_.clear();
            Outcome o = Folder(f);
            if (o == Outcome::Kept) why_ = "it holds what the setup did not make";
            Note("Folder", f, o);
            if (o == Outcome::Kept) continue;
            --report_.kept;
            Count(o);
        }
    }

    const RemovalReport& Report() const { return report_; }

private:
    // The log's own records: kept where the log was changed.
    void RemoveOwn(const char* kind, const std::vector<std::string>& files) {
        for (const std::string& f : files) {
            why_.clear();
            Outcome o = Outcome::Kept;
            if (plan_.onlyInside)
                why_ = "the log was changed";
            else
                o = RemoveFile(f);
            Count(o);
            Note(kind, f, o);
        }
    }

    // The records of a section, highest number first; a key that is no
    // record number is refused.
    void Section(const char* name, const char* kind, Outcome (Impl::*remove)(const std::string&)) {
        std::vector<std::pair<uint32_t, std::string>> records;
        for (const std::string& k : log_.Keys(name)) {
            if (k.empty() || k.size() > 9 ||
                k.find_first_not_of("0123456789") != std::string::npos) {
                ++report_.refused;
                if (runLog_)
                    runLog_->Line(std::string("Record refused: [") + name + "] " + k + "=" +
                                  log_.ReadText(name, k) + ": not a record number");
                continue;
            }
            uint32_t number = 0;
            for (char c : k) number = number * 10 + static_cast<uint32_t>(c - '0');
            records.emplace_back(number, log_.ReadText(name, k));
        }
        std::stable_sort(records.begin(), records.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const bool files = std::string(name) == "Files";
        for (const auto& r : records) {
            why_.clear();
            const Outcome o = (this->*remove)(r.second);
            Count(o);
            if (runLog_)
                Note(files && IsShortcut(r.second) ? "Shortcut" : kind, Readable(name, r.second),
                     o);
        }
    }

    // One line of the run's log for a record's outcome, with why_.
    void Note(const char* kind, const std::string& subject, Outcome o) {
        if (!runLog_ || o == Outcome::Deferred) return;
        static const char* const kWords[] = {
            " removed: ", " already gone: ", " kept: ",       " left to the restart: ",
            " failed: ",  " refused: ",      " not removed: "};
        std::string line = kind;
        line += kWords[static_cast<int>(o)];
        line += subject;
        if (!why_.empty()) line += ": " + why_;
        runLog_->Line(line);
    }

    // A failure, with the system's reason for the call that just failed.
    Outcome Failed() {
        if (why_.empty()) why_ = p_.files.LastErrorText();
        return Outcome::Failed;
    }
    Outcome Refused(const char* why) {
        why_ = why;
        return Outcome::Refused;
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
            if (recordedFolders_.count(Upper(part))) return FolderOf(part, DriveRoot::Keep);
            if (cut == std::string::npos) break;
        }
        return FolderOf(path, DriveRoot::Keep);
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
        if (!IsPlainAbsolutePath(path)) return Refuse("not a plain absolute path");
        if (protected_.Covers(path, folder))
            return Refuse("a drive root, a system or a special folder");
        FileRemoval& fr = p_.fileRemoval;
        const std::string final = fr.FinalPath(path);
        if (final.empty()) return PathCheck::Gone;
        if (protected_.Covers(final, false) ||
            (folder && protected_.CoversIdentity(fr.Identity(path))))
            return Refuse("names a drive root, a system or a special folder by another spelling");
        const std::string anchor = Anchor(path);
        const std::string& anchorFinal = FinalOf(anchor);
        const std::string expected = anchorFinal + path.substr(anchor.size());
        if (anchorFinal.empty() ||
            (!EqualsNoCase(final, expected) && !EqualsNoCase(final, fr.LongPath(expected)))) {
            why_ = "a link in its place or on its way, left with what it points to";
            return PathCheck::Link;
        }
        const std::set<std::string> mine = protected_.Around(path);
        for (const std::string& id : protected_.Around(final))
            if (!mine.count(id)) return Refuse("leads through a link into a protected folder");
        if (plan_.onlyInside && anchor != plan_.folder && anchor != folderLong_) {
            why_ = kOutsideWhy;
            return PathCheck::Outside;
        }
        return PathCheck::Ok;
    }

    PathCheck Refuse(const char* why) {
        why_ = why;
        return PathCheck::Refused;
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
        if (f.size() != 3 || f[1].empty() || f[2].empty())
            return Refused("not of the form file*?section*?key");
        const std::string& file = f[0];
        PathCheck c = Check(file, false);
        if (c != PathCheck::Ok) return Unless(c);
        if (!p_.files.FileExists(file) || !HasNoCase(p_.ini.SectionKeys(file, f[1]), f[2]))
            return Outcome::Gone;
        if (!p_.iniRemoval.DeleteKey(file, f[1], f[2])) why_ = p_.files.LastErrorText();
        std::vector<std::string> left = p_.ini.SectionKeys(file, f[1]);
        if (HasNoCase(left, f[2])) return Failed();
        if (left.empty()) p_.iniRemoval.DeleteSection(file, f[1]);
        return Outcome::Removed;
    }

    // ROOT\key*?name (an empty name is the key's default value).
    Outcome RegistryValue(const std::string& record) {
        size_t cut = record.find("*?");
        KeyPlace k;
        if (cut == std::string::npos || !ParseKey(record.substr(0, cut), &k))
            return Refused("not of the form ROOT\\key*?name");
        if (plan_.onlyInside) return OutsideRecord();
        const std::string name = record.substr(cut + 2);
        if (!p_.registry.ValueExists(k.root, k.key, name, view64_)) return Outcome::Gone;
        if (!p_.registryRemoval.DeleteValue(k.root, k.key, name, view64_))
            why_ = p_.files.LastErrorText();
        return p_.registry.ValueExists(k.root, k.key, name, view64_) ? Failed() : Outcome::Removed;
    }

    // A key goes only when its recorded values and subkeys have gone and
    // nothing else is left in it; the product's Add/Remove key goes whole,
    // with the registration at the end. A link goes as a link.
    Outcome RegistryKey(const std::string& record) {
        KeyPlace k;
        if (!ParseKey(record, &k)) return Refused("not of the form ROOT\\key");
        if (IsAddRemoveKey(k)) {
            addRemoveKeys_.push_back(k);
            return Outcome::Deferred;
        }
        if (plan_.onlyInside) return OutsideRecord();
        RegistryRemoval& rr = p_.registryRemoval;
        if (rr.IsLink(k.root, k.key, view64_)) {
            if (!rr.DeleteLink(k.root, k.key, view64_)) return Failed();
            why_ = "a registry link, removed as a link";
            return Outcome::Removed;
        }
        std::vector<std::string> values, subkeys;
        if (!rr.ListKey(k.root, k.key, view64_, &values, &subkeys)) return Outcome::Gone;
        if (!values.empty() || !subkeys.empty()) {
            why_ = "it holds values or keys the setup did not record";
            return Outcome::Kept;
        }
        return rr.DeleteEmptyKey(k.root, k.key, view64_) ? Outcome::Removed : Failed();
    }

    Outcome OutsideRecord() {
        why_ = kOutsideWhy;
        return Outcome::Outside;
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
        std::string reason = runLog_ ? fs.LastErrorText() : std::string();
        if (fs.FolderExists(path)) return Refused("a folder, not a file");
        if (!fs.FileExists(path)) return Outcome::Gone;
        // The setup keeps the read-only attribute its cabinet gave a file.
        if (fs.MakeWritable(path)) {
            if (fs.RemoveFile(path)) return Outcome::Removed;
            if (runLog_) reason = fs.LastErrorText();
        }
        if (!fs.FileExists(path)) return Outcome::Removed;
        why_ = reason;
        return AtRestart(path);
    }

    // A folder goes only when it is empty; one that holds nothing but what
    // goes at the next restart goes then too. One kept may go once the
    // uninstaller's own files have gone.
    Outcome Folder(const std::string& path) {
        PathCheck c = Check(path, true);
        if (c != PathCheck::Ok) return Unless(c);
        FileSystem& fs = p_.files;
        if (fs.FileExists(path)) return Refused("a file, not a folder");
        if (!fs.FolderExists(path)) return Outcome::Gone;
        if (fs.RemoveFolder(path)) return Outcome::Removed;
        for (const DirEntry& e : fs.List(path + "\\*"))
            if (!scheduled_.count(Upper(path + "\\" + e.name))) {
                keptFolders_.push_back(path);
                why_ = "not empty yet, tried again at the end";
                return Outcome::Kept;
            }
        why_ = "it holds only what goes at the restart";
        return AtRestart(path);
    }

    Outcome AtRestart(const std::string& path) {
        if (!p_.fileRemoval.RemoveAtRestart(path)) {
            const std::string now = why_;
            why_ = "cannot go now (" + now + ") nor at the restart: " + p_.files.LastErrorText();
            return Outcome::Failed;
        }
        scheduled_.insert(Upper(path));
        return Outcome::AtRestart;
    }

    const UninstallPlatform& p_;
    const IniFile& log_;
    const RemovalPlan plan_;
    const bool view64_;
    const std::string appName_;
    const ProtectedFolders protected_;
    RunLog* const runLog_;
    std::string why_;  // why the record's outcome is what it is, for the log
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
