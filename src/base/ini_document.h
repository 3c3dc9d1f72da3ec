// An INI file that can be changed and written back: lines are kept as they
// were, a changed value replaces its line, a new key goes to the end of its
// section and a new section to the end of the file. Names are compared
// without regard to letter case, as the profile functions do.
#pragma once

#include <string>
#include <vector>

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
    struct Line {
        std::string text;    // without its line ending
        std::string ending;  // "\r\n", "\n" or "" (a last line without one)
    };
    int SectionStart(const std::string& section) const;  // index of the header line, or -1
    int SectionEnd(int start) const;                     // index after the section's last line
    int FindKey(const std::string& section, const std::string& key) const;
    std::string Eol() const;
    std::vector<Line> lines_;
};

}  // namespace sk
