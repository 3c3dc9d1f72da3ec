/*
 * Moves text between UTF-8, in which the builder works, and the code page a package may ask for.
 * Convert does the platform's part, once with the Windows API and once with iconv; the functions
 * outside it use base's own table for 1252 and Convert for the other pages. PackagedText tries the
 * whole text first, and only when that fails searches it again by line and by character, so that
 * the error can name both. No state is kept between calls.
 */
#include "project_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/text_encoding.h"
#include "cab_writer.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace mksetup {

std::string DecodeProjectText(std::string_view bytes, TextForm* form) {
    if (sk::StartsWithUtf8Bom(bytes)) bytes.remove_prefix(3);
    // ASCII is also valid UTF-8, so it has to be tested first or kAscii would not be given. The
    // fallback comes last: the single byte E9 is no UTF-8 and becomes é through 1252, while C3 A9
    // passes as UTF-8 é.
    if (sk::IsAscii(bytes)) {
        *form = TextForm::kAscii;
        return std::string(bytes);
    }
    if (sk::IsValidUtf8(bytes)) {
        *form = TextForm::kUtf8;
        return std::string(bytes);
    }
    *form = TextForm::kCp1252;
    return sk::Cp1252ToUtf8(bytes);
}

namespace {

#ifdef _WIN32
bool Convert(int codepage, std::string_view in, std::string* out, bool toUtf8) {
    out->clear();
    // The API fails on a length of zero, so an empty text, which converts to an empty one, is
    // answered before it.
    if (in.empty()) return true;
    if (toUtf8) {
        // The first call only measures. With MB_ERR_INVALID_CHARS a byte sequence the page does
        // not define gives 0 here instead of a replacement character.
        const int n = MultiByteToWideChar(static_cast<UINT>(codepage), MB_ERR_INVALID_CHARS,
                                          in.data(), static_cast<int>(in.size()), nullptr, 0);
        if (n <= 0) return false;
        std::u16string w(static_cast<size_t>(n), u'\0');
        MultiByteToWideChar(static_cast<UINT>(codepage), MB_ERR_INVALID_CHARS, in.data(),
                            static_cast<int>(in.size()), reinterpret_cast<wchar_t*>(&w[0]), n);
        *out = sk::Utf16ToUtf8(w);
        return true;
    }
    const std::u16string w = sk::Utf8ToUtf16(in);
    // wchar_t has 16 bits on Windows, so the UTF-16 units can be handed over as they are.
    const wchar_t* p = reinterpret_cast<const wchar_t*>(w.data());
    BOOL lost = FALSE;
    // No best fit: a letter the page lacks is an error, never a look-alike.
    const int n = WideCharToMultiByte(static_cast<UINT>(codepage), WC_NO_BEST_FIT_CHARS, p,
                                      static_cast<int>(w.size()), nullptr, 0, nullptr, &lost);
    if (n <= 0 || lost) return false;
    out->resize(static_cast<size_t>(n));
    WideCharToMultiByte(static_cast<UINT>(codepage), WC_NO_BEST_FIT_CHARS, p,
                        static_cast<int>(w.size()), &(*out)[0], n, nullptr, &lost);
    return !lost;
}
#else
bool Convert(int codepage, std::string_view in, std::string* out, bool toUtf8) {
    const std::string page = "CP" + std::to_string(codepage);
    iconv_t cd = toUtf8 ? iconv_open("UTF-8", page.c_str()) : iconv_open(page.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out->clear();
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[4096];
    bool ok = true;
    // Each pass fills buf at most once. E2BIG means only that buf is full: iconv has moved src and
    // left on, and the next pass continues there. Another error, such as a broken or cut-off
    // sequence, ends the loop.
    while (ok && left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        // Appended before the result is judged, so after a failure *out may hold the start of the
        // text.
        out->append(buf, static_cast<size_t>(dst - buf));
        // A count above 0 is of characters replaced rather than converted.
        if (r == static_cast<size_t>(-1) ? errno != E2BIG : r > 0) ok = false;
    }
    if (ok) {  // ends a stateful page's shift sequence
        char* dst = buf;
        size_t room = sizeof buf;
        ok = iconv(cd, nullptr, nullptr, &dst, &room) != static_cast<size_t>(-1);
        out->append(buf, static_cast<size_t>(dst - buf));
    }
    iconv_close(cd);
    return ok;
}
#endif

}  // namespace

bool CodePageSupported(int codepage) {
    if (codepage == 1252) return true;
    // UTF-8 and UTF-16 are no ANSI code pages; the default package is UTF-8.
    if (codepage <= 0 || codepage == 65001 || codepage == 1200 || codepage == 1201) return false;
    std::string out;
    // A trial run: the page must exist and keep ASCII as it is. An EBCDIC page such as 37, where A
    // is the byte C1, is turned down.
    return Convert(codepage, "A", &out, false) && out == "A";
}

bool Utf8ToCodePage(int codepage, std::string_view utf8, std::string* out, std::string* bad) {
    if (codepage == 1252 ? sk::Utf8ToCp1252(utf8, out) : Convert(codepage, utf8, out, false))
        return true;
    // Found one character at a time only on the error path.
    bad->clear();
    std::string one;
    uint32_t cp;
    // at marks where the character begins and i where it ends: in "a€" the second pass has at 1
    // and i 4, so c is the three bytes of the euro sign.
    for (size_t i = 0, at = 0; i < utf8.size(); at = i) {
        // Bytes that are no UTF-8 have no character to name, so the one byte is reported as it
        // stands.
        if (!sk::NextCodePoint(utf8, &i, &cp)) {
            *bad = std::string(utf8.substr(at, 1));
            return false;
        }
        const std::string_view c = utf8.substr(at, i - at);
        if (!(codepage == 1252 ? sk::Utf8ToCp1252(c, &one) : Convert(codepage, c, &one, false))) {
            *bad = std::string(c);
            return false;
        }
    }
    return false;
}

// *out is written only on success; a failure leaves it as it was.
bool CodePageToUtf8(int codepage, std::string_view bytes, std::string* out) {
    std::string text;  // bytes may be *out
    if (codepage == 1252)
        text = sk::Cp1252ToUtf8(bytes);
    else if (!Convert(codepage, bytes, &text, true))
        return false;
    *out = std::move(text);
    return true;
}

std::string PackagedText(std::string_view utf8, int codepage, const std::string& file) {
    // ASCII reads the same with or without the mark, so only other text needs it to be taken as
    // UTF-8.
    if (codepage == 0)
        return sk::IsAscii(utf8) ? std::string(utf8) : sk::kUtf8Bom + std::string(utf8);
    std::string out, bad;
    if (Utf8ToCodePage(codepage, utf8, &out, &bad)) return out;
    // The line of the first character that does not fit.
    int number = 1;
    // In "ab\ncé" the first pass covers 0 to 2 and the second starts at 3 with number 2, where é
    // fails in a page without it; break skips the increment, so number stays 2. The last line
    // needs no line feed, because min turns npos into the text's end.
    for (size_t at = 0; at <= utf8.size(); ++number) {
        const size_t nl = std::min(utf8.find('\n', at), utf8.size());
        std::string part, first;
        if (!Utf8ToCodePage(codepage, utf8.substr(at, nl - at), &part, &first)) {
            bad = first;
            break;
        }
        at = nl + 1;
    }
    ThrowOutsideCodePage(file + ":" + std::to_string(number), bad, codepage);
}

void ThrowOutsideCodePage(const std::string& where, const std::string& bad, int codepage) {
    char code[16];
    uint32_t cp = 0;
    size_t i = 0;
    // An empty bad, or one that is no UTF-8, is shown as U+FFFD; the euro sign gives U+20AC.
    if (bad.empty() || !sk::NextCodePoint(bad, &i, &cp)) cp = 0xFFFD;
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    throw BuildError(where + ": \"" + bad + "\" (" + code + ") has no place in code page " +
                     std::to_string(codepage) +
                     "; leave out --codepage for a UTF-8 package, or the character");
}

}  // namespace mksetup
