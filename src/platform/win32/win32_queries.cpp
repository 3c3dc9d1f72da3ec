#include "platform/win32/win32_queries.h"

#include "platform/win32/win32_text.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace sk {
namespace {

HKEY RootKey(RegRoot r) { return static_cast<HKEY>(PredefinedRootKey(r)); }

DWORD RegType32(RegType t) {
    switch (t) {
        case RegType::Sz:
            return REG_SZ;
        case RegType::ExpandSz:
            return REG_EXPAND_SZ;
        case RegType::Dword:
            return REG_DWORD;
        case RegType::Binary:
            return REG_BINARY;
        case RegType::MultiSz:
            return REG_MULTI_SZ;
    }
    return REG_SZ;
}

class Win32Key : public RegistryKey {
public:
    explicit Win32Key(HKEY h) : h_(h) {}
    ~Win32Key() override { RegCloseKey(h_); }
    Win32Key(const Win32Key&) = delete;
    Win32Key& operator=(const Win32Key&) = delete;
    bool SetValue(const std::string& name, RegType type, const std::string& data) override {
        // Texts are stored with their terminating zero, which c_str() holds.
        bool text = type == RegType::Sz || type == RegType::ExpandSz;
        DWORD size = static_cast<DWORD>(data.size() + (text ? 1 : 0));
        return RegSetValueExA(h_, name.c_str(), 0, RegType32(type),
                              reinterpret_cast<const BYTE*>(data.c_str()), size) == ERROR_SUCCESS;
    }

private:
    HKEY h_;
};

class Win32ReadKey : public RegistryReadKey {
public:
    explicit Win32ReadKey(HKEY h) : h_(h) {}
    ~Win32ReadKey() override { RegCloseKey(h_); }
    Win32ReadKey(const Win32ReadKey&) = delete;
    Win32ReadKey& operator=(const Win32ReadKey&) = delete;
    bool HasValue(const std::string& name) override {
        return RegQueryValueExA(h_, name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
    }
    std::optional<std::string> ReadText(const std::string& name) override;
    std::optional<int32_t> ReadInteger(const std::string& name) override {
        DWORD type = 0, data = 0, size = sizeof data;
        LONG rc = RegQueryValueExA(h_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data),
                                   &size);
        // A value too long for a number is there all the same.
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return std::nullopt;
        if (rc != ERROR_SUCCESS || type != REG_DWORD)
            throw RegistryError("the registry value " + name + " is not a number");
        return static_cast<int32_t>(data);
    }
    std::vector<std::string> SubkeyNames() override {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD len = sizeof name;
            if (RegEnumKeyExA(h_, i, name, &len, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.emplace_back(name, len);
        }
        return names;
    }

private:
    HKEY h_;
};

std::optional<std::string> Win32ReadKey::ReadText(const std::string& name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(h_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw RegistryError("the registry value " + name + " is not text");
    // The value may grow between the two calls.
    std::vector<char> buf(size + 2, '\0');
    for (;;) {
        DWORD got = static_cast<DWORD>(buf.size());
        LONG rc = RegQueryValueExA(h_, name.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(buf.data()), &got);
        if (rc == ERROR_MORE_DATA) {
            buf.resize(got + 2);
            continue;
        }
        if (rc != ERROR_SUCCESS) throw RegistryError("cannot read the registry value " + name);
        std::string s(buf.data(), got);
        while (!s.empty() && s.back() == '\0') s.pop_back();
        return s;
    }
}

}  // namespace

std::unique_ptr<RegistryKey> Win32Registry::CreateKey(RegRoot root, const std::string& key,
                                                      bool view64, bool* created) {
    HKEY h;
    DWORD disposition = 0;
    REGSAM sam = KEY_ALL_ACCESS | (view64 ? KEY_WOW64_64KEY : 0);
    if (RegCreateKeyExA(RootKey(root), key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, sam,
                        nullptr, &h, &disposition) != ERROR_SUCCESS)
        return nullptr;
    if (created) *created = disposition == REG_CREATED_NEW_KEY;
    return std::unique_ptr<RegistryKey>(new Win32Key(h));
}

std::unique_ptr<RegistryKey> Win32Registry::OpenKey(RegRoot root, const std::string& key,
                                                    bool view64) {
    HKEY h;
    REGSAM sam = KEY_ALL_ACCESS | (view64 ? KEY_WOW64_64KEY : 0);
    if (RegOpenKeyExA(RootKey(root), key.c_str(), 0, sam, &h) != ERROR_SUCCESS) return nullptr;
    return std::unique_ptr<RegistryKey>(new Win32Key(h));
}

std::unique_ptr<RegistryReadKey> OpenWin32ReadKey(RegRoot root, const std::string& key,
                                                  bool view64) {
    HKEY h;
    if (RegOpenKeyExA(RootKey(root), key.c_str(), 0, KEY_READ | (view64 ? KEY_WOW64_64KEY : 0),
                      &h) != ERROR_SUCCESS)
        return nullptr;
    return std::unique_ptr<RegistryReadKey>(new Win32ReadKey(h));
}

std::string Win32SystemQueries::SpecialFolder(int csidl) {
    LPITEMIDLIST pidl = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, csidl, &pidl) != S_OK || !pidl) return std::string();
    char path[MAX_PATH] = {};
    BOOL ok = SHGetPathFromIDListA(pidl, path);
    CoTaskMemFree(pidl);
    return ok ? std::string(path) : std::string();
}

std::string Win32SystemQueries::WindowsDirectory() {
    char buf[MAX_PATH + 1];
    UINT n = GetWindowsDirectoryA(buf, sizeof buf);
    return n && n < sizeof buf ? std::string(buf, n) : std::string();
}

std::string Win32SystemQueries::SystemDirectory() {
    char buf[MAX_PATH + 1];
    UINT n = GetSystemDirectoryA(buf, sizeof buf);
    return n && n < sizeof buf ? std::string(buf, n) : std::string();
}

bool Win32SystemQueries::Environment(const std::string& name, std::string* value) {
    std::vector<char> buf(260);
    for (;;) {
        SetLastError(0);
        DWORD n = GetEnvironmentVariableA(name.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) {
            value->clear();
            return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        }
        if (n < buf.size()) {
            value->assign(buf.data(), n);
            return true;
        }
        buf.resize(n + 1);  // too small: n is the size needed
    }
}

void Win32SystemQueries::LocalDate(int* year, int* month, int* day) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    *year = t.wYear;
    *month = t.wMonth;
    *day = t.wDay;
}

void Win32SystemQueries::LocalTime(int* hour, int* minute, int* second, int* millisecond) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    *hour = t.wHour;
    *minute = t.wMinute;
    *second = t.wSecond;
    *millisecond = t.wMilliseconds;
}

int Win32SystemQueries::AnsiCodePage() { return static_cast<int>(GetACP()); }

std::string Win32SystemQueries::FromAnsi(const std::string& ansi) { return AnsiToUtf8(ansi); }

bool Win32SystemQueries::ToAnsi(const std::string& utf8, std::string* ansi) {
    return Utf8ToAnsi(utf8, ansi);
}

uint16_t Win32SystemQueries::SystemDefaultLangId() { return GetSystemDefaultLangID(); }

std::string Win32SystemQueries::ShortDate() {
    char buf[128];
    int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buf, sizeof buf);
    return n > 0 ? std::string(buf, n - 1) : std::string();
}

std::string Win32SystemQueries::DecimalSeparator() {
    char buf[8];
    int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf);
    return n > 1 ? std::string(buf, n - 1) : std::string(".");
}

void Win32SystemQueries::Sleep(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

void* PredefinedRootKey(RegRoot r) {
    switch (r) {
        case RegRoot::ClassesRoot:
            return HKEY_CLASSES_ROOT;
        case RegRoot::CurrentUser:
            return HKEY_CURRENT_USER;
        case RegRoot::LocalMachine:
            return HKEY_LOCAL_MACHINE;
        case RegRoot::Users:
            return HKEY_USERS;
        case RegRoot::CurrentConfig:
            return HKEY_CURRENT_CONFIG;
    }
    return HKEY_LOCAL_MACHINE;
}

}  // namespace sk
