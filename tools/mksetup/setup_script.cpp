/*
 * Reads a setup script into numbered, parsed lines and writes it back in the form that goes into
 * the package. Loading checks the size while reading and hands the text to the parser, which tags
 * every line with the section it stands in. Lookup and packaging then work on those stored lines
 * alone and never go back to the text. Packaging copies line by line, so whatever is not dropped
 * or rewritten keeps its wording, comments included.
 */
#include "setup_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_set>

#include "base/ascii.h"
#include "cab_writer.h"
#include "input_guards.h"
#include "stub_resources.h"

namespace mksetup {

SetupScript SetupScript::Load(const std::string& path) {
    std::FILE* f = OpenRegularFile(path, "the setup script", kMaxScriptSize);
    std::string text;
    char buf[65536];
    // The size is tested before each read, so the text passes the limit by at most one buffer, and
    // the check after the loop can tell a file that is too long from one that just fits.
    size_t n;
    // A file that grows while it is read stops at the limit as well.
    while (text.size() <= kMaxScriptSize && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    // errno is saved before fclose, which may change it.
    int err = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (err) throw BuildError("cannot read the setup script " + path + ": " + std::strerror(err));
    if (text.size() > kMaxScriptSize)
        throw BuildError("cannot read the setup script " + path + ": it grew past " +
                         std::to_string(kMaxScriptSize >> 20) + " MiB while it was read");
    return Parse(text, path);
}

SetupScript SetupScript::Parse(const std::string& text, const std::string& name, bool decode) {
    SetupScript s;
    s.name_ = name;
    std::string section;
    int number = 0;
    // A byte-order mark belongs to no line: the packaged script starts with
    // lines of the builder's own.
    const std::string lines =
        decode ? DecodeProjectText(text, &s.form_) : text.substr(sk::Utf8BomSize(text));
    for (sk::TextLine& t : sk::SplitTextLines(lines)) {
        ScriptLine l;
        l.number = ++number;
        l.text = std::move(t.text);
        l.ending = std::move(t.ending);
        l.parsed = sk::IniFile::ParseLine(l.text);
        // The section changes before it is stored, so a header line belongs to the section it
        // opens. Lines above the first header have an empty section.
        if (l.parsed.kind == sk::IniFile::Line::kSection) section = l.parsed.name;
        l.section = section;
        s.lines_.push_back(std::move(l));
    }
    return s;
}

SetupScript SetupScript::FromLines(const std::string& name, std::vector<ScriptLine> lines) {
    SetupScript s;
    s.name_ = name;
    s.lines_ = std::move(lines);
    return s;
}

const ScriptLine* SetupScript::Find(const std::string& section, const std::string& key) const {
    for (const ScriptLine& l : lines_)
        if (l.parsed.kind == sk::IniFile::Line::kEntry && sk::EqualsNoCase(l.section, section) &&
            sk::EqualsNoCase(l.parsed.name, key))
            return &l;
    return nullptr;
}

std::string SetupScript::Packaged(const std::vector<std::pair<int, uint32_t>>& fileSizes,
                                  int32_t filesCount, int64_t filesSize) const {
    // Both point into lines_, and the loop below compares addresses, so only the entry that Find
    // returns is rewritten.
    const ScriptLine* countLine = Find("Setup", "FilesCount");
    const ScriptLine* sizeLine = Find("Setup", "FilesSize");
    // A lone carriage return at the end of the text breaks no line.
    auto breaks = [](const std::string& e) { return e.find('\n') != std::string::npos; };
    // Added lines end like the script's first line, or in CRLF where that line has no line break.
    std::string eol = lines_.empty() || !breaks(lines_[0].ending) ? "\r\n" : lines_[0].ending;
    std::string countEntry = "FilesCount=" + std::to_string(filesCount);
    std::string sizeEntry = "FilesSize=" + std::to_string(filesSize);
    bool haveSetup = false;
    for (const ScriptLine& l : lines_)
        if (l.parsed.kind == sk::IniFile::Line::kSection &&
            sk::EqualsNoCase(l.parsed.name, "Setup"))
            haveSetup = true;
    // Looked up once per line: a script of many lines must not take their
    // square.
    const std::map<int, uint32_t> sizes(fileSizes.begin(), fileSizes.end());
    // Keys already met, in upper case: only the first line of a [Files] key gets a size, a
    // repeated one is copied as written.
    std::unordered_set<std::string> seenFiles;

    std::string out;
    if (!haveSetup) out += "[Setup]" + eol + countEntry + eol + sizeEntry + eol;
    bool setupDone = false;
    for (const ScriptLine& l : lines_) {
        // This drops the header and the comments of [Sources] too, since they carry its name as
        // their section.
        if (sk::EqualsNoCase(l.section, "Sources")) continue;
        // The stub's icon and version went into the program image.
        if (l.parsed.kind == sk::IniFile::Line::kEntry && sk::EqualsNoCase(l.section, "Setup") &&
            IsBuilderOnlyKey(l.parsed.name))
            continue;
        std::string text = l.text;
        if (&l == countLine) text = countEntry;
        if (&l == sizeLine) text = sizeEntry;
        if (l.parsed.kind == sk::IniFile::Line::kEntry && sk::EqualsNoCase(l.section, "Files") &&
            seenFiles.insert(sk::UpperAscii(l.parsed.name)).second) {
            int32_t key;
            auto size =
                sk::IniFile::ParseInteger(l.parsed.name, &key) ? sizes.find(key) : sizes.end();
            if (size != sizes.end()) {
                std::vector<std::string> f = SplitFields(l.parsed.value, "?");
                // The size replaces the second field: with a size of 1500, a value of the fields
                // "a", "", "b" and "c" becomes "a?1500?b?c".
                f[1] = std::to_string(size->second);
                std::string v;
                for (size_t i = 0; i < f.size(); ++i) v += (i ? "?" : "") + f[i];
                text = l.parsed.name + "=" + v;
            }
        }
        // A last line without a line break gets one here, or an entry added after it would run on
        // in the same line.
        std::string ending = breaks(l.ending) ? l.ending : eol;
        out += text + ending;
        if (!setupDone && l.parsed.kind == sk::IniFile::Line::kSection &&
            sk::EqualsNoCase(l.parsed.name, "Setup")) {
            // Missing entries go directly below the first [Setup] header; a second [Setup] header
            // gets none.
            setupDone = true;
            if (!countLine) out += countEntry + ending;
            if (!sizeLine) out += sizeEntry + ending;
        }
    }
    return out;
}

}  // namespace mksetup
