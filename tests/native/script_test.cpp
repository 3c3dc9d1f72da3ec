// The setup script's reading rules, the built-in variables and their
// expansion order, message formatting, and the choice of language.
#include <cstdlib>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "platform/headless_window.h"
#include "platform/native/native_queries.h"
#include "platform/native/native_file_versions.h"
#include "platform/native/native_ini_files.h"
#include "platform/native/native_shell_links.h"
#include "platform/native/native_system.h"
#include "base/ini_document.h"
#include "base/ini_file.h"
#include "script/files_line.h"
#include "script/languages.h"
#include "wizard/pages/pages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "startup/unpacking.h"
#include "wizard/form.h"
#include "sandbox.h"

namespace {

using sk::IniFile;
using sk::RegRoot;

// A [Files] line as the run reads it: the mode in any letter case, an
// unknown one replacing as Overwrite does, the size with blanks around it;
// a line it cannot read is a damaged package.
TEST(FilesLine, ReadsTheFieldsAndRefusesADamagedLine) {
    // The fields stand between question marks: destination, size, mode and uninstall. A fifth
    // field does no harm, but three are too few, and a negative size or one that is no number is
    // refused.
    const struct {
        const char* value;
        bool read;
        int32_t size;
        sk::ExistMode mode;
        bool uninstall;
    } cases[] = {
        {"<InstallDir>\\a.txt?12?overwrite only if NEWER?yes", true, 12,
         sk::ExistMode::OverwriteIfNewer, true},
        {"a? \t5\t ?ASK?No", true, 5, sk::ExistMode::Ask, false},
        {"a?0?skip?Yes?extra", true, 0, sk::ExistMode::Skip, true},
        {"a?3?Replace?Yes", true, 3, sk::ExistMode::Overwrite, true},
        {"a?3? Skip?Yes", true, 3, sk::ExistMode::Overwrite, true},  // not trimmed
        {"a?3?Skip", false, 0, sk::ExistMode::Overwrite, false},
        {"a?-1?Skip?Yes", false, 0, sk::ExistMode::Overwrite, false},
        {"a?x?Skip?Yes", false, 0, sk::ExistMode::Overwrite, false},
    };
    for (const auto& c : cases) {
        sk::FilesLine line;
        ASSERT_EQ(sk::ParseFilesLine(c.value, &line), c.read) << c.value;
        // The fields are compared only for lines that were read; the values given with refused
        // lines are fillers.
        if (!c.read) continue;
        EXPECT_EQ(line.size, c.size) << c.value;
        EXPECT_EQ(line.existMode, c.mode) << c.value;
        EXPECT_EQ(line.uninstall, c.uninstall) << c.value;
    }
    sk::FilesLine line;
    ASSERT_TRUE(sk::ParseFilesLine("<InstallDir>\\b.txt?1?Ask?No", &line));
    EXPECT_EQ(line.destination, "<InstallDir>\\b.txt");  // expanded only where it is used
    // The builder's checker names the modes from the same list.
    EXPECT_EQ(sk::ExistModeList(), "Overwrite, Overwrite only if newer, Ask, Skip");
}

// Names are compared without letter case and the first of two equal keys wins, so "appname" does
// not replace "Padded Value". Blanks around a value go, but those inside a pair of quotes stay. A
// single quote is kept as text, and 3000 characters come back as 2047.
TEST(IniFile, ReadsAsTheProfileFunctionsDo) {
    // Both kinds of line end occur here, and [Setup] comes twice in different letter case. The key
    // under the second header must be found as if it stood under the first.
    const std::string text =
        "[Setup]\r\n"
        "  AppName  =   Padded Value   \r\n"
        "appname=second occurrence\r\n"
        "Quoted=\"  with blanks  \"\r\n"
        "Half=\"only one\r\n"
        "Long=" +
        std::string(3000, 'x') +
        "\r\n"
        "Empty=\r\n"
        "[setup]\r\n"
        "Later=from a repeated section header\r\n"
        "[Other]\n"
        "k=v\n";
    IniFile ini = IniFile::Parse(text);
    struct {
        const char* section;
        const char* key;
        std::string want;
    } cases[] = {
        {"Setup", "AppName", "Padded Value"},
        {"SETUP", "APPNAME", "Padded Value"},
        {"Setup", "Quoted", "  with blanks  "},
        {"Setup", "Half", "\"only one"},
        {"Setup", "Long", std::string(2047, 'x')},
        {"Setup", "Empty", ""},
        {"Setup", "Later", "from a repeated section header"},
        {"other", "K", "v"},
        {"Setup", "Missing", "default"},
        {"Nowhere", "k", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadText(c.section, c.key, "default"), c.want) << c.key;
    // The keys come in the order of the text, in the spelling of their first occurrence. The
    // repeated "appname" is not listed again, and "Later" joins the others.
    EXPECT_EQ(ini.Keys("Setup"),
              (std::vector<std::string>{"AppName", "Quoted", "Half", "Long", "Empty", "Later"}));
    EXPECT_TRUE(ini.HasSection("OTHER"));
    EXPECT_FALSE(ini.HasSection("Nowhere"));
    // Tells an empty value from a missing key, which ReadText alone shows only by its default.
    EXPECT_TRUE(ini.HasKey("setup", "empty"));
}

// The lines of a text held in memory, each read counted.
struct TextLines : sk::IniLineSource {
    explicit TextLines(std::string t) : text(std::move(t)) {}
    // The offset must be the start of a line, since nothing looks back for one. The line comes
    // without its newline but with a carriage return if it has one; false means the end of the
    // text.
    bool LineAt(uint32_t offset, std::string* line) override {
        // Counted before the end is tested, so a read past the end counts as well.
        ++reads;
        if (offset >= text.size()) return false;
        // A last line without a newline runs to the end of the text.
        const size_t nl = text.find('\n', offset);
        *line = text.substr(offset, nl == std::string::npos ? std::string::npos : nl - offset);
        return true;
    }
    // There is nothing to let go of, as the text is in memory.
    void Release() override {}
    std::string text;
    int reads = 0;
};

// A [Files] section left in its text answers as the whole text parsed, and
// stays there wherever its keys are numbers going up, as the builder writes
// them; any other section of that name is read whole.
TEST(IniFile, ASectionLeftInItsTextReadsAsTheWholeText) {
    const std::string longValue(3000, 'x');
    // The last field says whether the section should stay in its text. Numbers that go up may
    // leave gaps, as 0, 1, 3, 5 do; a number that goes back or comes twice makes the section be
    // read whole. So does 2147483648, one more than a signed 32-bit number holds.
    struct {
        const char* what;
        std::string text;
        bool kept;
    } cases[] = {
        {"as the builder writes it",
         "\xEF\xBB\xBF[Setup]\r\nFilesCount=6\r\n[Files]\r\n0=a?1?Overwrite?Yes\r\n"
         "1 = \"  quoted  \" \r\n[Other]\r\nk=v\r\n[ files ]\r\n3=" +
             longValue + "\r\n; a remark\r\n\r\n5=last",
         true},
        {"lines before any section and a broken header",
         "0=zero\n[Files\n1=one\n[Files]\n2=two\n[Setup]\n7=seven\n", true},
        {"a lone carriage return at the end", "[Files]\n0=a\r", true},
        {"a byte-order mark before the section", "\xEF\xBB\xBF[Files]\r\n0=a\r\n", true},
        {"out of order", "[Files]\n0=a\n3=d\n1=b\n[Setup]\nk=v\n", false},
        {"a number twice", "[Files]\n1=first\n1=second\n", false},
        {"other keys", "[Files]\n0=a\nx=y\n007=z\n00=zz\n", false},
        {"a number past 32 bits", "[Files]\n0=a\n2147483648=b\n", false},
        {"no section of that name", "[Setup]\nFilesCount=0\n", false},
        {"nothing", "", false},
    };
    // Each section is asked for each key, present or not. The names include other letter case and
    // numbers spelled with leading zeros, where a reader working by number could differ from one
    // working by text.
    const char* sections[] = {"Setup", "Files", "FILES", "Other", "Nowhere"};
    const char* keys[] = {"0", "1", "2",  "3",   "4", "5",          "6",
                          "7", "x", "00", "007", "k", "FilesCount", "2147483648"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The plain parse gives the expected answers, so a new case needs only its text and
        // whether it is kept.
        const IniFile whole = IniFile::Parse(c.text);
        auto lines = std::make_shared<TextLines>(c.text);
        IniFile read;
        IniFile::Read("Files", lines, &read);
        // Checked apart from the answers: they agree either way, so only this shows which way the
        // section was read.
        EXPECT_EQ(read.KeptSource() != nullptr, c.kept);
        for (const char* section : sections) {
            SCOPED_TRACE(section);
            EXPECT_EQ(read.HasSection(section), whole.HasSection(section));
            EXPECT_EQ(read.Keys(section), whole.Keys(section));
            EXPECT_EQ(read.Numbers(section), whole.Numbers(section));
            for (const char* key : keys) {
                EXPECT_EQ(read.ReadText(section, key, "-"), whole.ReadText(section, key, "-"))
                    << key;
                EXPECT_EQ(read.HasKey(section, key), whole.HasKey(section, key)) << key;
                EXPECT_EQ(read.ReadInteger(section, key, -9), whole.ReadInteger(section, key, -9))
                    << key;
            }
        }
    }
    // Read again from the text when asked for, not held in memory.
    auto lines = std::make_shared<TextLines>("[Files]\n0=a\n1=b\n");
    IniFile read;
    IniFile::Read("Files", lines, &read);
    // The new text has the same line lengths as the old, so positions noted by Read still point at
    // the starts of lines. The answer "B" can only come from a fresh read.
    lines->text = "[Files]\n0=A\n1=B\n";
    const int before = lines->reads;
    EXPECT_EQ(read.ReadText("Files", "1"), "B");
    // One read is enough because the place of key 1 is known already; a search from the section's
    // start would take more.
    EXPECT_EQ(lines->reads, before + 1);
}

// Decimal, "0x" and "$" numbers are read, and blanks around them do not count. Whatever is not a
// number as a whole gives the default, so "12abc" is 77 and not 12. A decimal past 2147483647
// gives the default too, while the hexadecimal 0xFFFFFFFF is taken as 32 bits and reads as -1.
TEST(IniFile, ReadsIntegersAndFlags) {
    struct {
        const char* value;
        int32_t want;  // with the default 77
    } cases[] = {
        {"16", 16},
        {"0x10", 16},
        {"0X10", 16},
        {"$10", 16},
        {"$FF", 255},
        {"-5", -5},
        {" 42 ", 42},
        {"ten", 77},
        {"", 77},
        {"12abc", 77},
        {"2147483647", 2147483647},
        {"2147483648", 77},
        {"0xFFFFFFFF", -1},
        {"$", 77},
        {"0x", 77},
    };
    for (const auto& c : cases) {
        IniFile ini = IniFile::Parse(std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(ini.ReadInteger("S", "k", 77), c.want) << c.value;
    }
    // Any number but 0 is true, the negative one included. For a to d the default passed is the
    // opposite of the result wanted, so the default cannot be mistaken for the value.
    IniFile flags = IniFile::Parse("[S]\na=1\nb=2\nc=-1\nd=0\ne=yes\n");
    EXPECT_TRUE(flags.ReadFlag("S", "a", false));
    EXPECT_TRUE(flags.ReadFlag("S", "b", false));
    EXPECT_TRUE(flags.ReadFlag("S", "c", false));
    EXPECT_FALSE(flags.ReadFlag("S", "d", true));
    EXPECT_FALSE(flags.ReadFlag("S", "e", false));  // a word falls back to the default
    EXPECT_TRUE(flags.ReadFlag("S", "e", true));
}

// A text whose last line ends in a lone carriage return (a fuzzer's find,
// tests/fixtures/fuzz/lone-cr.ini): what is added after it is on lines of
// its own for the reader, and what was there reads as before.
TEST(IniDocument, AddsLinesThatReadBackAfterALoneCarriageReturn) {
    const std::string found = sk_test::ReadHost(SK_SOURCE_DIR "/tests/fixtures/fuzz/lone-cr.ini");
    // The fixture must still be that single byte. If a tool had changed its line end, the cases
    // below would no longer test what they are for.
    ASSERT_EQ(found, "\r");
    // The lone carriage return is tried as the whole text, after a section with Windows line ends
    // and after one with plain ones.
    for (const std::string& text : {found, "[S]\r\nk=v" + found, "[S]\nk=v" + found}) {
        sk::IniDocument doc = sk::IniDocument::Parse(text);
        // Parsing and writing back without a change must give the same bytes.
        EXPECT_EQ(doc.Text(), text);
        // Section S exists in two of the texts and has to be made in the first; New has to be made
        // in all three.
        doc.Set("S", "added", "1");
        doc.Set("New", "k", "2");
        sk::IniFile ini = IniFile::Parse(doc.Text());
        EXPECT_EQ(ini.ReadText("S", "added"), "1") << doc.Text();
        EXPECT_EQ(ini.ReadText("New", "k"), "2") << doc.Text();
        // The first text has no k, so the empty default comes back. In the others "v" must not
        // have picked up the carriage return.
        EXPECT_EQ(ini.ReadText("S", "k"), text == found ? "" : "v") << doc.Text();
    }
}

TEST(SetupKeys, GiveTheirDefaults) {
    // Has no sections at all, so each read below gives the default of the key table.
    IniFile empty;
    for (const char* on : {"DisableUpdate", "PromptUninstall", "Win9x", "WinNT", "Win2000", "WinXP",
                           "WinSrv2003", "WinVista", "Win7", "Win8"})
        EXPECT_TRUE(sk::ReadSetupFlag(empty, on)) << on;
    for (const char* off :
         {"x64", "Uninstall", "SilentInstall", "AutoDetectLanguage", "ShowAddRemove", "Admin"})
        EXPECT_FALSE(sk::ReadSetupFlag(empty, off)) << off;
    EXPECT_EQ(sk::ReadSetupInteger(empty, "UserMenu"), 1);
    EXPECT_EQ(sk::ReadSetupText(empty, "DefaultLanguage"), "English");
    EXPECT_EQ(sk::ReadSetupText(empty, "IEVersion"), "3.0");
    EXPECT_EQ(sk::ReadSetupText(empty, "ARVersion"), "5.0");
    EXPECT_EQ(sk::ReadSetupText(empty, "JavaVersion"), "1.2");
    // One value for each kind of reading: a hexadecimal number, a word that falls back to the
    // default 0, a flag above 1 and a key name in lower case.
    IniFile set = IniFile::Parse("[Setup]\nFilesCount=0x10\nFilesSize=ten\nx64=2\nappname=lower\n");
    EXPECT_EQ(sk::ReadSetupInteger(set, "FilesCount"), 16);
    EXPECT_EQ(sk::ReadSetupInteger(set, "FilesSize"), 0);
    EXPECT_TRUE(sk::ReadSetupFlag(set, "x64"));
    EXPECT_EQ(sk::ReadSetupText(set, "AppName"), "lower");
    // Asking for a key by the wrong type, or for one the table does not have, is an error of the
    // program and throws. A silent default would hide a misspelled key name in the code.
    EXPECT_THROW(sk::ReadSetupFlag(set, "AppName"), sk::ProgramError);
    EXPECT_THROW(sk::ReadSetupText(set, "NoSuchKey"), sk::ProgramError);
}

// The format may hold one "%s" or none, "%%" stands for a percent sign, and "<#>" becomes a line
// end.
TEST(FormatMessageText, ReplacesOnlyOnePercentS) {
    EXPECT_EQ(sk::FormatMessageText("File \"%s\" already exists.<#><#>Overwrite?", "C:\\a.txt"),
              "File \"C:\\a.txt\" already exists.\r\n\r\nOverwrite?");
    EXPECT_EQ(sk::FormatMessageText("100%% of %s", "x"), "100% of x");
    EXPECT_EQ(sk::FormatMessageText("no argument", "x"), "no argument");
    EXPECT_EQ(sk::FormatMessageText("%s", "%s %d %n"), "%s %d %n");  // the argument is data
    // Refused are other letters after the percent sign, a second "%s" and a percent sign at the
    // very end.
    for (const char* bad : {"%d", "%s and %s", "50%", "%x%s", "%n"})
        EXPECT_THROW(sk::FormatMessageText(bad, "x"), sk::FormatError) << bad;
    // A "<#>" in the argument (a typed path) is text; the format's own break.
    EXPECT_EQ(sk::FormatMessageText("Error:<#>%s<#>end", "C:\\A<#>B"),
              "Error:\r\nC:\\A<#>B\r\nend");
}

// Gives the tests a setup context with a script, a language file's [Info] and a work folder. Each
// test then sets the registry, the special folders and the window fields that its variables read.
class Variables : public sk_test::Sandbox {
protected:
    void SetUp() override {
        // Goes first, because the lines below use root_ and Platform() of the base.
        Sandbox::SetUp();
        // The same folder as workDir two lines on: drive C: of the sandbox is the folder c under
        // root_. The Languages tests write their files here.
        std::system(("mkdir -p '" + root_ + "/c/Temp/QSTMP123'").c_str());
        ctx_ = std::make_unique<sk::SetupContext>(Platform());
        ctx_->state.workDir = "C:\\Temp\\QSTMP123";
        ctx_->state.setupIni = IniFile::Parse(
            "[Setup]\nAppName=Demo "
            "App\nAppVersion=2.5\nCompanyName=ACME\nWebSite=https://acme.invalid\n"
            "SupportLink=https://acme.invalid/help\nBuildDate=2026-12-01\n");
        // The source of <LngID> and <Lng>; no language file is loaded for these tests.
        ctx_->state.languageIni = IniFile::Parse("[Info]\nid=1031\nlng=de\n");
    }
    std::string Expand(const std::string& t) { return sk::ExpandVariables(*ctx_, t); }

    // The tests use cv_ and msf_ under LocalMachine and usf_ under CurrentUser.
    const char* cv_ = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    const char* msf_ = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const char* usf_ = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    std::unique_ptr<sk::SetupContext> ctx_;
};

// Gives each variable a source, then asks for its value alone and within a text.
TEST_F(Variables, EachComesFromItsSource) {
    registry_.SetText(RegRoot::LocalMachine, cv_, "ProgramFilesDir", "C:\\Program Files (x86)");
    // Ends in a backslash on purpose: the value wanted below has none, and neither has
    // <InstallDir>, although Edit1 is given one too.
    registry_.SetText(RegRoot::LocalMachine, cv_, "CommonFilesDir",
                      "C:\\Program Files (x86)\\Common Files\\");
    registry_.SetText(RegRoot::LocalMachine, cv_, "ProgramFilesDir (x86)", "C:\\PF86");
    registry_.SetText(RegRoot::LocalMachine, msf_, "Common AppData", "C:\\ProgramData");
    registry_.SetText(RegRoot::LocalMachine, msf_, "Common Documents",
                      "C:\\Users\\Public\\Documents");
    registry_.SetText(RegRoot::LocalMachine, msf_, "Common Templates",
                      "C:\\ProgramData\\Templates");
    registry_.SetText(RegRoot::CurrentUser, usf_, "Local AppData", "C:\\Users\\u\\AppData\\Local");
    registry_.SetText(RegRoot::CurrentUser, usf_, "AppData", "C:\\Users\\u\\AppData\\Roaming");
    system_.specialFolders = {{0x14, "C:\\Windows\\Fonts"},
                              {0x05, "C:\\Users\\u\\Documents"},
                              {0x09, "C:\\Users\\u\\SendTo"},
                              {0x06, "C:\\Users\\u\\Favorites"},
                              {0x1F, "C:\\Users\\Public\\Favorites"},
                              {0x15, "C:\\Users\\u\\Templates"},
                              {0x1A, "C:\\Users\\u\\AppData\\Roaming"},
                              {0x00, "C:\\Users\\u\\Desktop"},
                              {0x0B, "C:\\Users\\u\\Start Menu"},
                              {0x02, "C:\\Users\\u\\Start Menu\\Programs"},
                              {0x07, "C:\\Users\\u\\Start Menu\\Programs\\Startup"},
                              {0x19, "C:\\Users\\Public\\Desktop"},
                              {0x16, "C:\\ProgramData\\Start Menu"},
                              {0x17, "C:\\ProgramData\\Start Menu\\Programs"},
                              {0x18, "C:\\ProgramData\\Start Menu\\Programs\\Startup"},
                              {0x1C, "C:\\Users\\u\\AppData\\Local"}};
    system_.langId = 1031;
    window_.SetText("Edit1", "D:\\Apps\\Demo\\");
    window_.SetText("ComboBox1", "Demo Group");
    window_.SetText("EUser", "Ada");
    window_.SetText("ECompany", "Engines Ltd");
    window_.SetText("ECustomInfo", "K-123");
    // Index 1 is the second item, so <Language> must be "German".
    window_.SetItems("ComboLng", {"English", "German"});
    window_.SetSelected("ComboLng", 1);
    // In the order of the code's table, as the loop compares names by position. A new variable
    // needs its line at the same place here, and the two counts of 52 below raised.
    const std::pair<const char*, const char*> want[] = {
        {"<ProgramFiles>", "C:\\Program Files (x86)"},
        {"<CommonFiles>", "C:\\Program Files (x86)\\Common Files"},
        {"<WindowsDir>", "C:\\Windows"},
        {"<SystemDir>", "C:\\Windows\\system32"},
        {"<TempDir>", "C:\\Temp"},
        {"<FontsDir>", "C:\\Windows\\Fonts"},
        {"<MyDocuments>", "C:\\Users\\u\\Documents"},
        {"<SystemDrive>", "C:"},
        {"<CurrentDir>", "C:\\Setup"},
        {"<InstallDir>", "D:\\Apps\\Demo"},
        {"<SentTo>", "C:\\Users\\u\\SendTo"},
        {"<Favorites>", "C:\\Users\\u\\Favorites"},
        {"<CommonFavorites>", "C:\\Users\\Public\\Favorites"},
        {"<Templates>", "C:\\Users\\u\\Templates"},
        {"<AppData>", "C:\\Users\\u\\AppData\\Roaming"},
        {"<LocalSettings>", "C:\\Users\\u\\AppData\\Local"},
        {"<UserProfile>", "C:\\Users\\u"},
        {"<Desktop>", "C:\\Users\\u\\Desktop"},
        {"<StartMenu>", "C:\\Users\\u\\Start Menu"},
        {"<ProgramsMenu>", "C:\\Users\\u\\Start Menu\\Programs"},
        {"<StartUp>", "C:\\Users\\u\\Start Menu\\Programs\\Startup"},
        {"<CommonDesktop>", "C:\\Users\\Public\\Desktop"},
        {"<CommonStartMenu>", "C:\\ProgramData\\Start Menu"},
        {"<CommonProgramsMenu>", "C:\\ProgramData\\Start Menu\\Programs"},
        {"<CommonStartUp>", "C:\\ProgramData\\Start Menu\\Programs\\Startup"},
        {"<ProgramGroup>", "C:\\ProgramData\\Start Menu\\Programs\\Demo Group"},
        {"<QuickLaunch>",
         "C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch"},
        {"<AppName>", "Demo App"},
        {"<AppVersion>", "2.5"},
        {"<CompanyName>", "ACME"},
        {"<WebSite>", "https://acme.invalid"},
        {"<SupportLink>", "https://acme.invalid/help"},
        {"<UserName>", "Ada"},
        {"<UserCompany>", "Engines Ltd"},
        {"<Date>", "12/31/2026"},
        {"<LocalAppData>", "C:\\Users\\u\\AppData\\Local"},
        {"<CommonAppData>", "C:\\ProgramData"},
        {"<CommonMyDocuments>", "C:\\Users\\Public\\Documents"},
        {"<CommonTemplates>", "C:\\ProgramData\\Templates"},
        {"<AllUserProfile>", "C:\\Users\\Public"},
        {"<CustomUserInfo>", "K-123"},
        {"<Language>", "German"},
        {"<Lng>", "de"},
        {"<LngID>", "1031"},
        {"<SetupTempDir>", "C:\\Temp\\QSTMP123"},
        {"<SystemLngID>", "1031"},
        {"<BuildDate>", "2026-12-01"},
        {"<SetupExe>", "C:\\Setup\\setup.exe"},
        {"<ProgramFiles64>", "C:\\Program Files"},
        {"<InstallDrive>", "D:"},
        {"<SystemDir64>", "C:\\Windows\\system32"},
        {"<ProgramFiles86>", "C:\\PF86"},
    };
    // An assertion that ends the test, because the loop indexes both lists up to 52.
    ASSERT_EQ(sk::VariableNames().size(), 52u);
    for (size_t i = 0; i < 52; ++i) {
        EXPECT_EQ(sk::VariableNames()[i], want[i].first);
        EXPECT_EQ(sk::GetVariableValue(*ctx_, want[i].first), want[i].second) << want[i].first;
        // The brackets show that only the variable is replaced and that no blank or backslash is
        // added at its edges.
        EXPECT_EQ(Expand(std::string("[") + want[i].first + "]"),
                  std::string("[") + want[i].second + "]");
    }
}

TEST_F(Variables, ExpandInTableOrderWhateverTheLetterCase) {
    // The field holds variables itself, which shows the order. <ProgramFiles> comes before
    // <InstallDir> in the table, so its turn is over when the field's text is inserted, and it
    // stays. <AppName> comes later and is replaced, giving "<ProgramFiles>\Demo App".
    window_.SetText("Edit1", "<ProgramFiles>\\<AppName>");
    registry_.SetText(RegRoot::LocalMachine, cv_, "ProgramFilesDir", "C:\\PF");
    system_.specialFolders = {{0x00, "C:\\U\\Desktop"}, {0x19, "C:\\P\\Desktop"}};
    // Both are set, yet "<%TEMP%> then <%PATH%>" expands only the first name: one environment
    // variable is replaced per text, in each place and letter case it occurs. One that is not set
    // gives the empty text, and marks that do not pair up stay as they are.
    system_.environment = {{"TEMP", "C:\\T"}, {"PATH", "C:\\bin"}};
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        // A later variable sees what an earlier one inserted, an earlier one never.
        {"<InstallDir>", "<ProgramFiles>\\Demo App"},
        {"<installdir> by <APPNAME>", "<ProgramFiles>\\Demo App by Demo App"},
        {"<Desktop>|<CommonDesktop>", "C:\\U\\Desktop|C:\\P\\Desktop"},
        {"<SystemDir>|<SystemDir64>", "C:\\Windows\\system32|C:\\Windows\\system32"},
        {"<Unknown> stays", "<Unknown> stays"},
        {"<%TEMP%> and <%temp%>", "C:\\T and C:\\T"},
        {"<%TEMP%> then <%PATH%>", "C:\\T then <%PATH%>"},
        {"a %> b <%TEMP c", "a %> b <%TEMP c"},
        {"<%NOT_SET%>x", "x"},
        {"one<#>two", "one\r\ntwo"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.in), c.out) << c.in;
    // The value is read from the field at each expansion, so it is empty now and "Grace" once the
    // field is filled.
    EXPECT_EQ(Expand("<UserName>"), "");
    window_.SetText("EUser", "Grace");
    EXPECT_EQ(Expand("<UserName>"), "Grace");
}

// The same mark stands in the template and in the typed values. Only the template's may become a
// line end, so that a path or a name comes out as it was typed.
TEST_F(Variables, KeepAnEndOfLineTypedIntoAFieldAsText) {
    window_.SetText("Edit1", "C:\\A<#>B");
    window_.SetText("EUser", "Jo<#>Doe");
    window_.SetText("ECompany", "<#>");
    window_.SetText("ECustomInfo", "x<#>");
    window_.SetText("ComboBox1", "G<#>");
    // <ProgramGroup> joins this folder and the text of ComboBox1, so it needs both.
    system_.specialFolders = {{0x17, "C:\\All"}};
    EXPECT_EQ(Expand("<InstallDir>\\f<#><UserName>|<UserCompany>|<CustomUserInfo>|<ProgramGroup>"),
              "C:\\A<#>B\\f\r\nJo<#>Doe|<#>|x<#>|C:\\All\\G<#>");
    // What the script and the system give still breaks.
    ctx_->state.setupIni = IniFile::Parse("[Setup]\nAppName=A<#>B\n");
    EXPECT_EQ(Expand("<AppName>"), "A\r\nB");
}

TEST_F(Variables, FollowTheirEdgeRules) {
    // An empty field gives the system's drive. A path without a drive letter, relative or on a
    // network share, gives the empty text.
    struct {
        const char* edit1;
        const char* drive;
    } drives[] = {{"", "C:"}, {"Apps", ""}, {"D:\\Apps\\Demo", "D:"}, {"\\\\srv\\share", ""}};
    for (const auto& d : drives) {
        window_.SetText("Edit1", d.edit1);
        EXPECT_EQ(sk::GetVariableValue(*ctx_, "<InstallDrive>"), d.drive) << d.edit1;
    }
    // A value that is no text leaves its variable unreplaced; the rest go on.
    registry_.Set(RegRoot::LocalMachine, cv_, "ProgramFilesDir",
                  {sk::MemoryRegistry::Type::Dword, "1"});
    EXPECT_EQ(Expand("<ProgramFiles>|<AppName>"), "<ProgramFiles>|Demo App");
    // A missing source gives the empty text; a root loses its backslash.
    registry_.SetText(RegRoot::LocalMachine, cv_, "ProgramFilesDir", "C:\\");
    // <QuickLaunch> is empty as a whole: without its AppData folder, the fixed rest of the path is
    // not given alone.
    EXPECT_EQ(Expand("[<ProgramFiles>][<CommonFiles>][<QuickLaunch>]"), "[C:][][]");
    registry_.SetText(RegRoot::LocalMachine, cv_, "ProgramFilesDir", "C:\\Program Files");
    // No "ProgramFilesDir (x86)" is set in this test, so the plain ProgramFilesDir serves instead.
    EXPECT_EQ(sk::GetVariableValue(*ctx_, "<ProgramFiles86>"), "C:\\Program Files");
    EXPECT_EQ(sk::GetVariableValue(*ctx_, "<ProgramFiles64>"), "C:\\Program Files");
    // The backslash at the end must not be doubled when the rest of the path is added.
    registry_.SetText(RegRoot::CurrentUser, usf_, "AppData", "C:\\R\\");
    // Both values are set to different folders, to show that <LocalSettings> prefers this one to
    // "Local AppData".
    registry_.SetText(RegRoot::CurrentUser, usf_, "Local Settings", "C:\\LS");
    registry_.SetText(RegRoot::CurrentUser, usf_, "Local AppData", "C:\\LA");
    EXPECT_EQ(sk::GetVariableValue(*ctx_, "<QuickLaunch>"),
              "C:\\R\\Microsoft\\Internet Explorer\\Quick Launch");
    EXPECT_EQ(sk::GetVariableValue(*ctx_, "<LocalSettings>"), "C:\\LS");
    // The 64-bit view when the setup is for 64-bit Windows.
    registry_.SetText(RegRoot::LocalMachine, cv_, "ProgramFilesDir", "C:\\Program Files (x86)",
                      false);
    registry_.SetText(RegRoot::LocalMachine, cv_, "ProgramFilesDir", "C:\\Program Files", true);
    EXPECT_EQ(Expand("<ProgramFiles>"), "C:\\Program Files (x86)");
    ctx_->state.is64BitSetup = true;
    EXPECT_EQ(Expand("<ProgramFiles>"), "C:\\Program Files");
    // The program group follows UserMenu: only 1 is the all users' menu.
    system_.specialFolders = {{0x02, "C:\\Mine"}, {0x17, "C:\\All"}};
    window_.SetText("ComboBox1", "G");
    // The script has no UserMenu here, so its default of 1 applies and the group goes into the all
    // users' menu.
    EXPECT_EQ(Expand("<ProgramGroup>"), "C:\\All\\G");
    ctx_->state.setupIni = IniFile::Parse("[Setup]\nUserMenu=2\n");
    EXPECT_EQ(Expand("<ProgramGroup>"), "C:\\Mine\\G");
    // An environment value of any length comes whole.
    system_.environment = {{"LONG", std::string(5000, 'v')}};
    EXPECT_EQ(sk::ReadEnvironmentVariable(*ctx_, "LONG").size(), 5000u);
}

// Builds on the context of Variables and adds language files in the work folder, from which
// LoadLanguages fills the list and the window's texts.
class Languages : public Variables {
protected:
    // The language's name is the file name before "qs.lng", so an empty name makes a file called
    // just "qs.lng". Button texts carry the name, which shows whose file was used.
    void AddLanguage(const std::string& name, const std::string& id, const std::string& title) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before Load reads it.
        std::ofstream(root_ + "/c/Temp/QSTMP123/" + name + "qs.lng")
            << "[Info]\r\nid=" << id << "\r\n[Title]\r\n0=" << title
            << "\r\n[Language]\r\n0=Hello <AppName>\r\n"
            << "1=Pick<#>one\r\n[Buttons]\r\n0=< &Back " << name << "\r\n1=&Next <#>\r\n2=Cancel "
            << name << "\r\n";
    }
    void Load(const std::string& setup) {
        // The argument is added under [Setup], so it must be whole lines that end in a newline.
        // AppName is always there because the titles and labels use it.
        ctx_->state.setupIni = IniFile::Parse("[Setup]\nAppName=Demo App\n" + setup);
        sk::LoadLanguages(*ctx_);
    }
};

// Without detection the default language is chosen, whatever the system's is. With detection the
// system's language wins over the default: German as default and a system of 1033 give English. An
// id that no file has leaves the default in place.
TEST_F(Languages, ChooseByDefaultThenBySystemLanguage) {
    AddLanguage("English", "1033", "Setup - <AppName>");
    AddLanguage("German", "1031", "Installation - <AppName>");
    struct {
        const char* setup;
        uint16_t system;
        const char* chosen;
    } cases[] = {
        {"", 1031, "English"},
        {"DefaultLanguage=German\n", 1033, "German"},
        {"AutoDetectLanguage=1\n", 1031, "German"},
        {"AutoDetectLanguage=1\nDefaultLanguage=German\n", 1033, "English"},
        {"AutoDetectLanguage=1\n", 1049, "English"},  // no match: the default stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        system_.langId = c.system;
        Load(c.setup);
        EXPECT_EQ(window_.Text("ComboLng"), c.chosen);
    }
    // Still two after five loads, so each load replaces the list and does not add to it.
    EXPECT_EQ(window_.Items("ComboLng").size(), 2u);
    system_.langId = 1031;
    Load("AutoDetectLanguage=1\n");
    // Title and labels are expanded, so <AppName> and the line end are replaced in them.
    EXPECT_EQ(window_.Text("Form1"), "Installation - Demo App");
    EXPECT_EQ(window_.applicationTitle, "Installation - Demo App");
    EXPECT_EQ(window_.Text("Label1"), "Hello Demo App");
    EXPECT_EQ(window_.Text("Label2"), "Pick\r\none");
    EXPECT_EQ(window_.Text("BtnBack"), "< &Back German");
    EXPECT_EQ(window_.Text("BtnNext"), "&Next <#>");  // captions are used raw
    EXPECT_EQ(window_.Text("BtnCancel"), "Cancel German");
}

TEST_F(Languages, FallBackToTheFirstWhenNothingIsChosen) {
    AddLanguage("English", "1033", "E");
    AddLanguage("German", "1031", "G");
    Load("DefaultLanguage=english\n");  // letter case counts
    EXPECT_EQ(window_.Selected("ComboLng"), 0);
    // The order in which the files are found is not fixed, so the test takes whichever comes first
    // and expects the title that goes with it.
    EXPECT_EQ(window_.Text("ComboLng"), window_.Items("ComboLng")[0]);
    EXPECT_EQ(window_.Text("Form1"), window_.Text("ComboLng") == "English" ? "E" : "G");
}

// With one file there is nothing to choose: it is used even though the default names another
// language, and its empty name is still a list item.
TEST_F(Languages, UseTheOnlyOneAndAcceptAnEmptyName) {
    AddLanguage("", "1033", "Nameless");
    Load("DefaultLanguage=German\n");
    EXPECT_EQ(window_.Items("ComboLng"), std::vector<std::string>{""});
    EXPECT_EQ(window_.Text("Form1"), "Nameless");
}

TEST_F(Languages, ChangeFromTheListAndMoveOnWithEnter) {
    AddLanguage("English", "1033", "E");
    AddLanguage("German", "1031", "G");
    sk::TForm1 form(ctx_->platform);
    // The form has a context of its own, which needs the state of the test's context to know the
    // work folder and the script.
    form.context().state = ctx_->state;
    sk::LoadLanguages(form.context());
    // Looked up, because the files may be listed in either order.
    int german = window_.Items("ComboLng")[0] == "German" ? 0 : 1;
    window_.SetSelected("ComboLng", german);
    // The event is raised by hand after the selection is set, as a user's choice would raise it.
    // The texts must change, and the focus must be on the list.
    form.OnChange("ComboLng");
    EXPECT_EQ(window_.Text("Form1"), "G");
    EXPECT_EQ(window_.focused(), "ComboLng");

    struct Recorder : sk::WindowEvents {
        std::vector<std::string> clicks;
        void OnClick(const std::string& c) override { clicks.push_back(c); }
    } recorder;
    // From here the window reports to the recorder and no longer to the form, so the click on
    // BtnNext is noted and moves no page.
    window_.SetEvents(&recorder);
    char enter = 13, other = 'x';
    // The key is passed by reference. Enter clicks BtnNext and is set to 0, which marks it as used
    // up; another key stays as it was and clicks nothing.
    sk::ComboLngKeyPress(form.context(), enter);
    sk::ComboLngKeyPress(form.context(), other);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(other, 'x');
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"BtnNext"});
}

TEST_F(Languages, NoLanguageFileIsADamagedPackage) {
    // Marks the work folder as made by this run, so that the exit removes it, which the last line
    // checks.
    ctx_->state.workDirCreated = true;
    try {
        Load("");
        // Reached only if loading came back without ending the setup. The end arrives as an
        // exception, so the test can catch it and look at the exit code.
        FAIL() << "no end";
    } catch (const sk::ProcessExit& e) {
        EXPECT_EQ(e.code, sk::kExitDamagedPackage);
        sk::FinishExit(*ctx_, e);  // this test stands at the top
    }
    // Asserted before the message is read by index, and shows that the user is told once.
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text, "The setup file is corrupt.\r\n\r\nCode: 0");
    EXPECT_FALSE(fs_->FolderExists("C:\\Temp\\QSTMP123"));
}

}  // namespace
