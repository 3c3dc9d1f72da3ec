// Links for the uninstaller's Wine tests, made the Windows way:
//   sk_links.exe symlink LINK TARGET [dir]   a symbolic link (a folder link with "dir")
//   sk_links.exe junction LINK TARGET        a junction (mount point) to a folder
//   sk_links.exe reglink KEY TARGET [64]     HKLM\KEY as a registry link to the
//                                            registry path TARGET (\Registry\Machine\...)
//   sk_links.exe info PATH                   the attributes, identity and final path
// Exit code 0 when done, 1 when the system refused.
#include <windows.h>
#include <winioctl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const char* s) {
    // The length -1 makes the count include the terminator: "abc" gives n = 4, so the string holds
    // 3 characters and the second call writes the zero onto the string's own terminator. An empty
    // text gives 1 and a failed conversion 0; both return an empty string.
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
    return w;
}

int Symlink(const char* link, const char* target, bool dir) {
    using Fn = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    // Looked up at run time, so the program still starts where kernel32 does not export it; the
    // command then ends with 1.
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32"), "CreateSymbolicLinkW")));
    if (!fn) return 1;
    if (!fn(Wide(link).c_str(), Wide(target).c_str(), dir ? 1 : 0)) {
        std::printf("CreateSymbolicLinkW: %lu\n", GetLastError());
        return 1;
    }
    return 0;
}

// The mount-point reparse buffer: its substitute name is the NT path.
int Junction(const char* link, const char* target) {
    if (!CreateDirectoryA(link, nullptr)) return 1;
    // Backup semantics lets a folder be opened at all, and the reparse flag opens the folder
    // itself instead of following a link.
    HANDLE h = CreateFileA(link, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    std::wstring sub = L"\\??\\" + Wide(target), print = Wide(target);
    // An 8-byte header, four WORDs for the offsets and lengths, then both names with their
    // terminators. For the target C:\T, sub has 8 characters and print 4: the buffer is 16 + 14 *
    // 2 = 44 bytes, w[2] is 36, w[5] is 16, w[6] is 18 and w[7] is 8. The lengths leave the
    // terminators out, the offsets step over them.
    std::vector<BYTE> buf(8 + 8 + (sub.size() + print.size() + 2) * 2);
    auto* w = reinterpret_cast<WORD*>(buf.data());
    *reinterpret_cast<DWORD*>(buf.data()) = IO_REPARSE_TAG_MOUNT_POINT;
    w[2] = static_cast<WORD>(buf.size() - 8);
    w[4] = 0;
    w[5] = static_cast<WORD>(sub.size() * 2);
    w[6] = static_cast<WORD>(sub.size() * 2 + 2);
    w[7] = static_cast<WORD>(print.size() * 2);
    std::memcpy(buf.data() + 16, sub.c_str(), sub.size() * 2 + 2);
    std::memcpy(buf.data() + 16 + sub.size() * 2 + 2, print.c_str(), print.size() * 2 + 2);
    DWORD done = 0;
    BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buf.data(),
                              static_cast<DWORD>(buf.size()), nullptr, 0, &done, nullptr);
    // Taken before CloseHandle, which may set another error code.
    DWORD err = GetLastError();
    CloseHandle(h);
    if (!ok) {
        std::printf("FSCTL_SET_REPARSE_POINT: %lu\n", err);
        // The folder was made above as the carrier of the junction, so a refused junction must not
        // leave it behind.
        RemoveDirectoryA(link);
        return 1;
    }
    return 0;
}

int RegLink(const char* key, const char* target, bool view64) {
    HKEY h;
    constexpr DWORD kCreateLink = 0x2;  // REG_OPTION_CREATE_LINK
    LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, kCreateLink,
                              KEY_ALL_ACCESS | KEY_CREATE_LINK | (view64 ? KEY_WOW64_64KEY : 0),
                              nullptr, &h, nullptr);
    if (rc != ERROR_SUCCESS) {
        std::printf("RegCreateKeyExA: %ld\n", rc);
        return 1;
    }
    std::wstring t = Wide(target);
    // The size leaves out the terminator: a registry link's target is stored as bare characters,
    // and a trailing zero would count as part of the path.
    rc = RegSetValueExW(h, L"SymbolicLinkValue", 0, REG_LINK,
                        reinterpret_cast<const BYTE*>(t.c_str()), static_cast<DWORD>(t.size() * 2));
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) std::printf("RegSetValueExW: %ld\n", rc);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

int Info(const char* path) {
    DWORD a = GetFileAttributesA(path);
    std::printf("attributes %lx\n", a);
    // Without the reparse flag this open follows links, so the identity and final path are the
    // target's, while the attributes above are the link's own. Access 0 is enough for such
    // queries.
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::printf("open: %lu\n", GetLastError());
        return 1;
    }
    BY_HANDLE_FILE_INFORMATION i;
    // The low half is padded to 8 digits so that both halves read as one number: 1 and 2a print as
    // 10000002a.
    if (GetFileInformationByHandle(h, &i))
        std::printf("identity %lx:%lx%08lx\n", i.dwVolumeSerialNumber, i.nFileIndexHigh,
                    i.nFileIndexLow);
    using Fn = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32"), "GetFinalPathNameByHandleA")));
    char buf[1024];
    if (fn && fn(h, buf, sizeof buf, 0) < sizeof buf) std::printf("final %s\n", buf);
    CloseHandle(h);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means a wrong command line: too few arguments or an unknown command.
    if (argc < 3) return 2;
    std::string c = argv[1];
    if (c == "symlink" && argc >= 4)
        return Symlink(argv[2], argv[3], argc >= 5 && std::strcmp(argv[4], "dir") == 0);
    if (c == "junction" && argc >= 4) return Junction(argv[2], argv[3]);
    if (c == "reglink" && argc >= 4)
        return RegLink(argv[2], argv[3], argc >= 5 && std::strcmp(argv[4], "64") == 0);
    if (c == "info") return Info(argv[2]);
    return 2;
}
