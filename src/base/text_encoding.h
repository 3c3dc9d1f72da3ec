// Text inside the programs is UTF-8. These read and write the other forms a
// text meets on the way: a byte-order mark, Windows-1252 (the builder's
// fallback and the native backend's ANSI code page) and UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool StartsWithUtf8Bom(std::string_view s);
bool IsAscii(std::string_view s);
// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view s);

// The code point at *i, and *i moved past it; false (and *i unmoved) on a
// malformed or cut sequence.
bool NextCodePoint(std::string_view s, size_t* i, uint32_t* cp);
void AppendUtf8(std::string* out, uint32_t cp);

std::string Cp1252ToUtf8(std::string_view s);
// False when a character has no place in Windows-1252 (or the text is not
// UTF-8); *out then holds what came before it.
bool Utf8ToCp1252(std::string_view s, std::string* out);

// Malformed input becomes U+FFFD, one for each byte it cannot place.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

}  // namespace sk
