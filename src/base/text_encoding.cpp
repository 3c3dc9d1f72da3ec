#include "base/text_encoding.h"

namespace sk {

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of its upper half is Latin-1. The
// five holes map to the C1 controls of the same value, as Windows does.
constexpr uint16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int To1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int k = 0; k < 32; ++k)
        if (k1252High[k] == cp) return 0x80 + k;
    return -1;
}

}  // namespace

bool StartsWithUtf8Bom(std::string_view s) { return s.substr(0, 3) == kUtf8Bom; }

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool NextCodePoint(std::string_view s, size_t* i, uint32_t* cp) {
    const size_t at = *i;
    const uint8_t c = static_cast<uint8_t>(s[at]);
    const int extra = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0 || s.size() - at <= static_cast<size_t>(extra)) return false;
    uint32_t v = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const uint8_t cc = static_cast<uint8_t>(s[at + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) return false;
        v = v << 6 | (cc & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (v < kLeast[extra] || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return false;
    *cp = v;
    *i = at + static_cast<size_t>(extra) + 1;
    return true;
}

bool IsValidUtf8(std::string_view s) {
    uint32_t cp;
    for (size_t i = 0; i < s.size();)
        if (!NextCodePoint(s, &i, &cp)) return false;
    return true;
}

void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
        return;
    }
    const int extra = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    static constexpr uint8_t kLead[] = {0, 0xC0, 0xE0, 0xF0};
    out->push_back(static_cast<char>(kLead[extra] | (cp >> (6 * extra))));
    for (int k = extra - 1; k >= 0; --k)
        out->push_back(static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F)));
}

std::string Cp1252ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const uint8_t c = static_cast<uint8_t>(ch);
        AppendUtf8(&out, c >= 0x80 && c < 0xA0 ? k1252High[c - 0x80] : c);
    }
    return out;
}

bool Utf8ToCp1252(std::string_view s, std::string* out) {
    out->clear();
    uint32_t cp;
    for (size_t i = 0; i < s.size();) {
        if (!NextCodePoint(s, &i, &cp)) return false;
        const int b = To1252(cp);
        if (b < 0) return false;
        out->push_back(static_cast<char>(b));
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    uint32_t cp;
    for (size_t i = 0; i < s.size();) {
        if (!NextCodePoint(s, &i, &cp)) {
            cp = 0xFFFD;
            ++i;
        }
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;  // a lone surrogate
        }
        AppendUtf8(&out, cp);
    }
    return out;
}

}  // namespace sk
