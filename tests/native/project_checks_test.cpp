// The checks of a script with its folder, as a build makes them (folders
// and patterns expanded first): each mistake gives exactly its finding, and
// correct projects give none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "project_checks.h"
#include "setup_script.h"
#include "source_expansion.h"

namespace fs = std::filesystem;

namespace {

using mksetup::Finding;

// A Windows bitmap of w x h, 24 bits a pixel.
std::string Bitmap(int w, int h) {
    // Bitmap rows are padded to four bytes: 498 pixels need 1494 bytes and get (11952 + 31) / 32 *
    // 4 = 1496.
    int row = ((w * 24 + 31) / 32) * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. A 498 x 55 picture comes to
    // 82334 bytes, so cutting it at 4000 keeps both headers and loses most of the pixels.
    uint32_t size = 54 + row * h;
    std::string b(size, '\0');
    // Stores the low n bytes of v, lowest first, as bitmap headers want them on any host.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return b;
}

// Owns one folder under the system's temporary directory for as long as the object lives. Don't
// copy a Project: both copies would name the same folder, and the first one destroyed would remove
// it.
class Project {
public:
    Project() {
        std::random_device rd;
        // The random number keeps test processes running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("sk-project" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    ~Project() { fs::remove_all(dir_); }
    void Write(const std::string& name, const std::string& bytes) const {
        // Names may hold subfolders, such as dist/docs/readme.txt, and the stream would not create
        // them.
        fs::create_directories((dir_ / name).parent_path());
        // Binary mode keeps line ends and picture bytes unchanged. The temporary stream closes at
        // the end of the statement, so the bytes are written out before a following Check looks at
        // the folder.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // The findings a build would print, one a line.
    std::string Check(const std::string& script) const {
        // Expansion runs first because the checks need the single files that folders and patterns
        // stand for. Its own notes are collected here but printed after the findings of
        // CheckProject.
        std::vector<Finding> notes;
        mksetup::SetupScript s = mksetup::ExpandSources(
            mksetup::SetupScript::Parse(script, "s.ini"), dir_.string(), &notes);
        std::string all;
        for (const Finding& f : mksetup::CheckProject(s, dir_.string()))
            all += mksetup::FormatFinding("s.ini", f) + "\n";
        for (const Finding& f : notes) all += mksetup::FormatFinding("s.ini", f) + "\n";
        return all;
    }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

// Lines 1 to 7; draws no finding.
const std::string kSetup = "[Setup]\nAppName=T\nAppVersion=1.0\nDisableUpdate=0\nDialogReady=1\n";
const std::string kFiles = "[Files]\n0=<InstallDir>\\a.exe??Overwrite?Yes\n";
// Built at start-up from the two strings above, so it has to stay below them in this file.
const std::string kGood = kSetup + kFiles;

struct Case {
    const char* what;
    std::string script;
    std::map<std::string, std::string> files;  // in the script's folder
    // Only the beginning of the printed line has to match; an empty string demands that nothing is
    // printed.
    std::string finding;                       // the one line expected, "DIR" for the folder
};

TEST(ProjectChecks, EachMistakeGivesExactlyItsFinding) {
    // The 8-byte PNG signature followed by filler: the finding must come from the first bytes, as
    // the file's name says bitmap.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'x');
    const Case cases[] = {
        {"flag True",
         kSetup + "[Files]\n0=<InstallDir>\\a.exe??Overwrite?True\n",
         {},
         "s.ini:7: error: [Files] line 0: uninstall field \"True\" is neither Yes nor No; the "
         "setup reads it as No (the file stays after removal); write Yes or No"},
        {"flag with a blank",
         kGood + "[Registry]\n0=HKEY_CURRENT_USER\\S*?v*?REG_SZ*?d*?yes *?Yes\n",
         {},
         "s.ini:9: error: [Registry] line 0: overwrite field \"yes \" is neither Yes nor No; the "
         "setup reads it as No (an existing value is kept); write Yes or No"},
        {"flag 1",
         kGood + "[INI]\n0=<InstallDir>\\a.ini*?S*?K*?V*?Yes*?1\n",
         {},
         "s.ini:9: error: [INI] line 0: uninstall field \"1\" is neither Yes nor No; the setup "
         "reads it as No (the value stays after removal); write Yes or No"},
        {"no variable",
         kSetup + "[Files]\n0=InstallDir\\readme.txt??Overwrite?Yes\n",
         {},
         "s.ini:7: error: [Files] line 0: the destination InstallDir\\readme.txt begins with no "
         "variable and no drive: the file would be written into the setup's working folder and "
         "never removed; did you mean <InstallDir>\\readme.txt?"},
        {"environment name",
         kSetup + "[Files]\n0=%ProgramFiles%\\T\\a.exe??Overwrite?Yes\n",
         {},
         "s.ini:7: error: %ProgramFiles% in %ProgramFiles%\\T\\a.exe is an environment name, "
         "which the setup does not expand there; write <ProgramFiles>"},
        {"forward slashes",
         kSetup + "[Files]\n0=<InstallDir>/bin/a.exe??Overwrite?Yes\n",
         {},
         "s.ini:7: warning: [Files] line 0: the destination <InstallDir>/bin/a.exe holds forward "
         "slashes; Windows paths are written with \\"},
        // The package carries it as UTF-8 with the mark: the name installs as written.
        {"UTF-8 name",
         kSetup + "[Files]\n0=<InstallDir>\\caf\xc3\xa9.txt??Overwrite?Yes\n",
         {},
         ""},
        {"no AppName",
         "[Setup]\nAppVersion=1\nDisableUpdate=0\nDialogReady=1\nShowAddRemove=1\n" + kFiles,
         {},
         "s.ini:1: error: no AppName: the wizard shows no product name, and the Add/Remove "
         "values are written into the ...\\Uninstall key itself, where they stay after removal; "
         "write AppName=..."},
        {"no AppVersion",
         "[Setup]\nAppName=T\nDisableUpdate=0\nDialogReady=1\n" + kFiles,
         {},
         "s.ini:1: warning: no AppVersion: the wizard and the Add/Remove entry show no version; "
         "write AppVersion=..."},
        {"PNG renamed",
         kGood,
         {{"qswizard.bmp", png}},
         "s.ini: error: qswizard.bmp is a PNG picture, not a bitmap: the setup would report the "
         "package damaged at start-up (\"The setup file is corrupt. Code: 2\"); save it as a "
         "Windows BMP of 500 x 314"},
        {"cut bitmap",
         kGood,
         {{"QSHeader.bmp", Bitmap(498, 55).substr(0, 4000)}},
         "s.ini: error: QSHeader.bmp is a bitmap the setup cannot load"},
        {"wrong size",
         kGood,
         {{"qsheader.bmp", Bitmap(40, 30)}},
         "s.ini: warning: qsheader.bmp is 40 x 30, not 498 x 55: the setup stretches it to that"},
        {"license page on",
         kSetup + "DialogLicense=1\n" + kFiles,
         {},
         "s.ini:6: warning: DialogLicense is on and the script's folder DIR holds no LEnglish.rtf "
         "and no L(Default).rtf: the page would show no text"},
        {"readme page, other language",
         kSetup + "DialogReadme=1\n" + kFiles,
         {{"Germanqs.lng", "[Info]\n"}, {"Englishqs.lng", "[Info]\n"}, {"REnglish.rtf", "{}"}},
         "s.ini:6: warning: DialogReadme is on and the script's folder DIR holds no RGerman.rtf "
         "and no R(Default).rtf: the page would show no text"},
        {"finish file not installed",
         kSetup + "ViewReadme=1\nViewReadmeFile=<InstallDir>\\readme.txt\n" + kFiles,
         {},
         "s.ini:7: warning: ViewReadmeFile <InstallDir>\\readme.txt names no file that the "
         "package's [Files] installs"},
        {"finish file with parameters",
         kSetup + "LaunchFile=1\nLaunchFileName=<InstallDir>\\a.exe /stamp launch\n" + kFiles,
         {},
         ""},
        {"finish file empty",
         kSetup + "LaunchFile=1\n" + kFiles,
         {},
         "s.ini:6: error: LaunchFile is on and LaunchFileName is empty: the finish page offers "
         "to open nothing"},
        {"shortcut target",
         kGood + "[Shortcuts]\n0=<Desktop>\\a.lnk*?<InstallDir>\\b.exe*?*?*?*?*?0*?Normal\n",
         {},
         "s.ini:9: warning: [Shortcuts] line 0: the target <InstallDir>\\b.exe is not installed "
         "by the package's [Files]"},
        {"default language case",
         kSetup + "DefaultLanguage=english\n" + kFiles,
         {},
         "s.ini:6: error: DefaultLanguage=english names no language file of the package "
         "(English); the setup would start in English; did you mean English? (letter case "
         "counts)"},
        {"default language missing",
         kSetup + "DefaultLanguage=French\n" + kFiles,
         {{"Germanqs.lng", "[Info]\n"}},
         "s.ini:6: error: DefaultLanguage=French names no language file of the package "
         "(German); the setup would start in German"},
        {"language file name",
         kGood,
         {{"German.lng", "[Info]\n"}},
         "s.ini: warning: German.lng in the script's folder is no language file the setup finds "
         "(it is not packed): they are named <Language>qs.lng, such as Germanqs.lng"},
        {"unread rtf",
         kGood,
         {{"License.rtf", "{}"}},
         "s.ini: warning: License.rtf in the script's folder is never shown: the setup reads "
         "LEnglish.rtf, L(Default).rtf and the same with R for the readme (it is packed all the "
         "same)"},
        {"two fonts",
         kGood,
         {{"A.ttf", "x"}, {"B.ttf", "y"}},
         "s.ini: warning: the script's folder holds 2 .ttf fonts; the setup uses only the one it "
         "lists last"},
        {"named twice",
         kSetup + "[Files]\n0=<InstallDir>\\??Overwrite?Yes\n1=<InstallDir>\\t\\??Overwrite?Yes\n"
                  "[Sources]\n0=dist/\n1=dist/*.txt\n",
         {{"dist/a.txt", "a"}},
         "s.ini:8: warning: DIR/dist/a.txt is named by line 7 as well: it is installed twice (as "
         "<InstallDir>\\a.txt and <InstallDir>\\t\\a.txt)"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so files of one case cannot draw or hide a finding in the
        // next.
        Project p;
        for (const auto& [name, bytes] : c.files) p.Write(name, bytes);
        std::string want = c.finding;
        // Searches again from the start after each replacement, so it ends only if the folder's
        // own path does not contain DIR in capitals. <InstallDir> is not touched, as its letter
        // case differs.
        for (size_t at; (at = want.find("DIR")) != std::string::npos;) want.replace(at, 3, p.dir());
        std::string got = p.Check(c.script);
        // This needs its own branch: below, an empty prefix would match any output, and the count
        // would insist on one finding.
        if (want.empty()) {
            EXPECT_EQ(got, "") << c.what;
            continue;
        }
        // Exactly one finding, and it begins with what is expected.
        EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 1) << c.what << ":\n" << got;
        EXPECT_EQ(got.substr(0, want.size()), want) << c.what << ":\n" << got;
    }
}

TEST(ProjectChecks, CorrectProjectsGiveNoFinding) {
    Project plain;
    plain.Write("a.exe", "a");
    EXPECT_EQ(plain.Check(kGood), "");

    // Every page on, two languages with their texts, the pictures at their
    // sizes, a folder expanded, finish actions and shortcuts on its files.
    Project full;
    full.Write("Englishqs.lng", "[Info]\n");
    full.Write("Germanqs.lng", "[Info]\n");
    // The default license text serves both languages, while the readme pages get a text for each.
    // The lower-case r of rEnglish.rtf and the capitals of QSHEADER.BMP below must not matter.
    full.Write("L(Default).rtf", "{}");
    full.Write("RGerman.rtf", "{}");
    full.Write("rEnglish.rtf", "{}");
    // Exactly the sizes the setup draws; another size would bring the finding about stretching.
    full.Write("qswizard.bmp", Bitmap(500, 314));
    full.Write("QSHEADER.BMP", Bitmap(498, 55));
    // One font draws nothing; a second one would.
    full.Write("font.ttf", "x");
    // Expanding dist/ turns these two into <InstallDir>\app.exe and <InstallDir>\docs\readme.txt.
    // The finish actions and the shortcut name those paths, so they count as installed only when
    // the check runs on the expanded script.
    full.Write("dist/app.exe", "x");
    full.Write("dist/docs/readme.txt", "x");
    // Holds things close to mistakes that must pass: flags as no and YES in other letter case, a
    // destination starting with a drive, a file name with Windows-1252 bytes, %SystemRoot% in
    // REG_EXPAND_SZ data and <%TEMP%> in an INI value. [Files] separates its fields with ?, the
    // other entry sections with *?.
    const std::string script =
        "[Setup]\nAppName=Full\nAppVersion=2.0\nDisableUpdate=0\nShowAddRemove=1\nUninstall=1\n"
        "InstallationPath=<ProgramFiles>\\Full\nDefaultLanguage=German\nDialogWelcome=1\n"
        "DialogLicense=1\nDialogReadme=1\nDialogReady=1\nDialogFinish=1\n"
        "LaunchFile=1\nLaunchFileName=<InstallDir>\\app.exe\n"
        "ViewReadme=1\nViewReadmeFile=<InstallDir>\\docs\\readme.txt\n"
        "[Files]\n0=<InstallDir>\\??Overwrite only if newer?Yes\n"
        "1=C:\\Tools\\t\xe9l\xe9.exe??Skip?no\n[Sources]\n0=dist/\n1=tool.exe\n"
        "[Shortcuts]\n0=<ProgramGroup>\\Full.lnk*?<InstallDir>\\app.exe*?Full*?*?<InstallDir>*?*?0*"
        "?"
        "Normal\n"
        "[Registry]\n0=HKEY_CURRENT_USER\\Software\\Full*?Dir*?REG_EXPAND_SZ*?%SystemRoot%*?YES*?"
        "no\n"
        "[INI]\n0=<InstallDir>\\full.ini*?S*?K*?<%TEMP%>*?Yes*?Yes\n";
    // The second [Sources] line names this file, so it has to exist before Check runs.
    full.Write("tool.exe", "t");
    EXPECT_EQ(full.Check(script), "");
}

}  // namespace
