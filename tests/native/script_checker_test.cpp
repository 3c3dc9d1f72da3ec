// What the builder's script check reports: one small script per mistake,
// the line it names, the name it suggests, and whether the build stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "base/ini_file.h"
#include "cab_writer.h"
#include "script/setup_keys.h"
#include "script_checker.h"
#include "setup_script.h"

namespace {

using mksetup::CheckOptions;
using mksetup::CheckScript;
using mksetup::Finding;
using mksetup::SetupScript;

// A [Setup] that draws no warning, so that each case shows its own finding.
const std::string kQuiet = "[Setup]\nAppName=T\nDisableUpdate=0\nDialogReady=1\n";
const std::string kFile = "[Files]\n0=<InstallDir>\\a.exe??Overwrite?Yes\n";

// Parses the text under the name s.ini and checks it. Without options the check is neither lax nor
// given any allowed keys, so an unknown key or a bad flag comes out as an error.
std::vector<Finding> Check(const std::string& text, const CheckOptions& o = {}) {
    return CheckScript(SetupScript::Parse(text, "s.ini"), o);
}

// One line per finding, each ended by a line feed, and the empty string for no findings. Comparing
// the result with "" therefore rules out warnings as well as errors.
std::string Show(const std::vector<Finding>& fs) {
    std::string all;
    for (const Finding& f : fs) all += mksetup::FormatFinding("s.ini", f) + "\n";
    return all;
}

// The message is looked for as a part of the shown findings, so a case does not prove that its
// finding is the only one. A message that ends in a line feed also pins the end of the line: the
// "far section" case shows that way that no suggestion follows.
struct Case {
    const char* what;
    std::string script;
    std::string message;  // "s.ini:LINE: error: ..." or "warning"
};

TEST(ScriptChecker, ReportsEachMistakeWithItsLineAndANearName) {
    const Case cases[] = {
        {"section", kQuiet + "[Shortcut]\n0=x\n",
         "s.ini:5: error: unknown section [Shortcut]; the setup does not read it; did you mean "
         "[Shortcuts]?"},
        {"far section", kQuiet + "[Components]\n",
         "s.ini:5: error: unknown section [Components]; the setup does not read it\n"},
        {"key", kQuiet + "AppVersoin=1\n",
         "s.ini:5: error: unknown [Setup] key AppVersoin; the setup does not read it; did you mean "
         "AppVersion?"},
        {"flag word", kQuiet + "Uninstall=yes\n",
         "s.ini:5: error: Uninstall=yes: a flag is 0 or 1; the setup would read it as the default "
         "0"},
        {"flag two", kQuiet + "x64=2\n",
         "s.ini:5: error: x64=2: a flag is 0 or 1; the setup would read it as on"},
        {"integer", kQuiet + "UserMenu=all\n",
         "s.ini:5: error: UserMenu=all: not a number; the setup would use the default 1"},
        {"exist mode", kQuiet + "[Files]\n0=<InstallDir>\\a.exe??Overwrite if newer?Yes\n",
         "s.ini:6: error: [Files] line 0: exist mode \"Overwrite if newer\" is not one of "
         "Overwrite, Overwrite only if newer, Ask, Skip; did you mean Overwrite only if newer?"},
        {"files fields", kQuiet + "[Files]\n0=<InstallDir>\\a.exe??Overwrite\n",
         "s.ini:6: error: [Files] line 0 has 3 fields, not four"},
        {"shortcut fields",
         kQuiet + kFile + "[Shortcuts]\n0=<Desktop>\\a.lnk*?<InstallDir>\\a.exe*?*?*?*?*?0*?\n",
         "s.ini:8: error: [Shortcuts] line 0 has 7 fields, not 8"},
        {"registry fields", kQuiet + "[Registry]\n0=HKEY_USERS\\x*?v*?REG_SZ*?d*?Yes\n",
         "s.ini:6: error: [Registry] line 0 has 5 fields, not 6"},
        {"ini fields", kQuiet + "[INI]\n0=<InstallDir>\\a.ini*?S*?K*?V\n",
         "s.ini:6: error: [INI] line 0 has 4 fields, not 6"},
        {"short root", kQuiet + "[Registry]\nr=HKLM\\Software\\T*?v*?REG_SZ*?d*?Yes*?Yes\n",
         "s.ini:6: error: [Registry] line r: root \"HKLM\" is none of the four the setup knows; it "
         "would be written to HKEY_CURRENT_USER; did you mean HKEY_LOCAL_MACHINE?"},
        {"misspelt root",
         kQuiet + "[Registry]\nr=HKEY_LOCAL_MACHIN\\Software\\T*?v*?REG_SZ*?d*?Yes*?Yes\n",
         "did you mean HKEY_LOCAL_MACHINE?"},
        {"no root", kQuiet + "[Registry]\nr=Software\\T*?v*?REG_SZ*?d*?Yes*?Yes\n",
         "root \"Software\" is none of the four the setup knows; it would be written to "
         "HKEY_CURRENT_USER"},
        {"type", kQuiet + "[Registry]\nr=HKEY_USERS\\T*?v*?REG_MULTI_SZ*?d*?Yes*?Yes\n",
         "s.ini:6: error: [Registry] line r: type \"REG_MULTI_SZ\" is none of REG_SZ, "
         "REG_EXPAND_SZ, REG_DWORD, REG_BINARY; the setup writes nothing"},
        {"dword", kQuiet + "[Registry]\nr=HKEY_USERS\\T*?v*?REG_DWORD*?0100h*?Yes*?Yes\n",
         "s.ini:6: error: [Registry] line r: REG_DWORD data \"0100h\" is not a 32-bit number"},
        {"binary", kQuiet + "[Registry]\nr=HKEY_USERS\\T*?v*?reg_binary*?01 0z 03*?Yes*?Yes\n",
         "s.ini:6: error: [Registry] line r: REG_BINARY data \"01 0z 03\" is not pairs of "
         "hexadecimal digits"},
        {"variable", kQuiet + "InstallationPath=<ProgramFile>\\T\n",
         "s.ini:5: error: unknown variable <ProgramFile>; the setup leaves it as it stands; did "
         "you mean <ProgramFiles>?"},
        {"variable in a list", kQuiet + "[INI]\n0=<InstallDir>\\a.ini*?S*?K*?<UserNam>*?Yes*?Yes\n",
         "s.ini:6: error: unknown variable <UserNam>"},
        {"empty", "; nothing but a comment\n\n", "s.ini: error: the script is empty"},
        {"update only", "[Setup]\nDialogReady=1\n",
         "s.ini:1: warning: DisableUpdate is on and UpgradeMode off: the package refuses to "
         "install where no earlier installation is found"},
        {"update only, said so", "[Setup]\nDialogReady=1\nDisableUpdate=1\n",
         "s.ini:3: warning: DisableUpdate is on"},
        {"no page", "[Setup]\nDisableUpdate=0\nDialogFinish=1\n",
         "s.ini:1: warning: no Dialog* page before the installation is on and SilentInstall is "
         "off"},
        {"shortcut target",
         kQuiet + kFile +
             "[Shortcuts]\n0=<Desktop>\\a.lnk*?<InstallDir>\\b.exe*?*?*?*?*?0*?Normal\n",
         "s.ini:8: warning: [Shortcuts] line 0: the target <InstallDir>\\b.exe is not installed by "
         "the package's [Files]"},
        {"main executable", kQuiet + "MainExecutable=<InstallDir>\\main.exe\n" + kFile,
         "s.ini:5: warning: MainExecutable <InstallDir>\\main.exe names no file that the package's "
         "[Files] installs"},
    };
    // EXPECT lets the loop go on after a failure, so one run shows each case that differs, by its
    // name and with the findings it really gave.
    for (const Case& c : cases) {
        std::string shown = Show(Check(c.script));
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.what << ":\n" << shown;
    }
}

// A fifth field in [Files] draws nothing, though three fields are an error. The shortcut target
// <installdir>\A.EXE counts as the installed <INSTALLDIR>\a.exe, and a variable in [Sources] is
// not looked up.
TEST(ScriptChecker, AcceptsWhatTheSetupReadsAlike) {
    // Letter case, blanks, hexadecimal numbers, keys of one's own, variables
    // in typed data and the forms the expansion knows beside the 52 names.
    const std::string script =
        kQuiet +
        "appname = \"T\"\nUPGRADEMODE=0x0\nX-Build=42\nVersion=3\n"
        "CustomActionName=Run <%PATH%> a < b > c<#>\n"
        "[files]\n0=<INSTALLDIR>\\a.exe??overwrite ONLY if NEWER?yes?extra\n"
        "[Registry]\n0=hkey_local_machine\\S\\<AppName>\\*?v*?REG_DWORD*?$FF*?Yes*?Yes\n"
        "1=HKEY_USERS\\S*?v*?REG_DWORD*?<%N%>*?Yes*?Yes\n"
        "2=HKEY_USERS\\S*?v*?REG_BINARY*?0A,FF,*?Yes*?Yes\n"
        "3=HKEY_USERS\\S*?v*?REG_DWORD*? -12 *?Yes*?Yes\n"
        "[Shortcuts]\n0=<Desktop>\\a.lnk*?<installdir>\\A.EXE*?*?*?*?*?0*?Normal\n"
        "[Extensions]\n0=dat*?x\n[Sources]\n0=<Anything>\n";
    EXPECT_EQ(Show(Check(script)), "");
}

TEST(ScriptChecker, AnyPageBeforeTheInstallationSilencesTheNoPageWarning) {
    // Both loops search for this same text. The first expects it to be absent and would pass for
    // nothing if the wording of the warning changed; the second needs it to be present and fails
    // in that case.
    const char kNoPage[] = "no Dialog* page before the installation";
    // Each key is switched on alone, so that every one of these pages is shown to be enough by
    // itself.
    for (const char* key : {"DialogWelcome", "DialogLicense", "DialogReadme", "DialogUserInfo",
                            "DialogDestinationFolder", "DialogProgramGroup", "DialogReady"}) {
        const std::string shown =
            Show(Check(std::string("[Setup]\nDisableUpdate=0\n") + key + "=1\n"));
        EXPECT_EQ(shown.find(kNoPage), std::string::npos) << key << ":\n" << shown;
    }
    // The finish page comes after it; a page that is off does not count.
    for (const char* script : {"[Setup]\nDisableUpdate=0\nDialogFinish=1\n",
                               "[Setup]\nDisableUpdate=0\nDialogWelcome=0\nDialogReady=0\n"})
        EXPECT_NE(Show(Check(script)).find(kNoPage), std::string::npos) << script;
}

TEST(ScriptChecker, AllowedKeysAndLaxAndStrictDecideWhetherTheBuildStops) {
    const std::string script = kQuiet + "Colour=blue\nDialogWelcome=on\n";
    CheckOptions allow;
    // Written in lower case while the script has Colour, so this also shows that allowed keys
    // match without regard to letter case.
    allow.allowedKeys = {"colour"};
    EXPECT_EQ(Show(Check(script, allow)),
              "s.ini:6: error: DialogWelcome=on: a flag is 0 or 1; the setup would read it as the "
              "default 0\n");

    std::FILE* sink = std::tmpfile();
    // The third argument is the strict switch. Errors stop the build even when it is false.
    EXPECT_THROW(mksetup::ReportFindings("s.ini", Check(script), false, sink), mksetup::BuildError);
    CheckOptions lax;
    lax.lax = true;
    // Lax lowers both errors to warnings but keeps them in the list. The two calls below differ
    // only in strict, which decides whether warnings alone stop the build.
    std::vector<Finding> warned = Check(script, lax);
    ASSERT_EQ(warned.size(), 2u);
    for (const Finding& f : warned) EXPECT_EQ(f.level, Finding::kWarning);
    EXPECT_NO_THROW(mksetup::ReportFindings("s.ini", warned, false, sink));
    EXPECT_THROW(mksetup::ReportFindings("s.ini", warned, true, sink), mksetup::BuildError);
    // Bytes that are no text stay refused, whatever --lax says.
    std::vector<Finding> binary = Check(std::string("[Setup]\nAppName=a\0b\n", 20), lax);
    // The length of 20 given with the text keeps the NUL in it: 8 bytes of header line, 8 for
    // "AppName=" and then a, NUL, b and the line feed. Without the length the string would end at
    // the NUL and the check would see an ordinary script.
    ASSERT_EQ(binary.size(), 1u);
    EXPECT_EQ(binary[0].level, Finding::kError);
    EXPECT_THROW(mksetup::ReportFindings("s.ini", binary, false, sink), mksetup::BuildError);
    std::fclose(sink);
}

// The setup's reader ends lines at a line feed only: a script with CR-only
// line endings is one line to it, a [Setup] of nothing. The check refuses
// it whatever --lax says; a carriage return before a line feed is fine.
TEST(ScriptChecker, RefusesCarriageReturnsThatTheSetupWouldNotEndALineAt) {
    const std::string crOnly = "[Setup]\rAppName=T\rDisableUpdate=0\rDialogReady=1\r" +
                               std::string("[Files]\r") + "0=<InstallDir>\\a.exe??Overwrite?Yes\r";
    // The setup's own reader gets the same text first, to show what the refusal rests on: the
    // section name is found, but its keys and the [Files] section are lost.
    sk::IniFile setup = sk::IniFile::Parse(crOnly);
    EXPECT_EQ(setup.Sections(), std::vector<std::string>{"Setup"});
    EXPECT_TRUE(setup.Keys("Setup").empty());
    EXPECT_FALSE(setup.HasSection("Files"));

    CheckOptions lax;
    lax.lax = true;
    // The second text has proper line feeds and a single stray carriage return inside a value,
    // which is refused just like a script that has no line feed at all.
    for (const std::string& text : {crOnly, kQuiet + "AppVersion=1\r2\n" + kFile}) {
        std::vector<Finding> f = Check(text, lax);
        ASSERT_EQ(f.size(), 1u) << Show(f);
        EXPECT_EQ(f[0].level, Finding::kError);
        EXPECT_TRUE(f[0].fatal);
        EXPECT_EQ(f[0].line, text == crOnly ? 1 : 5);
        EXPECT_NE(f[0].message.find("CR-only line endings"), std::string::npos) << f[0].message;
    }
    std::string crlf = kQuiet + kFile;
    // Inserting at the line feed moves it one place on, so the search must resume two places
    // further. In "a\nb" it is found at 1, moves to 2, and the next search starts at 3; a step of
    // one would find the same line feed again without end.
    for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
        crlf.insert(at, "\r");
    // The added carriage return is the last byte, with no line feed after it, and is accepted too.
    EXPECT_EQ(Show(Check(crlf + "\r")), "");
}

// The suggestion of the full search, which compares the name with every
// candidate in full: the first of the least distance, when near enough.
std::string FullSearch(const std::string& name, const std::vector<std::string>& candidates) {
    std::string best;
    size_t bestDistance = SIZE_MAX;
    for (const std::string& c : candidates) {
        size_t d = mksetup::EditDistance(name, c);
        // The strict comparison keeps the earlier candidate when two are equally far, so the order
        // of the list decides ties.
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    // A third of the longer of the two names, rounded down, but at least 1: AppVersoin against
    // AppVersion may differ by 3, while two names of two letters would get 0 and are raised to 1.
    // With no candidates the distance is still SIZE_MAX and the result is empty.
    size_t allowed = std::max<size_t>(1, std::max(name.size(), best.size()) / 3);
    return bestDistance <= allowed ? best : std::string();
}

// The table comes as a pointer with its length stored through the argument, and its order is kept,
// as it matters for ties.
std::vector<std::string> SetupKeyNames() {
    size_t n = 0;
    const sk::SetupKey* table = sk::SetupKeyTable(&n);
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) names.push_back(table[i].name);
    return names;
}

TEST(ScriptChecker, SuggestsWhatTheFullSearchSuggests) {
    const std::vector<std::vector<std::string>> lists = {
        SetupKeyNames(),
        mksetup::KnownSections(),
        {"Overwrite", "Overwrite only if newer", "Ask", "Skip"},
        {"ab", "abc", "b", "abcdef"}};
    // Slips of every kind on every candidate, names of every length, and
    // names between two candidates.
    std::mt19937 random(7);
    // The generator above has a fixed seed, so a mismatch comes back with the same names on the
    // next run.
    const std::string letters = "abcdefgiklmnoprstuvwxyzADEFGIPRSUW0123_";
    size_t compared = 0, suggested = 0;
    for (const std::vector<std::string>& list : lists) {
        std::vector<std::string> names = {"", "a", "x", "AB", "ba"};
        for (const std::string& c : list) {
            for (int k = 0; k < 40; ++k) {
                std::string n = c;
                // One to six edits in a row, so the names run from near misses to ones too far
                // from their candidate for a suggestion.
                for (int edits = 1 + static_cast<int>(random() % 6); edits > 0; --edits) {
                    // The position may be one past the last letter, where an insertion appends.
                    // Erasing and replacing have to test for it, and do nothing there or on an
                    // empty name.
                    size_t at = n.empty() ? 0 : random() % (n.size() + 1);
                    char ch = letters[random() % letters.size()];
                    switch (random() % 4) {
                        case 0:
                            n.insert(n.begin() + static_cast<long>(at), ch);
                            break;
                        case 1:
                            if (at < n.size()) n.erase(at, 1);
                            break;
                        case 2:
                            if (at < n.size()) n[at] = ch;
                            break;
                        default:
                            // Appends up to three leading letters of a random candidate, which
                            // gives names that lie between two of them.
                            n += list[random() % list.size()].substr(0, random() % 4);
                    }
                }
                names.push_back(n);
            }
        }
        for (size_t len = 0; len < 40; ++len) {
            std::string n;
            for (size_t i = 0; i < len; ++i) n += letters[random() % letters.size()];
            names.push_back(n);
        }
        for (const std::string& n : names) {
            std::string want = FullSearch(n, list);
            // Both the choice and the empty answer must agree, so a shortcut in the search may not
            // lose a candidate or change which of two equals wins.
            EXPECT_EQ(mksetup::Nearest(n, list), want) << "\"" << n << "\"";
            ++compared;
            suggested += !want.empty();
        }
    }
    // Enough of the cases have a suggestion to show both ways.
    EXPECT_GT(suggested, compared / 4);
    // With the lower bound before it, this keeps the share of names that get a suggestion between
    // a quarter and three quarters, so neither outcome is left almost untested.
    EXPECT_LT(suggested, compared * 3 / 4);
    EXPECT_EQ(mksetup::Nearest("AppVersoin", SetupKeyNames()), "AppVersion");
    EXPECT_EQ(mksetup::Nearest("shortcut", mksetup::KnownSections()), "Shortcuts");
}

// The work of the search counted in distance cells, not timed: a name far
// longer than any key costs none, and names by the hundred thousand cost a
// small part of comparing each with every key in full.
TEST(ScriptChecker, BoundsTheWorkOfTheSuggestionSearch) {
    const std::vector<std::string> keys = SetupKeyNames();
    size_t cells = 0;
    // An edit distance is at least the difference in length. Here that is nearly ten million,
    // while a third of the longer name is about 3.3 million, so lengths alone rule out each key.
    EXPECT_EQ(mksetup::Nearest(std::string(10000000, 'K'), keys, &cells), "");
    EXPECT_EQ(cells, 0u);
    // Starting with a real key does not help: the name is 1,000,000 letters longer than
    // DialogWelcome, and 333,337 would be allowed.
    EXPECT_EQ(mksetup::Nearest("DialogWelcome" + std::string(1000000, 'e'), keys, &cells), "");
    EXPECT_EQ(cells, 0u);

    // Sums name length times key length for each pair, the cells a full comparison would fill. The
    // counter in cells is not reset between calls, so the two totals cover the same names.
    size_t full = 0;
    for (const char* form : {"Key%d", "Dialog%dX", "DialogUnknownSetting%06d", "%d"}) {
        for (int i = 0; i < 100000; ++i) {
            // The longest form gives 26 characters, so no name is cut short.
            char name[64];
            std::snprintf(name, sizeof name, form, i);
            mksetup::Nearest(name, keys, &cells);
            for (const std::string& k : keys) full += std::strlen(name) * k.size();
        }
    }
    // A counter that was never raised would satisfy the upper bound below without showing
    // anything.
    EXPECT_GT(cells, 0u);
    EXPECT_LT(cells, full / 50) << cells << " cells of " << full;
}

TEST(ScriptChecker, TheExampleScriptDrawsNoFinding) {
    std::ifstream in(std::string(SK_SOURCE_DIR) + "/examples/demo/setup.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the text empty. Stopping here tells that apart from a
    // finding about the example's contents.
    ASSERT_FALSE(text.str().empty());
    EXPECT_EQ(Show(Check(text.str())), "");
}

}  // namespace
