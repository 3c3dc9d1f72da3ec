#include "platform/win32/win32_ini_files.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace sk {
namespace {

// GetPrivateProfileStringW into a buffer that grows until the answer fits:
// a full buffer returns its size less one (a value) or less two (a list).
// The wide function reads a file in the ANSI code page as the ANSI one does,
// and a UTF-16 file without stand-ins for what the code page lacks.
std::wstring Profile(const std::wstring& section, const wchar_t* key, const wchar_t* def,
                     const std::wstring& path, DWORD slack) {
    std::wstring buf(1024, L'\0');
    for (;;) {
        DWORD n = GetPrivateProfileStringW(section.c_str(), key, def, &buf[0],
                                           static_cast<DWORD>(buf.size()), path.c_str());
        if (n + slack < buf.size() || buf.size() >= (1u << 24)) {
            buf.resize(n);
            return buf;
        }
        buf.assign(buf.size() * 2, L'\0');
    }
}

}  // namespace

bool WriteProfileText(const std::string& path, const std::string& section, const std::string* key,
                      const std::string* value) {
    std::string a[4];
    const std::string* in[4] = {&section, key, value, &path};
    bool textFits = true;
    for (int i = 0; i < 3; ++i) textFits = textFits && (!in[i] || Utf8ToAnsi(*in[i], &a[i]));
    // What the code page holds goes as it always went, byte for byte.
    if (textFits && Utf8ToAnsi(path, &a[3]))
        return WritePrivateProfileStringA(a[0].c_str(), key ? a[1].c_str() : nullptr,
                                          value ? a[2].c_str() : nullptr, a[3].c_str()) != FALSE;
    std::wstring w[4];
    for (int i = 0; i < 4; ++i)
        if (in[i]) w[i] = Wide(*in[i]);
    if (!textFits && value) {
        // The profile functions write a file in the code page as they found
        // it, with stand-ins for what the page cannot hold: such a file is
        // left alone. They keep a UTF-16 file so, and a new or empty file is
        // made one. (A removal finds nothing of such texts in a code-page file.)
        HANDLE h = CreateFileW(w[3].c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            char head[2] = {0, 0};
            DWORD n = 0;
            bool ok = ReadFile(h, head, 2, &n, nullptr) != FALSE;
            if (ok && n == 0)
                ok = WriteFile(h, "\xFF\xFE", 2, &n, nullptr) && n == 2;
            else
                ok = ok && n == 2 && head[0] == '\xFF' && head[1] == '\xFE';
            CloseHandle(h);
            if (!ok) return false;
        }
    }
    return WritePrivateProfileStringW(w[0].c_str(), key ? w[1].c_str() : nullptr,
                                      value ? w[2].c_str() : nullptr, w[3].c_str()) != FALSE;
}

std::string Win32IniFiles::ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key, const std::string& def) {
    return Utf8(Profile(Wide(section), Wide(key).c_str(), Wide(def).c_str(), Wide(path), 1));
}

std::vector<std::string> Win32IniFiles::SectionKeys(const std::string& path,
                                                    const std::string& section) {
    const std::wstring list = Profile(Wide(section), nullptr, L"", Wide(path), 2);
    std::vector<std::string> keys;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find(L'\0', pos);
        if (end == std::wstring::npos) end = list.size();
        if (end > pos) keys.push_back(Utf8(list.data() + pos, static_cast<int>(end - pos)));
        pos = end + 1;
    }
    return keys;
}

bool Win32IniFiles::WriteValue(const std::string& path, const std::string& section,
                               const std::string& key, const std::string& value) {
    return WriteProfileText(path, section, &key, &value);
}

}  // namespace sk
