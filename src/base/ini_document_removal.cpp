// Taking keys and sections out, apart from ini_document.cpp so that the
// setup, which never removes anything, does not carry it.
#include "base/ini_document.h"

namespace sk {

bool IniDocument::Remove(const std::string& section, const std::string& key) {
    bool removed = false;
    for (int at = FindKey(section, key); at >= 0; at = FindKey(section, key)) {
        lines_.erase(lines_.begin() + at);
        removed = true;
    }
    return removed;
}

bool IniDocument::RemoveSection(const std::string& section) {
    bool removed = false;
    for (int start = SectionStart(section); start >= 0; start = SectionStart(section)) {
        lines_.erase(lines_.begin() + start, lines_.begin() + SectionEnd(start));
        removed = true;
    }
    return removed;
}

}  // namespace sk
