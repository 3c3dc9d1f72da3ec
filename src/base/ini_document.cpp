#include "base/ini_document.h"

#include "base/ascii.h"

namespace sk {
namespace {

bool SameNoCase(const char* a, size_t an, const char* b, size_t bn) {
    if (an != bn) return false;
    for (size_t i = 0; i < an; ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

uint32_t HashNoCase(const char* name, size_t n, uint32_t seed) {
    uint32_t h = 2166136261u ^ seed;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(LowerAscii(name[i]))) * 16777619u;
    return h;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The name of a header or an entry line as the reader takes it, without
// copying: what lies between the bracket and the first closing one, or
// before the first equals sign, blanks off.
void NameOf(const std::string& text, const char** b, const char** e) {
    const char* p = text.data();
    while (IsBlank(*p)) ++p;
    const char* q = text.data() + text.find(*p == '[' ? ']' : '=');
    if (*p == '[') ++p;
    while (p < q && IsBlank(*p)) ++p;
    while (q > p && IsBlank(q[-1])) --q;
    *b = p;
    *e = q;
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
    IniDocument d;
    for (TextLine& l : SplitTextLines(text)) {
        const size_t n = l.ending.size();
        Ending e = n == 2 ? kCrLf : n == 0 ? kNoEnding : l.ending[0] == '\n' ? kLf : kCr;
        d.Append(Line{std::move(l.text), e, IniFile::Line::kOther});
    }
    return d;
}

void IniDocument::Build(std::vector<Line> lines) {
    blocks_.clear();
    slots_.assign(16, Slot{0, kEmpty, 0, 0});
    used_ = 0;
    for (Line& l : lines) Append(std::move(l));
}

std::vector<IniDocument::Line> IniDocument::Flatten() {
    std::vector<Line> lines;
    for (Block& b : blocks_)
        for (Line& l : b.lines) lines.push_back(std::move(l));
    return lines;
}

size_t IniDocument::Probe(uint32_t owner, const char* name, size_t size, uint32_t hash,
                          bool* found) const {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    for (; slots_[i].owner != kEmpty; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.hash != hash || s.owner != owner) continue;
        const char *b, *e;
        NameOf(blocks_[s.block].lines[s.line].text, &b, &e);
        if (SameNoCase(b, static_cast<size_t>(e - b), name, size)) break;
    }
    *found = slots_[i].owner != kEmpty;
    return i;
}

void IniDocument::Add(size_t at, const Slot& slot) {
    slots_[at] = slot;
    if (++used_ * 2 <= slots_.size()) return;
    std::vector<Slot> old(slots_.size() * 2, Slot{0, kEmpty, 0, 0});
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.owner == kEmpty) continue;
        size_t i = s.hash & mask;
        while (slots_[i].owner != kEmpty) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

// Adds a line at the end of the text, taking it as the reader would.
void IniDocument::Append(Line line) {
    if (line.text.find('\n') != std::string::npos) brokenLines_ = true;
    if (blocks_.empty()) blocks_.push_back(Block{{}, kNoSection});
    IniFile::Line p = IniFile::ParseLine(line.text);
    line.kind = p.kind;
    uint32_t block = static_cast<uint32_t>(blocks_.size() - 1);
    uint32_t owner = blocks_.back().section;
    if (p.kind == IniFile::Line::kSection) {
        owner = kSectionOwner;
        blocks_.push_back(Block{{}, ++block});
    } else if (p.kind != IniFile::Line::kEntry || owner == kNoSection) {
        blocks_.back().lines.push_back(std::move(line));
        return;
    }
    Block& b = blocks_.back();
    b.lines.push_back(std::move(line));
    const uint32_t hash = HashNoCase(p.name.data(), p.name.size(), owner);
    bool found;
    size_t at = Probe(owner, p.name.data(), p.name.size(), hash, &found);
    if (!found)
        Add(at, Slot{hash, owner, block, static_cast<uint32_t>(b.lines.size() - 1)});
    else if (owner == kSectionOwner)
        b.section = slots_[at].block;  // a repeated header
}

// The table anew from the blocks as they are, after lines or whole blocks
// were taken out: each line keeps its kind, so nothing is parsed again.
void IniDocument::Reslot() {
    slots_.assign(16, Slot{0, kEmpty, 0, 0});
    used_ = 0;
    for (uint32_t b = 0; b < blocks_.size(); ++b) {
        const std::vector<Line>& lines = blocks_[b].lines;
        for (uint32_t i = 0; i < lines.size(); ++i) {
            const bool header = b > 0 && i == 0;
            if (!header && (lines[i].kind != IniFile::Line::kEntry || b == 0)) continue;
            const uint32_t owner = header ? kSectionOwner : blocks_[b].section;
            const char *nb, *ne;
            NameOf(lines[i].text, &nb, &ne);
            const size_t n = static_cast<size_t>(ne - nb);
            const uint32_t hash = HashNoCase(nb, n, owner);
            bool found;
            size_t at = Probe(owner, nb, n, hash, &found);
            if (header) blocks_[b].section = found ? slots_[at].block : b;
            if (!found) Add(at, Slot{hash, owner, b, i});
        }
    }
}

uint32_t IniDocument::FindSection(const std::string& section) const {
    bool found;
    size_t at = Probe(kSectionOwner, section.data(), section.size(),
                      HashNoCase(section.data(), section.size(), kSectionOwner), &found);
    return found ? slots_[at].block : kNoSection;
}

const IniDocument::Slot* IniDocument::FindKeySlot(const std::string& section,
                                                  const std::string& key) const {
    const uint32_t id = FindSection(section);
    if (id == kNoSection) return nullptr;
    bool found;
    size_t at = Probe(id, key.data(), key.size(), HashNoCase(key.data(), key.size(), id), &found);
    return found ? &slots_[at] : nullptr;
}

const IniDocument::Line* IniDocument::FindKey(const std::string& section,
                                              const std::string& key) const {
    const Slot* s = FindKeySlot(section, key);
    return s ? &blocks_[s->block].lines[s->line] : nullptr;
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
    const uint32_t id = FindSection(section);
    if (id == kNoSection) return keys;
    for (uint32_t b = id; b < blocks_.size(); ++b) {
        if (blocks_[b].section != id) continue;
        const std::vector<Line>& lines = blocks_[b].lines;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].kind != IniFile::Line::kEntry) continue;
            const char *nb, *ne;
            NameOf(lines[i].text, &nb, &ne);
            bool found;
            const size_t n = static_cast<size_t>(ne - nb);
            const Slot& at = slots_[Probe(id, nb, n, HashNoCase(nb, n, id), &found)];
            if (at.block == b && at.line == i) keys.push_back(std::string(nb, ne));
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
    const uint32_t id = FindSection(section);
    if (id == kNoSection) {
        // A lone carriage return at the end is no line break: it gives way.
        Line* last = const_cast<Line*>(LastLine());
        if (last && last->ending != kLf && last->ending != kCrLf) last->ending = eol;
        Append(Line{"[" + section + "]", eol, IniFile::Line::kOther});
        Append(Line{std::move(entry), eol, IniFile::Line::kOther});
        return;
    }
    // After the section's last entry, before blank lines that part it from the next.
    const uint32_t block = id;
    std::vector<Line>& lines = blocks_[block].lines;
    size_t insert = lines.size();
    while (insert - 1 > 0 && IsBlankLine(lines[insert - 1].text)) --insert;
    if (block + 1 == blocks_.size() && insert == lines.size() && lines.back().ending != kLf &&
        lines.back().ending != kCrLf)
        lines.back().ending = eol;
    if (entry.find('\n') != std::string::npos) brokenLines_ = true;
    IniFile::Line p = IniFile::ParseLine(entry);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert),
                 Line{std::move(entry), eol, p.kind});
    // A key that reads as a header starts a block of its own: rare enough
    // to build the document anew.
    if (p.kind == IniFile::Line::kSection) return Build(Flatten());
    if (p.kind != IniFile::Line::kEntry) return;
    // Only blank lines follow it in the first block, which no slot points
    // at; a key of that name under a later header of the section comes
    // after it.
    const uint32_t hash = HashNoCase(p.name.data(), p.name.size(), id);
    bool found;
    size_t at = Probe(id, p.name.data(), p.name.size(), hash, &found);
    if (!found)
        Add(at, Slot{hash, id, block, static_cast<uint32_t>(insert)});
    else if (slots_[at].block != block)
        slots_[at] = Slot{hash, id, block, static_cast<uint32_t>(insert)};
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
