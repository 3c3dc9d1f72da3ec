#include "platform/win32/win32_file_versions.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_system_dlls.h"
#include "platform/win32/win32_text.h"

namespace sk {

bool Win32FileVersions::ReadFileVersion(const std::string& path, FileVersion* version) {
    auto infoSize = SystemFunction<decltype(&GetFileVersionInfoSizeW)>("version.dll",
                                                                       "GetFileVersionInfoSizeW");
    auto infoData =
        SystemFunction<decltype(&GetFileVersionInfoW)>("version.dll", "GetFileVersionInfoW");
    auto query = SystemFunction<decltype(&VerQueryValueW)>("version.dll", "VerQueryValueW");
    if (!infoSize || !infoData || !query) return false;
    const std::wstring w = Wide(path);
    DWORD handle = 0;
    DWORD size = infoSize(w.c_str(), &handle);
    if (size == 0) return false;
    std::vector<char> buf(size);
    if (!infoData(w.c_str(), 0, size, buf.data())) return false;
    void* value = nullptr;
    UINT len = 0;
    if (!query(buf.data(), L"\\", &value, &len) || !value || len < sizeof(VS_FIXEDFILEINFO))
        return false;
    const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    version->part[0] = HIWORD(info->dwFileVersionMS);
    version->part[1] = LOWORD(info->dwFileVersionMS);
    version->part[2] = HIWORD(info->dwFileVersionLS);
    version->part[3] = LOWORD(info->dwFileVersionLS);
    return true;
}

bool Win32FileVersions::LastWriteTime(const std::string& path, LocalTime* time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
        !FileTimeToSystemTime(&local, &st))
        return false;
    time->year = st.wYear;
    time->month = st.wMonth;
    time->day = st.wDay;
    time->hour = st.wHour;
    time->minute = st.wMinute;
    time->second = st.wSecond;
    return true;
}

void Win32FileVersions::ReleaseComponent(const std::string& path) {
    HMODULE lib = LoadLibraryW(Wide(path).c_str());
    if (!lib) return;
    typedef HRESULT(WINAPI * Unregister)();
    FARPROC proc = GetProcAddress(lib, "DllUnregisterServer");
    if (proc) reinterpret_cast<Unregister>(reinterpret_cast<void*>(proc))();
    FreeLibrary(lib);
}

}  // namespace sk
