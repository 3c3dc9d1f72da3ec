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

}  // namespace

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

size_t FindNoCase(const std::string& text, const std::string& what) {
    if (what.size() > text.size()) return std::string::npos;
    for (size_t i = 0; i + what.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, what.size()), what)) return i;
    return std::string::npos;
}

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

IniFile::Line IniFile::ParseLine(const std::string& raw) {
    Line l;
    std::string s = raw;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    std::string t = Trim(s);
    if (t.empty() || t[0] == ';') return l;
    if (t[0] == '[') {
        size_t close = t.find(']');
        if (close == std::string::npos) return l;
        l.kind = Line::kSection;
        l.name = Trim(t.substr(1, close - 1));
        return l;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) return l;
    l.kind = Line::kEntry;
    l.name = Trim(t.substr(0, eq));
    std::string v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.size() > kMaxValue) v.resize(kMaxValue);
    l.value = v;
    return l;
}

IniFile IniFile::Parse(const std::string& text) {
    IniFile ini;
    Section* cur = nullptr;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        Line l = ParseLine(text.substr(pos, nl - pos));
        pos = nl + 1;
        if (l.kind == Line::kSection) {
            cur = nullptr;
            for (Section& s : ini.sections_)
                if (EqualsNoCase(s.name, l.name)) cur = &s;
            if (!cur) {
                ini.sections_.push_back(Section{l.name, {}});
                cur = &ini.sections_.back();
            }
        } else if (l.kind == Line::kEntry && cur) {
            bool seen = false;
            for (const Entry& e : cur->entries)
                if (EqualsNoCase(e.key, l.name)) seen = true;
            if (!seen) cur->entries.push_back(Entry{l.name, l.value});
        }
    }
    return ini;
}

const IniFile::Section* IniFile::Find(const std::string& section) const {
    for (const Section& s : sections_)
        if (EqualsNoCase(s.name, section)) return &s;
    return nullptr;
}

const IniFile::Entry* IniFile::FindEntry(const std::string& section, const std::string& key) const {
    const Section* s = Find(section);
    if (!s) return nullptr;
    for (const Entry& e : s->entries)
        if (EqualsNoCase(e.key, key)) return &e;
    return nullptr;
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
