// Taking keys and sections out, apart from ini_document.cpp so that the
// setup, which never removes anything, does not carry it.
#include "base/ini_document.h"

namespace sk {

bool IniDocument::Remove(const std::string& section, const std::string& key) {
    // A name that is not in the table is on no line of the section.
    if (!FindKeySlot(section, key)) return false;
    const uint32_t id = FindSection(section);
    for (uint32_t b = id; b < blocks_.size(); ++b) {
        if (blocks_[b].section != id) continue;
        std::vector<Line>& lines = blocks_[b].lines;
        size_t kept = 1;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].kind == IniFile::Line::kEntry &&
                EqualsNoCase(IniFile::ParseLine(lines[i].text).name, key))
                continue;
            if (kept != i) lines[kept] = std::move(lines[i]);
            ++kept;
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
    }
    Reslot();
    return true;
}

bool IniDocument::RemoveSection(const std::string& section) {
    const uint32_t id = FindSection(section);
    if (id == kNoSection) return false;
    size_t kept = 0;
    for (size_t b = 0; b < blocks_.size(); ++b) {
        if (blocks_[b].section == id) continue;
        if (kept != b) blocks_[kept] = std::move(blocks_[b]);
        ++kept;
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(kept), blocks_.end());
    Reslot();
    return true;
}

}  // namespace sk
