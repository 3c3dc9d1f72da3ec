#include "base/ini_file.h"

#include "base/ascii.h"

namespace sk {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// [b, e) without blanks at either end.
void TrimRange(const char*& b, const char*& e) {
    while (b < e && IsBlank(*b)) ++b;
    while (e > b && IsBlank(e[-1])) --e;
}

bool EqualsNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// FNV-1a over the name folded to lower case, mixed with a seed.
uint32_t HashNoCase(const std::string& name, uint32_t seed) {
    uint32_t h = 2166136261u ^ seed;
    for (char c : name) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 16777619u;
    return h;
}

// How one line reads, from its bytes in place.
IniFile::Line ParseRange(const char* b, const char* e) {
    IniFile::Line l;
    if (e > b && e[-1] == '\r') --e;
    TrimRange(b, e);
    if (b == e || *b == ';') return l;
    if (*b == '[') {
        const char* close = b + 1;
        while (close < e && *close != ']') ++close;
        if (close == e) return l;
        const char* nb = b + 1;
        TrimRange(nb, close);
        l.kind = IniFile::Line::kSection;
        l.name.assign(nb, close);
        return l;
    }
    const char* eq = b;
    while (eq < e && *eq != '=') ++eq;
    if (eq == e) return l;
    l.kind = IniFile::Line::kEntry;
    const char* ne = eq;
    TrimRange(b, ne);
    l.name.assign(b, ne);
    const char* vb = eq + 1;
    TrimRange(vb, e);
    if (e - vb >= 2 && *vb == '"' && e[-1] == '"') {
        ++vb;
        --e;
    }
    if (static_cast<size_t>(e - vb) > IniFile::kMaxValue) e = vb + IniFile::kMaxValue;
    l.value.assign(vb, e);
    return l;
}

}  // namespace

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && EqualsNoCase(a.data(), b.data(), a.size());
}

size_t FindNoCase(const std::string& text, const std::string& what) {
    if (what.size() > text.size()) return std::string::npos;
    for (size_t i = 0; i + what.size() <= text.size(); ++i)
        if (EqualsNoCase(text.data() + i, what.data(), what.size())) return i;
    return std::string::npos;
}

size_t Utf8BomSize(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

std::vector<std::string> SplitFields(const std::string& value, const std::string& sep) {
    std::vector<std::string> fields;
    size_t pos = 0;
    for (;;) {
        size_t at = value.find(sep, pos);
        if (at == std::string::npos) {
            if (pos < value.size()) fields.push_back(value.substr(pos));
            return fields;
        }
        fields.push_back(value.substr(pos, at - pos));
        pos = at + sep.size();
    }
}

std::vector<TextLine> SplitTextLines(const std::string& text) {
    std::vector<TextLine> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        TextLine l;
        if (nl == std::string::npos) {
            l.text = text.substr(pos);
            pos = text.size();
        } else {
            l.text = text.substr(pos, nl - pos);
            l.ending = "\n";
            pos = nl + 1;
        }
        if (!l.text.empty() && l.text.back() == '\r') {
            l.text.pop_back();
            l.ending = "\r" + l.ending;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

IniFile::Line IniFile::ParseLine(const std::string& raw) { return ParseRange(raw.data(), raw.data() + raw.size()); }

// Out of line: the program clears and assigns these readers in many places.
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;
IniFile::~IniFile() = default;

IniFile IniFile::Parse(const std::string& text) {
    IniFile ini;
    uint32_t cur = kNone;
    const char* p = text.data();
    size_t pos = Utf8BomSize(text);
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        Line l = ParseRange(p + pos, p + nl);
        pos = nl + 1;
        if (l.kind == Line::kSection) {
            cur = ini.Lookup(kNone, l.name);
            if (cur == kNone) cur = ini.Add(kNone, std::move(l.name), std::string());
        } else if (l.kind == Line::kEntry && cur != kNone && ini.Lookup(cur, l.name) == kNone) {
            ini.Add(cur, std::move(l.name), std::move(l.value));
        }
    }
    return ini;
}

// section kNone looks up a section by name, any other an entry within it.
uint32_t IniFile::Lookup(uint32_t section, const std::string& name) const {
    if (slots_.empty()) return kNone;
    const uint32_t h = HashNoCase(name, section);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask; slots_[i].section != kNone; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.hash != h) continue;
        if (section == kNone) {
            if (s.entry == kNone && EqualsNoCase(sections_[s.section].name, name)) return s.section;
        } else if (s.section == section && s.entry != kNone &&
                   EqualsNoCase(sections_[section].entries[s.entry].key, name)) {
            return s.entry;
        }
    }
    return kNone;
}

uint32_t IniFile::Add(uint32_t section, std::string name, std::string value) {
    if ((used_ + 1) * 2 > slots_.size()) {
        // Half full at most, so that a probe ends soon.
        std::vector<Slot> old(slots_.size() < 8 ? 16 : slots_.size() * 2, Slot{0, kNone, kNone});
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.section == kNone) continue;
            size_t i = s.hash & mask;
            while (slots_[i].section != kNone) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    Slot slot{HashNoCase(name, section), section, kNone};
    if (section == kNone) {
        slot.section = static_cast<uint32_t>(sections_.size());
        sections_.push_back(Section{std::move(name), {}});
    } else {
        std::vector<Entry>& entries = sections_[section].entries;
        slot.entry = static_cast<uint32_t>(entries.size());
        entries.push_back(Entry{std::move(name), std::move(value)});
    }
    const size_t mask = slots_.size() - 1;
    size_t i = slot.hash & mask;
    while (slots_[i].section != kNone) i = (i + 1) & mask;
    slots_[i] = slot;
    ++used_;
    return slot.entry == kNone ? slot.section : slot.entry;
}

const IniFile::Section* IniFile::Find(const std::string& section) const {
    uint32_t i = Lookup(kNone, section);
    return i == kNone ? nullptr : &sections_[i];
}

const IniFile::Entry* IniFile::FindEntry(const std::string& section, const std::string& key) const {
    uint32_t s = Lookup(kNone, section);
    if (s == kNone) return nullptr;
    uint32_t e = Lookup(s, key);
    return e == kNone ? nullptr : &sections_[s].entries[e];
}

bool IniFile::HasSection(const std::string& section) const {
    const Section* s = Find(section);
    return s && !s->entries.empty();
}

bool IniFile::HasKey(const std::string& section, const std::string& key) const {
    return FindEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> keys;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries) keys.push_back(e.key);
    return keys;
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) names.push_back(s.name);
    return names;
}

std::string IniFile::ReadText(const std::string& section, const std::string& key, const std::string& def) const {
    const Entry* e = FindEntry(section, key);
    return e ? e->value : def;
}

bool IniFile::ParseInteger(const std::string& text, int32_t* out) {
    std::string s = Trim(text);
    bool neg = false;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    int base = 10;
    if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    } else if (i < s.size() && s[i] == '$') {
        base = 16;
        i += 1;
    }
    if (i >= s.size()) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        int d;
        char c = s[i];
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        // Hexadecimal may spell the negative half as its bit pattern.
        if (v > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return false;
    }
    if (base == 16 && !neg && v > 0x7FFFFFFF) v -= 0x100000000LL;
    if (neg) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    const Entry* e = FindEntry(section, key);
    int32_t v;
    return e && ParseInteger(e->value, &v) ? v : def;
}

bool IniFile::ReadFlag(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

}  // namespace sk
