#include "platform/native/native_shell_links.h"

namespace sk {

bool NativeShellLinks::Save(const ShellLinkSpec& link, std::string* error) {
    // The marker makes the file exist (and fail) where a real .lnk would.
    try {
        std::unique_ptr<OutputFile> out = fs_.Create(link.linkPath);
        const std::string text = "shell link to " + link.target + "\r\n";
        out->Write(text.data(), text.size());
        out->Close();
    } catch (const FileError& e) {
        if (error) *error = e.what();
        return false;
    }
    saved.push_back(link);
    return true;
}

}  // namespace sk
