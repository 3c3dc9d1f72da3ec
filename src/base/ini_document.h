// An INI file that can be changed and written back: lines are kept as they
// were, a changed value replaces its line, a new key goes to the end of its
// section and a new section to the end of the file. Names are compared
// without regard to letter case, as the profile functions do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ini_file.h"

namespace sk {

class IniDocument {
public:
    static IniDocument Parse(const std::string& text);

    bool HasKey(const std::string& section, const std::string& key) const;
    // The value as the profile functions read it; def when missing.
    std::string Get(const std::string& section, const std::string& key,
                    const std::string& def = "") const;
    // Key names of a section in file order (first occurrences).
    std::vector<std::string> Keys(const std::string& section) const;
    // Writes key=value: the first line of that key is replaced, else a line
    // is added at the end of the section, else the section is added.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Removes every line of the key in the section; false when there was none.
    bool Remove(const std::string& section, const std::string& key);
    // Removes the section: each of its headers and the lines under them.
    bool RemoveSection(const std::string& section);

    // The whole file; unchanged lines come out byte for byte.
    std::string Text() const;

private:
    // The line ending, kept as a code so that a line costs its text and little more.
    enum Ending : uint8_t { kNoEnding, kLf, kCrLf, kCr };
    struct Line {
        std::string text;  // without its line ending
        Ending ending;
        IniFile::Line::Kind kind;
    };
    // A header and the lines under it up to the next header; the first
    // block holds the lines before any header and belongs to no section. A
    // section is known by the number of its first block.
    struct Block {
        std::vector<Line> lines;
        uint32_t section;
    };
    // An open-addressing table of the sections by name and of the first line
    // of each key of a section, names folded to lower case: lookups and
    // additions take constant time, where scanning the text made a long log
    // quadratic. A key's slot points at its line, so names are not copied.
    struct Slot {
        uint32_t hash;
        uint32_t owner;  // a section for a key, kSectionOwner, or kEmpty
        uint32_t block;  // the key's line, or a section's first block
        uint32_t line;
    };
    static constexpr uint32_t kNoSection = 0xFFFFFFFFu;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kSectionOwner = 0xFFFFFFFEu;

    void Build(std::vector<Line> lines);
    std::vector<Line> Flatten();
    void Append(Line line);
    void Reslot();
    // The slot of the name, or the empty one where it would go.
    size_t Probe(uint32_t owner, const char* name, size_t size, uint32_t hash, bool* found) const;
    void Add(size_t at, const Slot& slot);
    uint32_t FindSection(const std::string& section) const;  // kNoSection when none
    const Slot* FindKeySlot(const std::string& section, const std::string& key) const;
    const Line* FindKey(const std::string& section, const std::string& key) const;
    const Line* LastLine() const;
    Ending Eol() const;
    static const char* EndingText(Ending e);

    std::vector<Block> blocks_;  // empty, or the first block and any others
    std::vector<Slot> slots_ = std::vector<Slot>(16, Slot{0, kEmpty, 0, 0});
    size_t used_ = 0;
    // A line holds a line break (from a value set so): read back, the text
    // splits where this document does not, so Keys reads the text.
    bool brokenLines_ = false;
};

}  // namespace sk
