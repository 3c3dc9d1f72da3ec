#include "platform/win32/win32_file_versions.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_system_dlls.h"

namespace sk {

bool Win32FileVersions::ReadFileVersion(const std::string& path, FileVersion* version) {
    auto infoSize = SystemFunction<decltype(&GetFileVersionInfoSizeA)>("version.dll",
                                                                       "GetFileVersionInfoSizeA");
    auto infoData =
        SystemFunction<decltype(&GetFileVersionInfoA)>("version.dll", "GetFileVersionInfoA");
    auto query = SystemFunction<decltype(&VerQueryValueA)>("version.dll", "VerQueryValueA");
    if (!infoSize || !infoData || !query) return false;
    DWORD handle = 0;
    DWORD size = infoSize(path.c_str(), &handle);
    if (size == 0) return false;
    std::vector<char> buf(size);
    if (!infoData(path.c_str(), 0, size, buf.data())) return false;
    void* value = nullptr;
    UINT len = 0;
    if (!query(buf.data(), "\\", &value, &len) || !value || len < sizeof(VS_FIXEDFILEINFO))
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
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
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
    HMODULE lib = LoadLibraryA(path.c_str());
    if (!lib) return;
    typedef HRESULT(WINAPI * Unregister)();
    FARPROC proc = GetProcAddress(lib, "DllUnregisterServer");
    if (proc) reinterpret_cast<Unregister>(reinterpret_cast<void*>(proc))();
    FreeLibrary(lib);
}

}  // namespace sk
