#include "base/ini_file.h"

#include "base/ascii.h"

#include <algorithm>
#include <cstring>

namespace sk {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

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

// FNV-1a over the name folded to lower case but its last character, which
// is added after: names that differ only there (numbered keys, the most
// common kind) lie side by side in the table, and filling or reading it in
// order stays in the processor's cache.
uint32_t HashNoCase(const char* name, size_t n, uint32_t seed) {
    uint32_t h = 2166136261u ^ seed;
    if (n == 0) return h;
    for (size_t i = 0; i + 1 < n; ++i)
        h = (h ^ static_cast<unsigned char>(LowerAscii(name[i]))) * 16777619u;
    return h * 16777619u + static_cast<unsigned char>(LowerAscii(name[n - 1]));
}

// Where the name and the value of one line lie in its bytes.
struct LineParts {
    IniFile::Line::Kind kind = IniFile::Line::kOther;
    const char *name = nullptr, *nameEnd = nullptr, *value = nullptr, *valueEnd = nullptr;
};

LineParts SplitLine(const char* b, const char* e) {
    LineParts l;
    if (e > b && e[-1] == '\r') --e;
    TrimRange(b, e);
    if (b == e || *b == ';') return l;
    if (*b == '[') {
        const char* close =
            static_cast<const char*>(std::memchr(b, ']', static_cast<size_t>(e - b)));
        if (!close) return l;
        l.name = b + 1;
        l.nameEnd = close;
        TrimRange(l.name, l.nameEnd);
        l.kind = IniFile::Line::kSection;
        return l;
    }
    const char* eq = static_cast<const char*>(std::memchr(b, '=', static_cast<size_t>(e - b)));
    if (!eq) return l;
    l.kind = IniFile::Line::kEntry;
    l.name = b;
    l.nameEnd = eq;
    TrimRange(l.name, l.nameEnd);
    l.value = eq + 1;
    l.valueEnd = e;
    TrimRange(l.value, l.valueEnd);
    if (l.valueEnd - l.value >= 2 && *l.value == '"' && l.valueEnd[-1] == '"') {
        ++l.value;
        --l.valueEnd;
    }
    if (static_cast<size_t>(l.valueEnd - l.value) > IniFile::kMaxValue)
        l.valueEnd = l.value + IniFile::kMaxValue;
    return l;
}

}  // namespace

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && EqualsNoCase(a.data(), b.data(), a.size());
}

size_t FindNoCase(const std::string& text, const std::string& what) {
    if (what.size() > text.size()) return std::string::npos;
    for (size_t i = 0; i + what.size() <= text.size(); ++i)
        if (EqualsNoCase(text.data() + i, what.data(), what.size())) return i;
    return std::string::npos;
}

size_t Utf8BomSize(const std::string& text) {
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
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
    LineParts p = SplitLine(raw.data(), raw.data() + raw.size());
    Line l;
    l.kind = p.kind;
    if (p.kind != Line::kOther) l.name.assign(p.name, p.nameEnd);
    if (p.kind == Line::kEntry) l.value.assign(p.value, p.valueEnd);
    return l;
}

// Out of line: the program clears and assigns these readers in many places.
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;
IniFile::~IniFile() = default;

IniFile IniFile::Parse(const std::string& text) {
    IniFile ini;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Every line adds one name at most: room for all of them at once, so
    // that no entry is moved and the table is never rebuilt.
    size_t lines = 1;
    for (const char* q = begin; (q = static_cast<const char*>(std::memchr(q, '\n', end - q))); ++q)
        ++lines;
    ini.entries_.reserve(lines);
    size_t size = 16;
    while (size < 2 * lines) size *= 2;
    ini.slots_.assign(size, Slot{0, kNone});

    uint32_t cur = kNone;
    for (const char* p = begin + Utf8BomSize(text); p <= end;) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* lineEnd = nl ? nl : end;
        const LineParts l = SplitLine(p, lineEnd);
        p = lineEnd + 1;
        if (l.kind == Line::kOther || (l.kind == Line::kEntry && cur == kNone)) continue;
        const size_t n = static_cast<size_t>(l.nameEnd - l.name);
        const uint32_t section = l.kind == Line::kSection ? kNone : cur;
        const uint32_t hash = HashNoCase(l.name, n, section);
        size_t slot;
        uint32_t found = ini.Lookup(section, l.name, n, hash, &slot);
        if (l.kind == Line::kSection) {
            if (found == kNone) {
                found = static_cast<uint32_t>(ini.sections_.size());
                ini.sections_.push_back(Section{std::string(l.name, l.nameEnd), 0});
                ini.slots_[slot] = Slot{hash, found | kSectionBit};
            }
            cur = found;
        } else if (found == kNone) {
            const uint32_t index = static_cast<uint32_t>(ini.entries_.size());
            ++ini.sections_[cur].entries;
            ini.entries_.push_back(
                Entry{std::string(l.name, l.nameEnd), std::string(l.value, l.valueEnd), cur});
            ini.slots_[slot] = Slot{hash, index};
        }
    }
    return ini;
}

bool IniFile::Read(const std::string& kept, const std::shared_ptr<IniLineSource>& source,
                   IniFile* out) {
    std::string rest, line;
    std::vector<uint64_t> lines;  // number << 32 | offset
    // The section stays in the text while its keys are numbers that go up
    // from line to line, as the builder writes them; else all is read again
    // for Parse.
    for (bool keep = true;; keep = false) {
        bool inKept = false, inOrder = true;
        uint64_t offset = 0;
        for (; offset <= 0xFFFFFFFFu && source->LineAt(static_cast<uint32_t>(offset), &line);
             offset += line.size() + 1) {
            // As in Parse, a byte-order mark is no part of the first line.
            const char* b = line.data() + (offset == 0 ? Utf8BomSize(line) : 0);
            const LineParts l = SplitLine(b, line.data() + line.size());
            const size_t n = static_cast<size_t>(l.nameEnd - l.name);
            if (l.kind == Line::kSection) {
                inKept = keep && n == kept.size() && EqualsNoCase(l.name, kept.data(), n);
            } else if (l.kind == Line::kEntry && inKept) {
                int32_t number;
                if (!NumberKey(l.name, n, &number) ||
                    (!lines.empty() && static_cast<uint64_t>(number) <= lines.back() >> 32))
                    inOrder = inKept = false;
                else
                    lines.push_back(static_cast<uint64_t>(number) << 32 | offset);
                continue;
            }
            rest += line;
            rest += '\n';
        }
        if (offset > 0xFFFFFFFFu) return false;
        if (inOrder) break;
        rest.clear();
        lines.clear();
    }
    *out = Parse(source->Text(rest));
    out->keptSection_ = lines.empty() ? kNone : out->Lookup(kNone, kept);
    out->kept_ = std::move(lines);
    if (out->keptSection_ != kNone) out->source_ = source;
    return true;
}

uint32_t IniFile::Lookup(uint32_t section, const char* name, size_t n, uint32_t hash,
                         size_t* freeSlot) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    for (; slots_[i].index != kNone; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.hash != hash) continue;
        if (section == kNone) {
            if (!(s.index & kSectionBit)) continue;
            const std::string& other = sections_[s.index & ~kSectionBit].name;
            if (other.size() == n && EqualsNoCase(other.data(), name, n))
                return s.index & ~kSectionBit;
        } else if (!(s.index & kSectionBit) && entries_[s.index].section == section) {
            const std::string& other = entries_[s.index].key;
            if (other.size() == n && EqualsNoCase(other.data(), name, n)) return s.index;
        }
    }
    if (freeSlot) *freeSlot = i;
    return kNone;
}

uint32_t IniFile::Lookup(uint32_t section, const std::string& name) const {
    return Lookup(section, name.data(), name.size(), HashNoCase(name.data(), name.size(), section),
                  nullptr);
}

bool IniFile::HasSection(const std::string& section) const {
    const uint32_t s = Lookup(kNone, section);
    if (s == kNone) return false;
    return sections_[s].entries != 0 || s == keptSection_;
}

bool IniFile::HasKey(const std::string& section, const std::string& key) const {
    std::string value;
    return Value(section, key, &value);
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> keys;
    const uint32_t s = Lookup(kNone, section);
    if (s == kNone) return keys;
    if (s == keptSection_) {
        // The numbers go up in the text: in its order.
        for (uint64_t k : kept_) keys.push_back(std::to_string(static_cast<int32_t>(k >> 32)));
        return keys;
    }
    for (const Entry& e : entries_)
        if (e.section == s) keys.push_back(e.key);
    return keys;
}

std::vector<int32_t> IniFile::Numbers(const std::string& section) const {
    std::vector<int32_t> numbers;
    const uint32_t s = Lookup(kNone, section);
    const bool kept = s != kNone && s == keptSection_;
    const size_t count = kept ? kept_.size() : s == kNone ? 0 : entries_.size();
    for (size_t i = 0; i < count; ++i) {
        int32_t n = static_cast<int32_t>(kept ? kept_[i] >> 32 : 0);
        if (kept || (entries_[i].section == s && NumberKey(entries_[i].key, &n)))
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool IniFile::NumberKey(const char* key, size_t size, int32_t* n) {
    if (size == 0 || size > 10 || (key[0] == '0' && size > 1)) return false;
    return ParseDigits(key, size, n);
}

bool IniFile::KeptValue(const std::string& key, std::string* value) const {
    int32_t n;
    if (!NumberKey(key, &n)) return false;
    const uint64_t number = static_cast<uint64_t>(n);
    auto it = std::lower_bound(kept_.begin(), kept_.end(), number << 32);
    std::string line;
    if (it == kept_.end() || *it >> 32 != number ||
        !source_->LineAt(static_cast<uint32_t>(*it), &line))
        return false;
    const LineParts l = SplitLine(line.data(), line.data() + line.size());
    *value = source_->Text(std::string(l.value, l.valueEnd));
    return true;
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) names.push_back(s.name);
    return names;
}

bool IniFile::Value(const std::string& section, const std::string& key, std::string* value) const {
    const uint32_t s = Lookup(kNone, section);
    if (s == kNone) return false;
    if (s == keptSection_) return KeptValue(key, value);
    const uint32_t e = Lookup(s, key);
    if (e == kNone) return false;
    *value = entries_[e].value;
    return true;
}

std::string IniFile::ReadText(const std::string& section, const std::string& key,
                              const std::string& def) const {
    std::string value;
    return Value(section, key, &value) ? value : def;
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
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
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

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                             int32_t def) const {
    int32_t v;
    std::string value;
    return Value(section, key, &value) && ParseInteger(value, &v) ? v : def;
}

bool IniFile::ReadFlag(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

}  // namespace sk
