// The builder's view of a setup script: every line with its number, so that
// errors name the line, and the packaged form of the script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "project_text.h"

namespace mksetup {

using sk::SplitFields;

struct ScriptLine {
    int number = 0;       // 1-based
    std::string text;     // without its line ending
    std::string ending;   // "\r\n", "\n" or "" for the last line
    std::string section;  // the section it belongs to, as written
    sk::IniFile::Line parsed;
};

// Splits a value into fields at every separator; an empty last field does
// not count, as a list of lines drops a final empty line.

class SetupScript {
public:
    static SetupScript Load(const std::string& path);  // throws BuildError
    // The text is decoded as DecodeProjectText says, so that the lines hold
    // UTF-8; text the builder made from such lines is taken as it is
    // (decode false), since a [Sources] path need not be UTF-8.
    static SetupScript Parse(const std::string& text, const std::string& name, bool decode = true);
    // Lines made by the builder (an expansion), each with the number of the
    // line it came from.
    static SetupScript FromLines(const std::string& name, std::vector<ScriptLine> lines);

    const std::string& name() const { return name_; }
    // How the script was written (kAscii for lines made by the builder).
    TextForm form() const { return form_; }
    const std::vector<ScriptLine>& lines() const { return lines_; }
    // The first entry of a key in a section, or nullptr.
    const ScriptLine* Find(const std::string& section, const std::string& key) const;

    // The packaged script: [Sources] and the builder-only [Setup] keys left out, each [Files]
    // line's size field set, and [Setup] FilesCount and FilesSize set (added when missing).
    // fileSizes maps the [Files] line numbers (keys) to their cabinet sizes.
    std::string Packaged(const std::vector<std::pair<int, uint32_t>>& fileSizes, int32_t filesCount,
                         int64_t filesSize) const;

private:
    std::string name_;
    TextForm form_ = TextForm::kAscii;
    std::vector<ScriptLine> lines_;
};

}  // namespace mksetup
