#include "uninstall/safe_paths.h"

#include <cstring>
#include <vector>

#include "base/ascii.h"
#include "platform/system.h"
#include "platform/system_queries.h"
#include "uninstall/uninstaller.h"

namespace sk {
namespace {

constexpr size_t kMaxPath = 260;

bool IsPlainPart(const std::string& part) {
    if (part.empty() || part.back() == '.' || part.back() == ' ')
        return false;  // also "." and ".."
    for (unsigned char c : part)
        if (c < 0x20 || std::strchr("\\/:<>\"|?*", c) != nullptr) return false;
    return true;
}

// Where the parts below the root begin: after "X:\" or "\\server\share\";
// npos when the path has no such root.
size_t PartsStart(const std::string& path) {
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return 3;
    if (path.compare(0, 2, "\\\\") != 0) return std::string::npos;
    size_t server = path.find('\\', 2);
    if (server == std::string::npos || !IsPlainPart(path.substr(2, server - 2)))
        return std::string::npos;
    size_t share = path.find('\\', server + 1);
    if (share == std::string::npos || !IsPlainPart(path.substr(server + 1, share - server - 1)))
        return std::string::npos;
    return share + 1;
}

// Upper case, without the trailing backslashes.
std::string Key(std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return UpperAscii(path);
}

std::string Parent(const std::string& key) {
    size_t cut = key.find_last_of('\\');
    return cut == std::string::npos ? std::string() : key.substr(0, cut);
}

// A drive ("C:") or a share ("\\SERVER\SHARE") itself.
bool IsRoot(const std::string& key) {
    if (key.size() == 2 && key[1] == ':') return true;
    if (key.compare(0, 2, "\\\\") != 0) return false;
    size_t server = key.find('\\', 2);
    return server == std::string::npos || key.find('\\', server + 1) == std::string::npos;
}

// Every CSIDL the shell has defined.
constexpr int kLastCsidl = 0x3F;

const char* const kEnvironmentFolders[] = {
    "SystemDrive",
    "SystemRoot",
    "windir",
    "ProgramFiles",
    "ProgramFiles(x86)",
    "ProgramW6432",
    "CommonProgramFiles",
    "CommonProgramFiles(x86)",
    "CommonProgramW6432",
    "ProgramData",
    "ALLUSERSPROFILE",
    "PUBLIC",
    "USERPROFILE",
    "APPDATA",
    "LOCALAPPDATA",
    "TEMP",
    "TMP",
};

constexpr int kCsidlAppData = 0x1A;
constexpr int kCsidlProfile = 0x28;

}  // namespace

bool IsPlainAbsolutePath(const std::string& path) {
    if (path.size() >= kMaxPath) return false;
    size_t pos = PartsStart(path);
    if (pos == std::string::npos || pos >= path.size()) return false;
    for (;;) {
        size_t end = path.find('\\', pos);
        if (!IsPlainPart(
                path.substr(pos, end == std::string::npos ? std::string::npos : end - pos)))
            return false;
        if (end == std::string::npos) return true;
        pos = end + 1;
    }
}

ProtectedFolders::ProtectedFolders(const UninstallPlatform& p) : p_(p) {
    SystemQueries& q = p.system;
    const std::string windows = q.WindowsDirectory();
    Add(windows);
    Add(q.SystemDirectory());
    if (!windows.empty())
        for (const char* sub : {"\\System", "\\System32", "\\SysWOW64", "\\Sysnative"})
            Add(windows + sub);
    for (int csidl = 0; csidl <= kLastCsidl; ++csidl) Add(q.SpecialFolder(csidl));
    std::string v;
    for (const char* name : kEnvironmentFolders)
        if (q.Environment(name, &v)) Add(v);
    const std::string appData = q.SpecialFolder(kCsidlAppData);
    if (!appData.empty()) Add(appData + "\\Microsoft\\Internet Explorer\\Quick Launch");
    Add(p.files.TempPath());
    // The profiles' own folder, and so every profile in it.
    std::string profile = q.SpecialFolder(kCsidlProfile);
    std::string home;
    for (const std::string& one :
         {profile, q.Environment("USERPROFILE", &home) ? home : std::string()}) {
        if (one.empty()) continue;
        for (const std::string& form : {one, p.fileRemoval.LongPath(one)}) {
            std::string root = Parent(Key(form));
            if (root.empty()) continue;
            profileRoots_.insert(root);
            Add(root);
        }
    }
}

void ProtectedFolders::Add(const std::string& path) {
    if (path.empty()) return;
    const std::string id = IsRoot(Key(path)) ? std::string() : p_.fileRemoval.Identity(path);
    for (const std::string& form :
         {path, p_.fileRemoval.LongPath(path), p_.fileRemoval.FinalPath(path)}) {
        if (form.empty()) continue;
        folders_.insert(Key(form));
        if (!id.empty()) identityOf_[Key(form)] = id;
    }
    if (!id.empty()) identities_.insert(id);
}

bool ProtectedFolders::Covers(const std::string& path, bool longForm) const {
    const std::string forms[] = {path, longForm ? p_.fileRemoval.LongPath(path) : path};
    for (const std::string& form : forms) {
        const std::string key = Key(form);
        if (key.empty() || IsRoot(key) || folders_.count(key) || profileRoots_.count(Parent(key)))
            return true;
    }
    return false;
}

std::set<std::string> ProtectedFolders::Around(const std::string& path) const {
    std::set<std::string> ids;
    for (std::string key = Key(path); !key.empty() && !IsRoot(key); key = Parent(key)) {
        auto it = identityOf_.find(key);
        if (it != identityOf_.end()) ids.insert(it->second);
    }
    return ids;
}

}  // namespace sk
