// The encodings of the texts a package carries: how the builder reads a
// project's script and language files, and how it writes them for the setup,
// which reads a file with the UTF-8 mark as UTF-8 and one without through the
// system's ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace mksetup {

enum class TextForm {
    kAscii,   // nothing beyond ASCII
    kUtf8,    // valid UTF-8 (with or without the mark) holding more than ASCII
    kCp1252,  // neither: taken as Windows-1252, as the builder always took it
};

// The text as UTF-8 without a byte-order mark.
std::string DecodeProjectText(std::string_view bytes, TextForm* form);

// The code pages --codepage accepts: 1252 always (base's table), others where
// the system converts them (iconv on Linux, the code page API on Windows).
bool CodePageSupported(int codepage);

// The UTF-8 text in the code page; false when a character has no place in it,
// *bad then the first such character (UTF-8).
bool Utf8ToCodePage(int codepage, std::string_view utf8, std::string* out, std::string* bad);
// The text of a code page as UTF-8; false when it is not text of that page.
bool CodePageToUtf8(int codepage, std::string_view bytes, std::string* out);

// What the package holds of a UTF-8 text: codepage 0 gives ASCII unchanged and
// anything else with the mark; a code page gives the text in it without the
// mark. A character the code page cannot hold throws BuildError naming
// file:line (line numbers as in the text).
std::string PackagedText(std::string_view utf8, int codepage, const std::string& file);

// Throws BuildError: at where ("file:line"), bad has no place in the code page.
[[noreturn]] void ThrowOutsideCodePage(const std::string& where, const std::string& bad,
                                       int codepage);

}  // namespace mksetup
