#include "base/rich_text_limits.h"

#include "base/ascii.h"

namespace sk {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How many characters from i on are of a kind.
size_t RunOf(const std::string& s, size_t i, bool (*kind)(char)) {
    size_t n = 0;
    while (i + n < s.size() && kind(s[i + n])) ++n;
    return n;
}

}  // namespace

std::string RichTextRefusal(const std::string& rtf) {
    if (rtf.size() > kRichTextMaxBytes)
        return "it is larger than " + std::to_string(kRichTextMaxBytes >> 20) + " MB";
    // Every unescaped brace counts, also within \bin data: the count must
    // not come out lower than the control's own.
    int depth = 0, deepest = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            const size_t word = RunOf(rtf, i + 1, IsAsciiLetter);
            if (word == 0) {
                ++i;  // \{ \} \\ are text
                continue;
            }
            size_t at = i + 1 + word;
            if (at < rtf.size() && rtf[at] == '-') ++at;
            const size_t number = RunOf(rtf, at, IsDigit);
            if (word > kRichTextMaxWord || number > kRichTextMaxWord)
                return "it holds a control word or number longer than " +
                       std::to_string(kRichTextMaxWord) + " characters";
            i = at + number - 1;
        } else if (c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == '}' && depth > 0) {
            --depth;
        }
    }
    if (deepest <= kRichTextMaxDepth) return std::string();
    return "its groups are nested " + std::to_string(deepest) + " deep, more than " +
           std::to_string(kRichTextMaxDepth);
}

}  // namespace sk
