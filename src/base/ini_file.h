// A portable reader of Windows profile (INI) files, with the profile rules:
// sections and keys in file order, names without regard to letter case, the
// first occurrence of a key counts, blanks and one pair of quotation marks
// around a value removed, values cut at 2,047 characters, bytes kept as read.
// A UTF-8 byte-order mark at the start of the text is no part of its first
// line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sk {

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
    const Section* Find(const std::string& section) const;
    const Entry* FindEntry(const std::string& section, const std::string& key) const;
    std::vector<Section> sections_;
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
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
