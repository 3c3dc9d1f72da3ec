// The editable INI document against the line-scanning algorithm it replaced:
// random texts and random edits give the same text and the same reads.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ini_document.h"
#include "base/ini_file.h"

namespace {

using sk::IniFile;

// The earlier document, kept as it was: every call scans and parses the lines.
class ReferenceDocument {
public:
    // Each line's text is stored apart from its ending, so Text() can join the pairs back together
    // and Set can change a text without touching its line break.
    static ReferenceDocument Parse(const std::string& text) {
        ReferenceDocument d;
        for (sk::TextLine& l : sk::SplitTextLines(text))
            d.lines_.push_back(Line{std::move(l.text), std::move(l.ending)});
        return d;
    }
    bool HasKey(const std::string& section, const std::string& key) const {
        return FindKey(section, key) >= 0;
    }
    // A missing key and an empty value both read as "", just as the tested document does when its
    // default is "". HasKey is what tells the two apart.
    std::string Get(const std::string& section, const std::string& key) const {
        int i = FindKey(section, key);
        return i < 0 ? "" : IniFile::ParseLine(lines_[i].text).value;
    }
    // Goes through the joined text, not the stored lines. A key set as "x\ny" is one element of
    // lines_ but two lines once the text is parsed again, so Keys can see other entries than
    // FindKey does.
    std::vector<std::string> Keys(const std::string& section) const {
        return IniFile::Parse(Text()).Keys(section);
    }
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        std::string entry = key + "=" + value;
        int at = FindKey(section, key);
        // The first match is replaced in place. The line keeps its ending, but its old spelling
        // and blanks go: " K = 2 " set through key "k" to "1" becomes "k=1".
        if (at >= 0) {
            lines_[at].text = entry;
            return;
        }
        std::string eol = Eol();
        int start = SectionStart(section);
        if (start < 0) {
            // A last line without a line break gets one first, or the new header would run on from
            // it and no longer start a line.
            if (!lines_.empty() && !BreaksLine(lines_.back().ending)) lines_.back().ending = eol;
            lines_.push_back(Line{"[" + section + "]", eol});
            lines_.push_back(Line{entry, eol});
            return;
        }
        int end = SectionEnd(start);
        int insert = end;
        while (insert - 1 > start &&
               IniFile::ParseLine(lines_[insert - 1].text).kind == IniFile::Line::kOther &&
               lines_[insert - 1].text.find_first_not_of(" \t") == std::string::npos)
            --insert;
        // This matters only when the entry becomes the last line, because then the line before it
        // may lack a break.
        if (insert == static_cast<int>(lines_.size()) && !lines_.empty() &&
            !BreaksLine(lines_.back().ending))
            lines_.back().ending = eol;
        lines_.insert(lines_.begin() + insert, Line{entry, eol});
    }
    bool Remove(const std::string& section, const std::string& key) {
        bool removed = false;
        // The search starts again from the top after each erase, since the indices have shifted.
        // It ends when no section of that name holds the key, so duplicates and repeated sections
        // are cleared as well.
        for (int at = FindKey(section, key); at >= 0; at = FindKey(section, key)) {
            lines_.erase(lines_.begin() + at);
            removed = true;
        }
        return removed;
    }
    bool RemoveSection(const std::string& section) {
        bool removed = false;
        // Erases from the header up to the next header, then looks for another section of the same
        // name, since a text may open one twice.
        for (int start = SectionStart(section); start >= 0; start = SectionStart(section)) {
            lines_.erase(lines_.begin() + start, lines_.begin() + SectionEnd(start));
            removed = true;
        }
        return removed;
    }
    std::string Text() const {
        std::string out;
        for (const Line& l : lines_) out += l.text + l.ending;
        return out;
    }

private:
    struct Line {
        std::string text, ending;
    };
    static bool BreaksLine(const std::string& e) { return e.find('\n') != std::string::npos; }
    // New lines take the ending of the first line that has a break, even in a text with mixed
    // endings. A text without any break gets CR LF.
    std::string Eol() const {
        for (const Line& l : lines_)
            if (BreaksLine(l.ending)) return l.ending;
        return "\r\n";
    }
    // Gives the first section of that name, or -1. Set adds new keys there, even if a later
    // section has the same name.
    int SectionStart(const std::string& section) const {
        for (size_t i = 0; i < lines_.size(); ++i) {
            IniFile::Line p = IniFile::ParseLine(lines_[i].text);
            if (p.kind == IniFile::Line::kSection && sk::EqualsNoCase(p.name, section))
                return static_cast<int>(i);
        }
        return -1;
    }
    // start must be the index of a header. The result is one past the section's last line, which
    // is lines_.size() for the final section.
    int SectionEnd(int start) const {
        int i = start + 1;
        while (i < static_cast<int>(lines_.size()) &&
               IniFile::ParseLine(lines_[i].text).kind != IniFile::Line::kSection)
            ++i;
        return i;
    }
    // Looks through every section of the name, not just the first: in "[A]", "[B]", "[a]", "k=1"
    // the key k of A is found at index 3.
    int FindKey(const std::string& section, const std::string& key) const {
        for (size_t i = 0; i < lines_.size(); ++i) {
            IniFile::Line p = IniFile::ParseLine(lines_[i].text);
            if (p.kind != IniFile::Line::kSection || !sk::EqualsNoCase(p.name, section)) continue;
            int end = SectionEnd(static_cast<int>(i));
            for (int j = static_cast<int>(i) + 1; j < end; ++j) {
                IniFile::Line e = IniFile::ParseLine(lines_[j].text);
                if (e.kind == IniFile::Line::kEntry && sk::EqualsNoCase(e.name, key)) return j;
            }
        }
        return -1;
    }
    std::vector<Line> lines_;
};

// Names that collide by letter case, blanks and odd spellings: a section
// name that reads otherwise as a header, keys that read as a header, a
// comment, a blank name or another key, values with line breaks.
const std::vector<std::string> kSections = {"A", "a", "B", "b ", " c", "Files", "", "a]x", "N\nM"};
const std::vector<std::string> kKeys = {"k",  "K",   "0",    "1",   "k2",           "", " k", "[q]",
                                        ";c", "a=b", "x\ny", "[A]", "long_key_name"};
const std::vector<std::string> kValues = {
    "1", "", " v ", "\"q\"", "a=b", "x\r", "[B]", "l\nm", "C:\\Program Files\\App\\file.dat"};
// [Q] and q=1 are matched by no name in kSections or kKeys, so they stand for content that the
// edits must work around.
const std::vector<std::string> kLines = {
    "[A]",     "[a]", " [ b ] ",  "[B]x",   "[]",      "[Files]", "[c",   "k=1",
    " K = 2 ", "=x",  "k2=\"q\"", "0=zero", "1 = one", ";k=3",    "",     "  ",
    "\t",      "\r",  "k=v\r",    "junk",   "[Q]",     "q=1",     "a=b=c"};
const std::vector<std::string> kEndings = {"\n", "\r\n"};

// The list must not be empty, as size() - 1 would wrap round. The result refers into the list, so
// the list has to outlive it.
template <typename T>
const T& Pick(std::mt19937& rng, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

// Gives 0 to 13 lines, sometimes after a UTF-8 mark. Two of the four tails below add a line
// without a line feed, so about half the texts end in an unfinished line.
std::string RandomText(std::mt19937& rng) {
    std::string text;
    if (rng() % 10 == 0) text = "\xEF\xBB\xBF";
    const int lines = static_cast<int>(rng() % 14);
    // One ending for the file, or each line its own.
    const bool mixed = rng() % 4 == 0;
    const std::string eol = Pick(rng, kEndings);
    for (int i = 0; i < lines; ++i) text += Pick(rng, kLines) + (mixed ? Pick(rng, kEndings) : eol);
    switch (rng() % 4) {
        case 0:  // no final line break
            text += Pick(rng, kLines);
            break;
        case 1:  // a lone carriage return at the end
            text += Pick(rng, kLines) + "\r";
            break;
        default:
            break;
    }
    return text;
}

// A failed ASSERT leaves only this function, not the test that called it. The caller has to look
// at HasFatalFailure to stop.
void ExpectSameReads(const sk::IniDocument& doc, const ReferenceDocument& ref,
                     const std::vector<std::string>& sections, const std::string& trace) {
    for (const std::string& s : sections) {
        ASSERT_EQ(doc.Keys(s), ref.Keys(s)) << trace << "\nKeys(" << s << ")";
        for (const std::string& k : kKeys) {
            ASSERT_EQ(doc.HasKey(s, k), ref.HasKey(s, k)) << trace << "\nHasKey(" << s << ", " << k;
            ASSERT_EQ(doc.Get(s, k, ""), ref.Get(s, k)) << trace << "\nGet(" << s << ", " << k;
        }
    }
}

TEST(IniDocument, EditsGiveTheTextAndReadsOfTheLineScanningDocument) {
    std::mt19937 rng(20261231);
    for (int round = 0; round < 8000; ++round) {
        const std::string text = RandomText(rng);
        sk::IniDocument doc = sk::IniDocument::Parse(text);
        ReferenceDocument ref = ReferenceDocument::Parse(text);
        ASSERT_EQ(doc.Text(), ref.Text());
        // The trace collects the starting text and every edit, so a failure prints all that is
        // needed to repeat it by hand.
        std::string trace = "text: " + ::testing::PrintToString(text);
        const int ops = static_cast<int>(rng() % 25);
        for (int op = 0; op < ops; ++op) {
            const std::string& section = Pick(rng, kSections);
            const std::string& key = Pick(rng, kKeys);
            // Out of ten draws seven set, two remove and one drops a section, so documents tend to
            // grow and removals find something to remove.
            const unsigned kind = rng() % 10;
            if (kind < 7) {
                const std::string& value = Pick(rng, kValues);
                trace += "\nSet(" + ::testing::PrintToString(section) + ", " +
                         ::testing::PrintToString(key) + ", " + ::testing::PrintToString(value) +
                         ")";
                doc.Set(section, key, value);
                ref.Set(section, key, value);
            } else if (kind < 9) {
                trace += "\nRemove(" + ::testing::PrintToString(section) + ", " +
                         ::testing::PrintToString(key) + ")";
                ASSERT_EQ(doc.Remove(section, key), ref.Remove(section, key)) << trace;
            } else {
                trace += "\nRemoveSection(" + ::testing::PrintToString(section) + ")";
                ASSERT_EQ(doc.RemoveSection(section), ref.RemoveSection(section)) << trace;
            }
            ASSERT_EQ(doc.Text(), ref.Text()) << trace;
            // One random section is read after each edit; all of them are read at the end of the
            // round.
            ExpectSameReads(doc, ref, {Pick(rng, kSections)}, trace);
        }
        ExpectSameReads(doc, ref, kSections, trace);
        if (HasFatalFailure()) return;
    }
}

// A log as the setup writes it, two lists growing side by side after a
// parsed earlier log: the same text as the line-scanning document.
TEST(IniDocument, ALongLogReadsAsTheLineScanningDocumentWrites) {
    const std::string earlier =
        "[General]\r\nAppName=App\r\n\r\n[Files]\r\n0=C:\\a\r\n\r\n[Folders]\r\n";
    sk::IniDocument doc = sk::IniDocument::Parse(earlier);
    ReferenceDocument ref = ReferenceDocument::Parse(earlier);
    for (int i = 1; i < 1500; ++i) {
        // 7 is tested before 11, so 77 goes to Folders. "FILES" must land in the existing [Files]
        // section instead of opening a new one.
        const std::string section = i % 7 == 0 ? "Folders" : i % 11 == 0 ? "FILES" : "Files";
        doc.Set(section, std::to_string(i), "C:\\dir\\file" + std::to_string(i));
        ref.Set(section, std::to_string(i), "C:\\dir\\file" + std::to_string(i));
    }
    // Key 3 went to Files, as neither 7 nor 11 divides it, so this replaces a line in the middle
    // of the long list.
    doc.Set("Files", "3", "replaced");
    ref.Set("Files", "3", "replaced");
    EXPECT_EQ(doc.Text(), ref.Text());
    EXPECT_EQ(doc.Keys("files"), ref.Keys("files"));
    EXPECT_EQ(doc.Get("Files", "3"), "replaced");
}

}  // namespace
