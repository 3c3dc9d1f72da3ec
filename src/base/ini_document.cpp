#include "base/ini_document.h"

#include "base/ascii.h"

namespace sk {
namespace {

std::string Folded(const std::string& name) {
    std::string s = name;
    for (char& c : s) c = LowerAscii(c);
    return s;
}

bool IsBlankLine(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

const char* IniDocument::EndingText(Ending e) {
    switch (e) {
        case kLf:
            return "\n";
        case kCrLf:
            return "\r\n";
        case kCr:
            return "\r";
        default:
            return "";
    }
}

IniDocument IniDocument::Parse(const std::string& text) {
    std::vector<Line> lines;
    for (TextLine& l : SplitTextLines(text)) {
        Ending e = l.ending == "\r\n" ? kCrLf
                   : l.ending == "\n" ? kLf
                   : l.ending == "\r" ? kCr
                                      : kNoEnding;
        lines.push_back(Line{std::move(l.text), e, IniFile::Line::kOther});
    }
    IniDocument d;
    d.Build(std::move(lines));
    return d;
}

void IniDocument::Build(std::vector<Line> lines) {
    blocks_.assign(1, Block{{}, kNoSection});
    sections_.clear();
    sectionIds_.clear();
    for (Line& l : lines) Append(std::move(l));
}

std::vector<IniDocument::Line> IniDocument::Flatten() {
    std::vector<Line> lines;
    for (Block& b : blocks_)
        for (Line& l : b.lines) lines.push_back(std::move(l));
    return lines;
}

// Adds a line at the end of the text, taking it as the reader would.
void IniDocument::Append(Line line) {
    if (line.text.find('\n') != std::string::npos) brokenLines_ = true;
    IniFile::Line p = IniFile::ParseLine(line.text);
    line.kind = p.kind;
    if (p.kind == IniFile::Line::kSection) {
        auto id = sectionIds_.emplace(Folded(p.name), static_cast<uint32_t>(sections_.size()));
        if (id.second) sections_.emplace_back();
        sections_[id.first->second].blocks.push_back(static_cast<uint32_t>(blocks_.size()));
        blocks_.push_back(Block{{}, id.first->second});
        blocks_.back().lines.push_back(std::move(line));
        return;
    }
    Block& b = blocks_.back();
    b.lines.push_back(std::move(line));
    if (p.kind == IniFile::Line::kEntry && b.section != kNoSection)
        sections_[b.section].keys.emplace(Folded(p.name),
                                          Loc{static_cast<uint32_t>(blocks_.size() - 1),
                                              static_cast<uint32_t>(b.lines.size() - 1)});
}

// The key index of a section anew, after lines of it were taken out.
void IniDocument::IndexKeys(uint32_t section) {
    Section& s = sections_[section];
    s.keys.clear();
    for (uint32_t b : s.blocks) {
        const std::vector<Line>& lines = blocks_[b].lines;
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i].kind == IniFile::Line::kEntry)
                s.keys.emplace(Folded(IniFile::ParseLine(lines[i].text).name),
                               Loc{b, static_cast<uint32_t>(i)});
    }
}

const IniDocument::Section* IniDocument::FindSection(const std::string& section) const {
    auto it = sectionIds_.find(Folded(section));
    return it == sectionIds_.end() ? nullptr : &sections_[it->second];
}

const IniDocument::Line* IniDocument::FindKey(const std::string& section,
                                              const std::string& key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    auto it = s->keys.find(Folded(key));
    return it == s->keys.end() ? nullptr : &blocks_[it->second.block].lines[it->second.line];
}

const IniDocument::Line* IniDocument::LastLine() const {
    for (size_t b = blocks_.size(); b-- > 0;)
        if (!blocks_[b].lines.empty()) return &blocks_[b].lines.back();
    return nullptr;
}

// The ending of the first line that has one. Only the last line can lack a
// line break, so that is the first line's, unless it is the only line.
IniDocument::Ending IniDocument::Eol() const {
    for (const Block& b : blocks_) {
        if (b.lines.empty()) continue;
        Ending e = b.lines.front().ending;
        return e == kLf || e == kCrLf ? e : kCrLf;
    }
    return kCrLf;
}

bool IniDocument::HasKey(const std::string& section, const std::string& key) const {
    return FindKey(section, key) != nullptr;
}

std::string IniDocument::Get(const std::string& section, const std::string& key,
                             const std::string& def) const {
    const Line* l = FindKey(section, key);
    return l ? IniFile::ParseLine(l->text).value : def;
}

std::vector<std::string> IniDocument::Keys(const std::string& section) const {
    const Line* first = nullptr;
    for (const Block& b : blocks_)
        if (!b.lines.empty()) {
            first = &b.lines.front();
            break;
        }
    // The reader takes a byte-order mark off the first line and splits at
    // every line break: where that reads otherwise, the text is read back.
    if (brokenLines_ || (first && Utf8BomSize(first->text) != 0))
        return IniFile::Parse(Text()).Keys(section);
    std::vector<std::string> keys;
    const Section* s = FindSection(section);
    if (!s) return keys;
    for (uint32_t b : s->blocks) {
        const std::vector<Line>& lines = blocks_[b].lines;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].kind != IniFile::Line::kEntry) continue;
            std::string name = IniFile::ParseLine(lines[i].text).name;
            const Loc& at = s->keys.at(Folded(name));
            if (at.block == b && at.line == i) keys.push_back(std::move(name));
        }
    }
    return keys;
}

void IniDocument::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
    std::string entry = key + "=" + value;
    if (const Line* found = FindKey(section, key)) {
        // The name is the key's, so the line stays the same key.
        if (entry.find('\n') != std::string::npos) brokenLines_ = true;
        const_cast<Line*>(found)->text = std::move(entry);
        return;
    }
    const Ending eol = Eol();
    const Section* s = FindSection(section);
    if (!s) {
        // A lone carriage return at the end is no line break: it gives way.
        Line* last = const_cast<Line*>(LastLine());
        if (last && last->ending != kLf && last->ending != kCrLf) last->ending = eol;
        Append(Line{"[" + section + "]", eol, IniFile::Line::kOther});
        Append(Line{std::move(entry), eol, IniFile::Line::kOther});
        return;
    }
    // After the section's last entry, before blank lines that part it from the next.
    const uint32_t block = s->blocks.front();
    const uint32_t id = blocks_[block].section;
    std::vector<Line>& lines = blocks_[block].lines;
    size_t insert = lines.size();
    while (insert - 1 > 0 && IsBlankLine(lines[insert - 1].text)) --insert;
    if (block + 1 == blocks_.size() && insert == lines.size() && lines.back().ending != kLf &&
        lines.back().ending != kCrLf)
        lines.back().ending = eol;
    if (entry.find('\n') != std::string::npos) brokenLines_ = true;
    IniFile::Line p = IniFile::ParseLine(entry);
    if (p.kind == IniFile::Line::kSection) {
        // A key that reads as a header starts a block of its own: rare
        // enough to build the document anew.
        size_t at = insert;
        for (uint32_t b = 0; b < block; ++b) at += blocks_[b].lines.size();
        std::vector<Line> all = Flatten();
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(at),
                   Line{std::move(entry), eol, IniFile::Line::kOther});
        Build(std::move(all));
        return;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert),
                 Line{std::move(entry), eol, p.kind});
    if (p.kind != IniFile::Line::kEntry) return;
    // Only blank lines follow it in the first block; a key of that name
    // under a later header of the section comes after it.
    auto k = sections_[id].keys.emplace(Folded(p.name), Loc{block, static_cast<uint32_t>(insert)});
    if (!k.second && k.first->second.block != block)
        k.first->second = Loc{block, static_cast<uint32_t>(insert)};
}

std::string IniDocument::Text() const {
    size_t size = 0;
    for (const Block& b : blocks_)
        for (const Line& l : b.lines) size += l.text.size() + 2;
    std::string out;
    out.reserve(size);
    for (const Block& b : blocks_)
        for (const Line& l : b.lines) out.append(l.text).append(EndingText(l.ending));
    return out;
}

}  // namespace sk
