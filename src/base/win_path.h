// Windows paths as text: a backslash ends each folder; "C:\" is a drive's
// root. The one set of these rules for the setup and the uninstaller.
#pragma once

#include <string>

namespace sk {

// What FolderOf gives for a file at the root of a drive.
enum class DriveRoot {
    Cut,   // "C:\a.txt" -> "C:", the form that takes a "\name" after it
    Keep,  // "C:\a.txt" -> "C:\", a folder Windows can be pointed at
};

// The text before the last backslash; "" when there is none.
inline std::string FolderOf(const std::string& path, DriveRoot root = DriveRoot::Cut) {
    const size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos) return std::string();
    if (root == DriveRoot::Keep && cut == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, cut);
}

// The text after the last of separators: by default the backslash alone;
// "\\/:" also takes a forward slash and a drive's colon, as Windows does.
inline std::string NameOf(const std::string& path, const char* separators = "\\") {
    const size_t cut = path.find_last_of(separators);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace sk
