#include "platform/win32/win32_text.h"

namespace sk {

namespace {

std::wstring ToWide(UINT codePage, const std::string& s) {
    std::wstring out;
    const int n = s.empty() ? 0
                            : MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()),
                                                  nullptr, 0);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), &out[0], n);
    return out;
}

std::string FromWide(UINT codePage, const wchar_t* s, int n, BOOL* usedDefault) {
    std::string out;
    if (n < 0) n = lstrlenW(s);
    const DWORD flags = usedDefault ? WC_NO_BEST_FIT_CHARS : 0;
    const int m =
        n == 0 ? 0 : WideCharToMultiByte(codePage, flags, s, n, nullptr, 0, nullptr, usedDefault);
    if (m <= 0) return out;
    out.resize(static_cast<size_t>(m));
    WideCharToMultiByte(codePage, flags, s, n, &out[0], m, nullptr, usedDefault);
    return out;
}

}  // namespace

std::wstring Wide(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }

std::string Utf8(const wchar_t* s, int n) { return FromWide(CP_UTF8, s, n, nullptr); }

std::string AnsiToUtf8(const std::string& ansi) { return Utf8(ToWide(CP_ACP, ansi)); }

bool Utf8ToAnsi(const std::string& utf8, std::string* ansi) {
    const std::wstring w = Wide(utf8);
    BOOL usedDefault = FALSE;
    *ansi = FromWide(CP_ACP, w.data(), static_cast<int>(w.size()), &usedDefault);
    // A character the page lacks may also come back as a best fit; only an exact
    // round trip counts.
    return !usedDefault && ToWide(CP_ACP, *ansi) == w;
}

}  // namespace sk
