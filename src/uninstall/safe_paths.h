// What an uninstall log may make the uninstaller touch. A log is only a
// text file in the installation folder: whatever it says, a record names a
// plain absolute path, and the system's own folders are never removed.
#pragma once

#include <map>
#include <set>
#include <string>

namespace sk {

struct UninstallPlatform;

// "X:\a\b" or "\\server\share\a": every part a plain name (no "." or "..",
// none of the characters Windows refuses, no dot or blank at its end, so
// that no part names another folder than it reads), under MAX_PATH.
bool IsPlainAbsolutePath(const std::string& path);

// The drive roots and the folders of the system: Windows and its system
// folders, every special folder the shell knows, the Program Files and
// other folders the environment names, the temporary folder, the folder
// of the user profiles and every profile in it. Each is protected itself;
// what lies inside may go.
class ProtectedFolders {
public:
    explicit ProtectedFolders(const UninstallPlatform& p);
    // By the path's text (and its long form, unless a file's path is given).
    bool Covers(const std::string& path, bool longForm = true) const;
    // By what the path names, whatever its spelling: another drive letter
    // for the same drive, a share, a link.
    bool CoversIdentity(const std::string& identity) const {
        return !identity.empty() && identities_.count(identity) != 0;
    }
    // The identities of the protected folders that the path lies in by its
    // text (drive roots left out: they only protect themselves).
    std::set<std::string> Around(const std::string& path) const;

private:
    void Add(const std::string& path);
    const UninstallPlatform& p_;
    std::set<std::string> folders_;       // upper-cased, no trailing backslash
    std::set<std::string> profileRoots_;  // folders whose every child is a profile
    std::set<std::string> identities_;
    std::map<std::string, std::string> identityOf_;  // folders_ key -> identity
};

}  // namespace sk
