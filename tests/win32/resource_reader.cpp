// Reads back what Explorer shows of a program, through the Windows resource
// and version functions, for the Wine tests:
//   sk_resource_reader.exe PROGRAM OUTFILE
// OUTFILE gets UTF-8 lines: "version A.B.C.D A.B.C.D" (file, product),
// "translation LANG CODEPAGE", "NAME=VALUE" for the version strings,
// "groups N", "extracted N", and "icon SIZE: WxH RRGGBB" with the centre
// pixel of the icon loaded at each size.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* w) {
    // The count includes the terminator, so the string gets one byte less; the second call then
    // writes the zero onto the string's own terminator. An empty or unconvertible text returns an
    // empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Called once for each resource name found. The last parameter carries the address of the caller's
// counter, and TRUE asks for the next name.
BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

void Icon(HMODULE module, int size, FILE* out) {
    // The first group, as the shell takes it: the lowest id here.
    HICON icon =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    if (!icon) {
        std::fprintf(out, "icon %d: none\n", size);
        return;
    }
    ICONINFO info{};
    BITMAP bm{};
    GetIconInfo(icon, &info);
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    BITMAPINFO bi{};
    // A positive height asks for rows from the bottom up. At 32 bits a row needs no padding, so
    // the buffer is simply width * height * 4 bytes.
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<unsigned char> px(size_t(bm.bmWidth) * bm.bmHeight * 4);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // For a 16x16 icon this is (8 * 16 + 8) * 4 = byte 544, in row 8 counted from the bottom. The
    // bytes lie as blue, green, red, so they are printed in reverse.
    const unsigned char* c = &px[(size_t(bm.bmHeight / 2) * bm.bmWidth + bm.bmWidth / 2) * 4];
    std::fprintf(out, "icon %d: %ldx%ld %02X%02X%02X\n", size, bm.bmWidth, bm.bmHeight, c[2], c[1],
                 c[0]);
    // GetIconInfo hands out copies of both bitmaps, which the caller owns besides the icon itself.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    // Binary mode keeps the line ends as a bare \n.
    FILE* out = _wfopen(argv[2], L"wb");
    if (!out) return 2;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(argv[1], &handle);
    // At least one byte, so that the buffer exists even for a program without version data; the
    // size check below then leads to "no version".
    std::vector<char> block(size ? size : 1);
    if (size && GetFileVersionInfoW(argv[1], 0, size, block.data())) {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT len = 0;
        // The pointers VerQueryValueW gives lead into block, so they hold only as long as block
        // does.
        if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len) && fixed)
            std::fprintf(out, "version %lu.%lu.%lu.%lu %lu.%lu.%lu.%lu\n",
                         fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
                         fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF,
                         fixed->dwProductVersionMS >> 16, fixed->dwProductVersionMS & 0xFFFF,
                         fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF);
        // The first pair of WORDs, language and code page, names the string table to read: 0409
        // and 04B0 lead to \StringFileInfo\040904B0\CompanyName. Four bytes are the least that
        // hold one pair.
        WORD* tr = nullptr;
        if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void**>(&tr), &len) &&
            len >= 4) {
            std::fprintf(out, "translation %04X %04X\n", tr[0], tr[1]);
            const wchar_t* names[] = {L"CompanyName",    L"FileDescription", L"FileVersion",
                                      L"LegalCopyright", L"ProductName",     L"ProductVersion"};
            for (const wchar_t* name : names) {
                wchar_t query[128];
                swprintf(query, 128, L"\\StringFileInfo\\%04X%04X\\%ls", tr[0], tr[1], name);
                wchar_t* value = nullptr;
                // A string the program does not have is left out of the output, which is no error.
                if (VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&value), &len) &&
                    value)
                    std::fprintf(out, "%s=%s\n", Utf8(name).c_str(), Utf8(value).c_str());
            }
        }
    } else {
        std::fprintf(out, "no version\n");
    }
    // Mapped as data only: none of the program's code runs, and a program for another processor
    // can be read too.
    HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    int groups = 0;
    if (module)
        EnumResourceNamesW(module, MAKEINTRESOURCEW(14), CountName,
                           reinterpret_cast<LONG_PTR>(&groups));
    std::fprintf(out, "groups %d\n", groups);
    // With index -1 and no arrays, the call extracts nothing and returns the number of icons.
    std::fprintf(out, "extracted %u\n", ExtractIconExW(argv[1], -1, nullptr, nullptr, 0));
    if (module && groups) {
        Icon(module, 16, out);
        Icon(module, 32, out);
        Icon(module, 48, out);
    }
    if (module) FreeLibrary(module);
    std::fclose(out);
    return 0;
}
