// docs/script-reference.md held to the tables of the code: every [Setup]
// key (with its type and default), section and variable that the code knows
// has its row on the page, and the page names none that the code does not
// know. The rows are those its chapter "How this page is kept true" names.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "script_checker.h"
#include "stub_resources.h"

namespace {

// Relative to the source root: ReadReference puts SK_SOURCE_DIR before it to open the file, and At
// puts it bare before a line number in the messages.
const char kPage[] = "docs/script-reference.md";
// These three headings are the keys ByName looks up, so each must equal the trimmed heading line
// of the page in full. If one is reworded only on the page, its chapter has no rows and the names
// the code knows for it are all reported as missing.
const char kKeysChapter[] = "## [Setup] keys";
const char kSectionsChapter[] = "## Sections";
const char kVariablesChapter[] = "## Variables";

// A table row of the page. The first cell stays in cells with its backticks, so for a [Setup] key
// cells[1] is the type and cells[2] the default.
struct Row {
    int line;
    std::string name;  // the first cell without its backticks
    std::vector<std::string> cells;
};

// What ReadPage keeps of the page. The rows of a chapter stay in page order, which CheckVariables
// needs; rows before the first heading go under the empty chapter name.
struct Page {
    std::map<std::string, std::vector<Row>> rows;  // by "## " chapter
    // Kept apart from the rows because a chapter without a table never gets into the map, and
    // CheckSections must still find its heading.
    std::vector<std::string> headings;
};

// Text of blanks alone gives the empty string. The carriage return counts as a blank because the
// page is read in binary mode, so lines with Windows ends keep theirs.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The table rows whose first cell is one name in backticks, by chapter.
Page ReadPage(const std::string& text) {
    Page page;
    std::istringstream in(text);
    std::string line, chapter;
    bool fenced = false;
    // Counts fenced and skipped lines too, so that a row's number is the one an editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        // The opening fence is skipped along with its block. The closing one turns the flag off
        // and goes on, but it is neither a heading nor a row, so nothing comes of it.
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced) continue;
        // The blank after the two signs matters: a "### " heading does not match, and its rows
        // still belong to the chapter above it.
        if (line.rfind("## ", 0) == 0) {
            chapter = Trim(line);
            page.headings.push_back(chapter);
            continue;
        }
        if (line.empty() || line[0] != '|') continue;
        std::vector<std::string> cells;
        // The leading bar is dropped first, or cell 0 would be empty. "| `Colour` | flag | `0` |
        // |" gives the cells "`Colour`", "flag", "`0`" and "".
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trim(cell));
        const std::string first = cells.empty() ? std::string() : cells[0];
        // Takes a cell whose second backtick is its last character: "`Admin`" has 7 characters and
        // the second backtick at 6, so the name is "Admin". Column titles, the dashes below them
        // and cells such as "`a`, `b`" are passed over.
        if (first.size() < 3 || first.front() != '`' || first.find('`', 1) != first.size() - 1)
            continue;
        page.rows[chapter].push_back({n, first.substr(1, first.size() - 2), cells});
    }
    return page;
}

std::string At(int line) { return std::string(kPage) + ":" + std::to_string(line) + ": "; }

// The type as the page must spell it, compared letter for letter. Only a text shows whether it is
// expanded.
std::string TypeCell(const sk::SetupKey& k) {
    switch (k.type) {
        case sk::KeyType::Text:
            return k.expanded ? "text, expanded" : "text";
        case sk::KeyType::Integer:
            return "integer";
        case sk::KeyType::Flag:
            return "flag";
    }
    return "";
}

// A default is shown in backticks, so 1 becomes "`1`"; an empty one is the bare word. The first
// character is read without a null check, so def must point to a text.
std::string DefaultCell(const sk::SetupKey& k) {
    return *k.def ? "`" + std::string(k.def) + "`" : "empty";
}

// The rows of one chapter by name; a name given twice is a problem.
std::map<std::string, const Row*> ByName(const Page& page, const char* chapter, const char* what,
                                         std::vector<std::string>* problems) {
    // The pointers lead into page.rows, so the page must outlive this map and stay unchanged. With
    // two rows of one name the first stays, since emplace does not overwrite. A missing chapter
    // gives an empty map, which the callers then report name by name.
    std::map<std::string, const Row*> byName;
    auto it = page.rows.find(chapter);
    if (it == page.rows.end()) return byName;
    for (const Row& r : it->second)
        if (!byName.emplace(r.name, &r).second)
            problems->push_back(At(r.line) + what + " " + r.name + " has a second row");
    return byName;
}

// Works in both directions. Names from the key table, the carried keys and the builder's keys
// gather in known while missing rows are reported; afterwards a row whose name is not in known is
// reported.
void CheckKeys(const Page& page, std::vector<std::string>* problems) {
    std::map<std::string, const Row*> rows = ByName(page, kKeysChapter, "[Setup] key", problems);
    std::set<std::string> known;
    size_t count = 0;
    const sk::SetupKey* table = sk::SetupKeyTable(&count);
    for (size_t i = 0; i < count; ++i) {
        const sk::SetupKey& k = table[i];
        known.insert(k.name);
        auto r = rows.find(k.name);
        if (r == rows.end()) {
            problems->push_back(std::string("[Setup] key ") + k.name +
                                " (src/script/setup_keys.cpp) has no row under \"" + kKeysChapter +
                                "\"");
            continue;
        }
        const std::vector<std::string>& cells = r->second->cells;
        // The size is tested first because the comparisons read cells 1 and 2. A row wrong in both
        // type and default is still one problem.
        if (cells.size() < 3 || cells[1] != TypeCell(k) || cells[2] != DefaultCell(k))
            problems->push_back(At(r->second->line) + "[Setup] key " + k.name +
                                ": the code has type \"" + TypeCell(k) + "\" and default " +
                                DefaultCell(k) + ", the page says \"" +
                                (cells.size() > 1 ? cells[1] : "") + "\" and " +
                                (cells.size() > 2 ? cells[2] : ""));
    }
    // For these keys, and the builder's below, only a row is asked for; its type and default are
    // not compared.
    for (const std::string& k : mksetup::CarriedKeys()) {
        known.insert(k);
        if (!rows.count(k))
            problems->push_back("[Setup] key " + k +
                                " of other tools (tools/mksetup/script_checker.cpp) has no row "
                                "under \"" +
                                kKeysChapter + "\"");
    }
    for (const std::string& k : mksetup::BuilderOnlyKeys()) {
        known.insert(k);
        if (!rows.count(k))
            problems->push_back("[Setup] key " + k +
                                " of the builder (tools/mksetup/stub_resources.cpp) has no row "
                                "under \"" +
                                kKeysChapter + "\"");
    }
    // Must come after the three sources above have filled known, or good rows would be called
    // unknown.
    for (const auto& [name, row] : rows)
        if (!known.count(name))
            problems->push_back(At(row->line) + "names [Setup] key " + name +
                                ", which the code does not know");
}

void CheckSections(const Page& page, std::vector<std::string>* problems) {
    std::map<std::string, const Row*> rows = ByName(page, kSectionsChapter, "section", problems);
    std::set<std::string> known;
    for (const std::string& s : mksetup::KnownSections()) {
        // The code's names come without brackets, while the page writes them in its rows and
        // headings.
        const std::string name = "[" + s + "]";
        known.insert(name);
        if (!rows.count(name))
            problems->push_back("section " + name +
                                " (tools/mksetup/script_checker.cpp) has no row under \"" +
                                kSectionsChapter + "\"");
        // The keys of [Setup] have the chapter kKeysChapter, and its loss already shows in
        // CheckKeys as keys without rows.
        if (s == "Setup") continue;
        bool chapter = false;
        // Only the beginning must match, so "## [Extensions]: ..." counts. The closing bracket in
        // the name keeps a longer section name from matching.
        for (const std::string& h : page.headings) chapter |= h.rfind("## " + name, 0) == 0;
        if (!chapter)
            problems->push_back("section " + name + " has no chapter \"## " + name + "\"");
    }
    for (const auto& [name, row] : rows)
        if (!known.count(name))
            problems->push_back(At(row->line) + "names section " + name +
                                ", which the code does not know");
}

void CheckVariables(const Page& page, const std::string& text, std::vector<std::string>* problems) {
    const std::vector<std::string>& code = sk::VariableNames();
    std::map<std::string, const Row*> rows = ByName(page, kVariablesChapter, "variable", problems);
    std::set<std::string> known(code.begin(), code.end());
    for (const std::string& v : code)
        if (!rows.count(v))
            problems->push_back("variable " + v +
                                " (src/script/variables.cpp) has no row under \"" +
                                kVariablesChapter + "\"");
    // Filled from the chapter's own list, not from rows, because that map is sorted by name and
    // has lost the page's order.
    std::vector<std::string> listed;
    auto it = page.rows.find(kVariablesChapter);
    if (it != page.rows.end())
        for (const Row& r : it->second) {
            if (known.count(r.name))
                listed.push_back(r.name);
            else
                problems->push_back(At(r.line) + "names variable " + r.name +
                                    ", which the code does not know");
        }
    // The order the setup replaces them in, among the rows both know.
    std::vector<std::string> expected;
    for (const std::string& v : code)
        if (rows.count(v)) expected.push_back(v);
    // Only the first misplaced row is reported, since one move shifts others as well. With A, B, C
    // in the code and A, C, B on the page, C is named against B and the loop ends. Both bounds are
    // needed because a second row of a name makes listed longer.
    for (size_t i = 0; i < listed.size() && i < expected.size(); ++i)
        if (listed[i] != expected[i]) {
            problems->push_back(At(rows[listed[i]]->line) + "variable " + listed[i] +
                                " stands where the code's order has " + expected[i]);
            break;
        }

    // Anywhere on the page, a name in angle brackets is a variable.
    std::set<std::string> upper;
    // Compared in upper case, because a variable is recognised in any letter case.
    for (const std::string& v : code) upper.insert(sk::UpperAscii(v));
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
        if (text[i] != '<') continue;
        size_t j = i + 1;
        // A name is letters, digits and underscores right up to ">". So "<#>" and "<%TEMP%>" are
        // passed over, and "<InstalDir>" is looked up. The raw text is scanned, so fenced blocks
        // count here too. The cast keeps isalnum from getting a negative value for bytes above
        // 127.
        while (j < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
            ++j;
        if (j == i + 1 || j >= text.size() || text[j] != '>') continue;
        const std::string name = text.substr(i, j - i + 1);
        if (!upper.count(sk::UpperAscii(name)))
            problems->push_back(At(line) + name + " is no variable of the code");
    }
}

// An empty result means that page and code agree. The text goes along with the parsed page because
// variables in the prose are not in its rows.
std::vector<std::string> Problems(const std::string& text) {
    std::vector<std::string> problems;
    const Page page = ReadPage(text);
    CheckKeys(page, &problems);
    CheckSections(page, &problems);
    CheckVariables(page, text, &problems);
    return problems;
}

// A file that cannot be opened gives an empty string, which the first test turns into a failure of
// its own.
std::string ReadReference() {
    std::ifstream in(std::string(SK_SOURCE_DIR) + "/" + kPage, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The page with the whole line that begins with prefix taken out.
std::string Without(std::string text, const std::string& prefix) {
    // The newline in front ties the prefix to the start of a line. The erased count takes the
    // line's own newline with it: for "a\nbb\nc" and "bb", at is 1 and the next newline 4, so 3
    // characters go and "a\nc" stays. A prefix not found leaves the text as it was.
    size_t at = text.find("\n" + prefix);
    if (at == std::string::npos) return text;
    return text.erase(at + 1, text.find('\n', at + 1) - at);
}

// The page with the lines that begin with a and b changed places.
std::string Swapped(const std::string& text, const std::string& a, const std::string& b) {
    auto line = [&](const std::string& prefix) {
        size_t at = text.find("\n" + prefix);
        return at == std::string::npos ? std::string()
                                       : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    };
    const std::string la = line(a), lb = line(b);
    if (la.empty() || lb.empty()) return text;
    std::string out = text;
    // A placeholder takes the first line's place. If the second line were written there at once,
    // the text would hold it twice and the next search could hit the wrong copy.
    out.replace(out.find("\n" + la + "\n") + 1, la.size(), "\x01");
    out.replace(out.find("\n" + lb + "\n") + 1, lb.size(), la);
    return out.replace(out.find('\x01'), 1, lb);
}

// Changes the first occurrence only, so from must be long enough to single out its place.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ScriptReference, ListsWhatTheCodeKnowsAndNothingElse) {
    const std::string text = ReadReference();
    ASSERT_FALSE(text.empty()) << "cannot read " << kPage;
    for (const std::string& p : Problems(text)) ADD_FAILURE() << p;
}

// Each edit makes the page drift from the code in one way; the check must
// name that one problem and no other.
TEST(ScriptReference, NamesEachWayThePageDrifts) {
    const std::string text = ReadReference();
    // The cases below count problems, so the page as it stands must have none, or one drift could
    // not be told from the rest.
    ASSERT_TRUE(Problems(text).empty());
    // Each case has a label, an edited page and a part of the message expected. An edit must break
    // one rule only: dropping the "[Extensions]" heading, for instance, leaves its row in place,
    // so only the missing chapter is named.
    struct Case {
        const char* drift;
        std::string page;
        const char* named;
    } cases[] = {
        {"a key without its row", Without(text, "| `DisableUpdate` |"),
         "[Setup] key DisableUpdate (src/script/setup_keys.cpp) has no row"},
        {"a default the code does not have",
         Replaced(text, "| `PromptUninstall` | flag | `1` |", "| `PromptUninstall` | flag | `0` |"),
         "PromptUninstall: the code has type \"flag\" and default `1`"},
        {"an expanded text shown as plain text",
         Replaced(text, "| `ProgramGroup` | text, expanded |", "| `ProgramGroup` | text |"),
         "ProgramGroup: the code has type \"text, expanded\""},
        {"a key the code does not know",
         Replaced(text, "| `BuildDate` |", "| `Colour` | flag | `0` | |\n| `BuildDate` |"),
         "names [Setup] key Colour, which the code does not know"},
        {"a key of other tools without its row", Without(text, "| `NotRemove` |"),
         "[Setup] key NotRemove of other tools"},
        {"a section without its row", Without(text, "| `[INI]` |"), "section [INI]"},
        {"a section without its chapter", Replaced(text, "## [Extensions]:", "## Extensions:"),
         "section [Extensions] has no chapter"},
        {"a variable without its row", Without(text, "| `<LngID>` |"), "variable <LngID>"},
        {"two variables out of order", Swapped(text, "| `<WindowsDir>` |", "| `<SystemDir>` |"),
         "variable <SystemDir> stands where the code's order has <WindowsDir>"},
        {"a variable in the prose that the code does not know",
         Replaced(text, "a text writes `<InstallDir>\\notes.exe`", "a text writes `<InstalDir>`"),
         "<InstalDir> is no variable of the code"},
    };
    for (const Case& c : cases) {
        // When the page is reworded, an edit may no longer find its text. This says so plainly,
        // where otherwise the count below would fail with no reason given.
        ASSERT_NE(c.page, text) << c.drift << ": the edit found nothing to change";
        std::vector<std::string> p = Problems(c.page);
        ASSERT_EQ(p.size(), 1u) << c.drift << (p.empty() ? "" : ": " + p[0]);
        EXPECT_NE(p[0].find(c.named), std::string::npos) << c.drift << ": " << p[0];
    }
}

}  // namespace
