// A portable reader of Windows profile (INI) files, with the profile rules:
// sections and keys in file order, names without regard to letter case, the
// first occurrence of a key counts, blanks and one pair of quotation marks
// around a value removed, values cut at 2,047 characters, bytes kept as read.
// A UTF-8 byte-order mark at the start of the text is no part of its first
// line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sk {

// Where the lines of a section that an IniFile leaves in its text are read
// again (IniFile::Read).
class IniLineSource {
public:
    virtual ~IniLineSource() = default;
    // The bytes of the text from offset up to the next '\n' (or the end);
    // false when offset lies past the end. May throw what reading throws.
    virtual bool LineAt(uint32_t offset, std::string* line) = 0;
    // Lets go of what the source keeps open between reads.
    virtual void Release() = 0;
    // Bytes of the source as text (UTF-8), for a source in another encoding.
    virtual std::string Text(const std::string& bytes) { return bytes; }
};

class IniFile {
public:
    // How one line of an INI text reads.
    struct Line {
        enum Kind { kOther, kSection, kEntry } kind = kOther;
        std::string name;   // section name, or key name
        std::string value;  // for an entry: its value after the rules above
    };
    static Line ParseLine(const std::string& line);

    // Files are read through the platform's file system (ReadWholeFile).
    static IniFile Parse(const std::string& text);

    // The text of a source read line by line, as Parse reads a text, but
    // for the entries of the section named kept: those stay in the text,
    // where each begins is kept and its line is read again from the source
    // when it is asked for, so that memory does not grow with that
    // section's lines. Only keys that are numbers going up from line to
    // line (NumberKey), as the builder writes them, can be found so; a
    // section of other keys is read whole. False for a text over 4 GiB,
    // which a 32-bit program cannot hold either. Throws what the source
    // throws.
    static bool Read(const std::string& kept, const std::shared_ptr<IniLineSource>& source,
                     IniFile* out);

    IniFile() = default;
    IniFile(const IniFile&) = default;
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(const IniFile&) = default;
    IniFile& operator=(IniFile&&) noexcept;
    ~IniFile();

    bool HasSection(const std::string& section) const;  // at least one key
    bool HasKey(const std::string& section, const std::string& key) const;
    std::vector<std::string> Keys(const std::string& section) const;
    std::vector<std::string> Sections() const;
    // The numbers of the keys that spell one (NumberKey), ascending, each once.
    std::vector<int32_t> Numbers(const std::string& section) const;
    // Whether a key is a number spelt in decimal without sign or leading
    // zeros, a signed 32-bit one.
    static bool NumberKey(const char* key, size_t size, int32_t* n);
    static bool NumberKey(const std::string& key, int32_t* n) {
        return NumberKey(key.data(), key.size(), n);
    }
    // The source of the section left in the text; null when there is none.
    std::shared_ptr<IniLineSource> KeptSource() const { return source_; }

    std::string ReadText(const std::string& section, const std::string& key,
                         const std::string& def = std::string()) const;
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    bool ReadFlag(const std::string& section, const std::string& key, bool def) const;

    // Decimal, or hexadecimal after "0x", "0X" or "$"; false when the text is
    // no signed 32-bit number.
    static bool ParseInteger(const std::string& text, int32_t* out);

    static constexpr size_t kMaxValue = 2047;

private:
    struct Entry {
        std::string key, value;
        uint32_t section;
    };
    struct Section {
        std::string name;
        uint32_t entries;  // how many; they are found in entries_ by their section
    };
    // An open-addressing table of the sections and entries by their names
    // folded to lower case, so that reading a file and looking up a key take
    // time in proportion to the text, not to its square.
    struct Slot {
        uint32_t hash;
        uint32_t index;  // an entry, a section with kSectionBit, or kNone
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kSectionBit = 0x80000000u;
    // section kNone looks up a section by name, any other an entry within
    // it; when none is found, freeSlot is where it would go.
    uint32_t Lookup(uint32_t section, const char* name, size_t size, uint32_t hash,
                    size_t* freeSlot) const;
    uint32_t Lookup(uint32_t section, const std::string& name) const;
    bool Value(const std::string& section, const std::string& key, std::string* value) const;
    // The value of a key of the kept section, read again from the source.
    bool KeptValue(const std::string& key, std::string* value) const;
    std::vector<Section> sections_;
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    // The kept section's lines, number << 32 | offset, in the text's order,
    // which is their numbers' order.
    uint32_t keptSection_ = kNone;
    std::vector<uint64_t> kept_;
    std::shared_ptr<IniLineSource> source_;
};

bool EqualsNoCase(const std::string& a, const std::string& b);
// Without spaces and tabs at either end.
std::string Trim(const std::string& s);
// 3 when text begins with a UTF-8 byte-order mark, else 0.
size_t Utf8BomSize(const std::string& text);
// The first position of what in text, letter case ignored; npos when none.
size_t FindNoCase(const std::string& text, const std::string& what);

// The lines of a text with their own endings ("\r\n", "\n", or "" for a
// last line without one; "\r" for a last line ending in a lone carriage
// return), so that they can be written back unchanged.
struct TextLine {
    std::string text;
    std::string ending;
};
std::vector<TextLine> SplitTextLines(const std::string& text);

// A list line of the setup script split at every sep ("?" for [Files], "*?"
// for the other lists), the way a string list takes it: an empty last field
// does not count.
std::vector<std::string> SplitFields(const std::string& value, const std::string& sep);
// A yes/no field of such a line: "YES" in any letter case.
inline bool IsYes(const std::string& field) { return EqualsNoCase(field, "YES"); }

}  // namespace sk
