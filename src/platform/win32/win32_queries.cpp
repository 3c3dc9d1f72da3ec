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
        // Texts go in UTF-16 and are stored with their terminating zero, which
        // c_str() holds; a multi-string's zeros are in its data. Other data
        // goes as its bytes.
        const bool text = type == RegType::Sz || type == RegType::ExpandSz;
        const bool wide = text || type == RegType::MultiSz;
        const std::wstring w = wide ? Wide(data) : std::wstring();
        const BYTE* bytes = wide ? reinterpret_cast<const BYTE*>(w.c_str())
                                 : reinterpret_cast<const BYTE*>(data.data());
        const DWORD size =
            static_cast<DWORD>(wide ? (w.size() + (text ? 1 : 0)) * sizeof(wchar_t) : data.size());
        return RegSetValueExW(h_, Wide(name).c_str(), 0, RegType32(type), bytes, size) ==
               ERROR_SUCCESS;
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
        return RegQueryValueExW(h_, Wide(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
    }
    std::optional<std::string> ReadText(const std::string& name) override;
    std::optional<int32_t> ReadInteger(const std::string& name) override {
        DWORD type = 0, data = 0, size = sizeof data;
        LONG rc = RegQueryValueExW(h_, Wide(name).c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(&data), &size);
        // A value too long for a number is there all the same.
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return std::nullopt;
        if (rc != ERROR_SUCCESS || type != REG_DWORD)
            throw RegistryError("the registry value " + name + " is not a number");
        return static_cast<int32_t>(data);
    }
    std::vector<std::string> SubkeyNames() override {
        std::vector<std::string> names;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD len = 256;
            if (RegEnumKeyExW(h_, i, name, &len, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.push_back(Utf8(name, static_cast<int>(len)));
        }
        return names;
    }

private:
    HKEY h_;
};

std::optional<std::string> Win32ReadKey::ReadText(const std::string& name) {
    const std::wstring wname = Wide(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(h_, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw RegistryError("the registry value " + name + " is not text");
    // The value may grow between the two calls; its size is in bytes, and
    // may be odd.
    std::wstring buf(size / sizeof(wchar_t) + 2, L'\0');
    for (;;) {
        DWORD got = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
        LONG rc = RegQueryValueExW(h_, wname.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(&buf[0]), &got);
        if (rc == ERROR_MORE_DATA) {
            buf.resize(got / sizeof(wchar_t) + 2);
            continue;
        }
        if (rc != ERROR_SUCCESS) throw RegistryError("cannot read the registry value " + name);
        size_t n = got / sizeof(wchar_t);
        while (n > 0 && buf[n - 1] == L'\0') --n;
        return Utf8(buf.data(), static_cast<int>(n));
    }
}

}  // namespace

std::unique_ptr<RegistryKey> Win32Registry::CreateKey(RegRoot root, const std::string& key,
                                                      bool view64, bool* created) {
    HKEY h;
    DWORD disposition = 0;
    REGSAM sam = KEY_ALL_ACCESS | (view64 ? KEY_WOW64_64KEY : 0);
    if (RegCreateKeyExW(RootKey(root), Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, sam,
                        nullptr, &h, &disposition) != ERROR_SUCCESS)
        return nullptr;
    if (created) *created = disposition == REG_CREATED_NEW_KEY;
    return std::unique_ptr<RegistryKey>(new Win32Key(h));
}

std::unique_ptr<RegistryKey> Win32Registry::OpenKey(RegRoot root, const std::string& key,
                                                    bool view64) {
    HKEY h;
    REGSAM sam = KEY_ALL_ACCESS | (view64 ? KEY_WOW64_64KEY : 0);
    if (RegOpenKeyExW(RootKey(root), Wide(key).c_str(), 0, sam, &h) != ERROR_SUCCESS)
        return nullptr;
    return std::unique_ptr<RegistryKey>(new Win32Key(h));
}

std::unique_ptr<RegistryReadKey> OpenWin32ReadKey(RegRoot root, const std::string& key,
                                                  bool view64) {
    HKEY h;
    if (RegOpenKeyExW(RootKey(root), Wide(key).c_str(), 0,
                      KEY_READ | (view64 ? KEY_WOW64_64KEY : 0), &h) != ERROR_SUCCESS)
        return nullptr;
    return std::unique_ptr<RegistryReadKey>(new Win32ReadKey(h));
}

std::string Win32SystemQueries::SpecialFolder(int csidl) {
    LPITEMIDLIST pidl = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, csidl, &pidl) != S_OK || !pidl) return std::string();
    wchar_t path[MAX_PATH] = {};
    BOOL ok = SHGetPathFromIDListW(pidl, path);
    CoTaskMemFree(pidl);
    return ok ? Utf8(path) : std::string();
}

std::string Win32SystemQueries::WindowsDirectory() {
    wchar_t buf[MAX_PATH + 1];
    UINT n = GetWindowsDirectoryW(buf, MAX_PATH + 1);
    return n && n <= MAX_PATH ? Utf8(buf, static_cast<int>(n)) : std::string();
}

std::string Win32SystemQueries::SystemDirectory() {
    wchar_t buf[MAX_PATH + 1];
    UINT n = GetSystemDirectoryW(buf, MAX_PATH + 1);
    return n && n <= MAX_PATH ? Utf8(buf, static_cast<int>(n)) : std::string();
}

bool Win32SystemQueries::Environment(const std::string& name, std::string* value) {
    const std::wstring wname = Wide(name);
    std::wstring buf(260, L'\0');
    for (;;) {
        SetLastError(0);
        DWORD n =
            GetEnvironmentVariableW(wname.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) {
            value->clear();
            return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        }
        if (n < buf.size()) {
            *value = Utf8(buf.data(), static_cast<int>(n));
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
    wchar_t buf[128];
    int n = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buf, 128);
    return n > 0 ? Utf8(buf, n - 1) : std::string();
}

std::string Win32SystemQueries::DecimalSeparator() {
    wchar_t buf[8];
    int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8);
    return n > 1 ? Utf8(buf, n - 1) : std::string(".");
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
