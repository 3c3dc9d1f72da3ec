// What an uninstall log may make the uninstaller touch. A log is only a
// text file in the installation folder: whatever it says, a record names a
// plain absolute path, and the system's own folders are never removed.
#pragma once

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
    bool Covers(const std::string& path) const;

private:
    void Add(const std::string& path);
    const UninstallPlatform& p_;
    std::set<std::string> folders_;       // upper-cased, no trailing backslash
    std::set<std::string> profileRoots_;  // folders whose every child is a profile
};

}  // namespace sk
