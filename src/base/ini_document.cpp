#include "base/ini_document.h"

#include "base/ini_file.h"

namespace sk {
namespace {

// A last line may end in a lone carriage return, which the reader does not
// take for a line break: such an ending is neither copied nor kept as the
// last before a line added after it.
bool BreaksLine(const std::string& ending) { return ending.find('\n') != std::string::npos; }

}  // namespace

IniDocument IniDocument::Parse(const std::string& text) {
    IniDocument d;
    for (TextLine& l : SplitTextLines(text))
        d.lines_.push_back(Line{std::move(l.text), std::move(l.ending)});
    return d;
}

std::string IniDocument::Eol() const {
    for (const Line& l : lines_)
        if (BreaksLine(l.ending)) return l.ending;
    return "\r\n";
}

int IniDocument::SectionStart(const std::string& section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        IniFile::Line p = IniFile::ParseLine(lines_[i].text);
        if (p.kind == IniFile::Line::kSection && EqualsNoCase(p.name, section))
            return static_cast<int>(i);
    }
    return -1;
}

int IniDocument::SectionEnd(int start) const {
    int i = start + 1;
    while (i < static_cast<int>(lines_.size()) &&
           IniFile::ParseLine(lines_[i].text).kind != IniFile::Line::kSection)
        ++i;
    return i;
}

int IniDocument::FindKey(const std::string& section, const std::string& key) const {
    // Every header of the section counts, as the reader merges repeated ones.
    for (size_t i = 0; i < lines_.size(); ++i) {
        IniFile::Line p = IniFile::ParseLine(lines_[i].text);
        if (p.kind != IniFile::Line::kSection || !EqualsNoCase(p.name, section)) continue;
        int end = SectionEnd(static_cast<int>(i));
        for (int j = static_cast<int>(i) + 1; j < end; ++j) {
            IniFile::Line e = IniFile::ParseLine(lines_[j].text);
            if (e.kind == IniFile::Line::kEntry && EqualsNoCase(e.name, key)) return j;
        }
    }
    return -1;
}

bool IniDocument::HasKey(const std::string& section, const std::string& key) const {
    return FindKey(section, key) >= 0;
}

std::string IniDocument::Get(const std::string& section, const std::string& key,
                             const std::string& def) const {
    int i = FindKey(section, key);
    return i < 0 ? def : IniFile::ParseLine(lines_[i].text).value;
}

std::vector<std::string> IniDocument::Keys(const std::string& section) const {
    return IniFile::Parse(Text()).Keys(section);
}

void IniDocument::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
    std::string entry = key + "=" + value;
    int at = FindKey(section, key);
    if (at >= 0) {
        lines_[at].text = entry;
        return;
    }
    std::string eol = Eol();
    int start = SectionStart(section);
    if (start < 0) {
        if (!lines_.empty() && !BreaksLine(lines_.back().ending)) lines_.back().ending = eol;
        lines_.push_back(Line{"[" + section + "]", eol});
        lines_.push_back(Line{entry, eol});
        return;
    }
    // After the section's last entry, before blank lines that part it from the next.
    int end = SectionEnd(start);
    int insert = end;
    while (insert - 1 > start &&
           IniFile::ParseLine(lines_[insert - 1].text).kind == IniFile::Line::kOther &&
           lines_[insert - 1].text.find_first_not_of(" \t") == std::string::npos)
        --insert;
    if (insert == static_cast<int>(lines_.size()) && !lines_.empty() &&
        !BreaksLine(lines_.back().ending))
        lines_.back().ending = eol;
    lines_.insert(lines_.begin() + insert, Line{entry, eol});
}

std::string IniDocument::Text() const {
    std::string out;
    for (const Line& l : lines_) out += l.text + l.ending;
    return out;
}

}  // namespace sk
