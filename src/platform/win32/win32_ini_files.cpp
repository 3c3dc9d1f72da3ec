#include "platform/win32/win32_ini_files.h"

#include <windows.h>

namespace sk {
namespace {

// GetPrivateProfileStringA into a buffer that grows until the answer fits:
// a full buffer returns its size less one (a value) or less two (a list).
std::string Profile(const char* section, const char* key, const char* def, const std::string& path,
                    DWORD slack) {
    std::string buf(1024, '\0');
    for (;;) {
        DWORD n = GetPrivateProfileStringA(section, key, def, &buf[0],
                                           static_cast<DWORD>(buf.size()), path.c_str());
        if (n + slack < buf.size() || buf.size() >= (1u << 24)) {
            buf.resize(n);
            return buf;
        }
        buf.assign(buf.size() * 2, '\0');
    }
}

}  // namespace

std::string Win32IniFiles::ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key, const std::string& def) {
    return Profile(section.c_str(), key.c_str(), def.c_str(), path, 1);
}

std::vector<std::string> Win32IniFiles::SectionKeys(const std::string& path,
                                                    const std::string& section) {
    const std::string list = Profile(section.c_str(), nullptr, "", path, 2);
    std::vector<std::string> keys;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find('\0', pos);
        if (end == std::string::npos) end = list.size();
        if (end > pos) keys.push_back(list.substr(pos, end - pos));
        pos = end + 1;
    }
    return keys;
}

bool Win32IniFiles::WriteValue(const std::string& path, const std::string& section,
                               const std::string& key, const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) !=
           FALSE;
}

}  // namespace sk
