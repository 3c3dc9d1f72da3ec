#include "base/rich_text_limits.h"

namespace sk {

std::string RichTextRefusal(const std::string& rtf) {
    // Every unescaped brace counts, also within \bin data: the count must
    // not come out lower than the control's own.
    int depth = 0, deepest = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            ++i;  // \{ \} \\ are text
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
