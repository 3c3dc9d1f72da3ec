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
    Reindex();
    return true;
}

bool IniDocument::RemoveSection(const std::string& section) {
    const uint32_t id = FindSection(section);
    if (id == kNoSection) return false;
    std::vector<Line> kept;
    for (Block& b : blocks_)
        if (b.section != id)
            for (Line& l : b.lines) kept.push_back(std::move(l));
    Build(std::move(kept));
    return true;
}

}  // namespace sk
