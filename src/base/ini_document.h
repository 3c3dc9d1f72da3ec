// An INI file that can be changed and written back: lines are kept as they
// were, a changed value replaces its line, a new key goes to the end of its
// section and a new section to the end of the file. Names are compared
// without regard to letter case, as the profile functions do.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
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
    // block holds the lines before any header and belongs to no section.
    struct Block {
        std::vector<Line> lines;
        uint32_t section;
    };
    struct Loc {
        uint32_t block, line;
    };
    // Every header of a section in file order, and the first line of each of
    // its keys by name folded to lower case: lookups and additions take
    // constant time, where scanning the text made a long log quadratic.
    struct Section {
        std::vector<uint32_t> blocks;
        std::unordered_map<std::string, Loc> keys;
    };
    static constexpr uint32_t kNoSection = 0xFFFFFFFFu;

    void Build(std::vector<Line> lines);
    std::vector<Line> Flatten();
    void Append(Line line);
    void IndexKeys(uint32_t section);
    const Section* FindSection(const std::string& section) const;
    const Line* FindKey(const std::string& section, const std::string& key) const;
    const Line* LastLine() const;
    Ending Eol() const;
    static const char* EndingText(Ending e);

    std::vector<Block> blocks_{Block{{}, kNoSection}};
    std::vector<Section> sections_;
    std::unordered_map<std::string, uint32_t> sectionIds_;
    // A line holds a line break (from a value set so): read back, the text
    // splits where this document does not, so Keys reads the text.
    bool brokenLines_ = false;
};

}  // namespace sk
