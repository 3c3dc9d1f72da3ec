// The uninstall log as it lands in the work folder and the installation
// folder, and the Add/Remove Programs entry as it lands in the registry.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/sha256.h"
#include "engine/uninstall_log.h"
#include "platform/headless_window.h"
#include "platform/native/native_file_versions.h"
#include "platform/native/native_ini_files.h"
#include "platform/native/native_shell_links.h"
#include "platform/native/native_queries.h"
#include "platform/native/native_system.h"
#include "base/ini_file.h"
#include "base/sha256.h"
#include "sandbox.h"

namespace {

using sk::IniFile;
using sk::RegRoot;
using Type = sk::MemoryRegistry::Type;

// The text ends in a line break and has no section after [Setup], so Script() can append further
// keys to it. FilesSize is in bytes: 5142781 / 1024, fraction dropped, gives the EstimatedSize of
// 5022 expected in the registry.
const char kScript[] =
    "[Setup]\r\n"
    "AppName=Demo App\r\n"
    "AppVersion=2.5\r\n"
    "CompanyName=ACME <AppName>\r\n"
    "WebSite=https://acme.invalid/<AppName>\r\n"
    "SupportLink=https://acme.invalid/help/<AppVersion>\r\n"
    "FilesSize=5142781\r\n";

// The [Uninstall] texts land in the log under [Messages], with product placeholders filled in but
// %n and %s left as they are. Entry 4 spells its placeholder in lower case, yet "four Demo App" is
// expected, so the letter case of a placeholder does not matter. Message 15 is the error box text:
// <#> becomes a line break and %s the full key name.
const char kLanguage[] =
    "[Uninstall]\r\n"
    "0=Uninstall <AppName> <AppVersion>\r\n"
    "1=Remove <AppName>?%n%nSure?\r\n"
    "2=two\r\n"
    "3=three\r\n"
    "4=four <appname>\r\n"
    "5=five\r\n"
    "6=six\r\n"
    "[Updater]\r\n"
    "0=Product Details\r\n"
    "1=Name:\r\n"
    "2=Installed Version:\r\n"
    "3=Check Update\r\n"
    "4=Close\r\n"
    "5=Incorrect update information.\r\n"
    "6=Unable to connect to the update site.\r\n"
    "7=New version available: %s%n%nWould you like to download and install this version?\r\n"
    "[Messages]\r\n"
    "15=Error creating registry key:<#>%s<#><#>Access is denied.\r\n";

// Given without its root, since the registry calls take the root separately; the log record is
// expected to carry "HKEY_LOCAL_MACHINE\" in front of it. The last part is the bare AppName, not
// the title with the version.
const char kArpKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo App";

class UninstallLog : public sk_test::Sandbox {
protected:
    // The inherited set-up runs before anything here touches the inherited root_, system_ and
    // window_. Script("") comes last because it writes into ctx_, which must exist by then.
    void SetUp() override {
        Sandbox::SetUp();
        // Both folders have to exist up front, because opening an output stream creates a file but
        // no directory. The single quotes keep "Program Files" and "Demo App" from being split at
        // their blanks by the shell.
        std::system(
            ("mkdir -p '" + root_ + "/c/Temp/QSTMP123' '" + root_ + "/c/Program Files/Demo App'")
                .c_str());
        ctx_ = std::make_unique<sk::SetupContext>(Platform());
        ctx_->state.workDir = "C:\\Temp\\QSTMP123";
        ctx_->state.languageIni = IniFile::Parse(kLanguage);
        ctx_->state.productTitle = "Demo App 2.5";
        system_.specialFolders = {{0x02, "C:\\Users\\u\\Programs"},
                                  {0x17, "C:\\ProgramData\\Programs"}};
        // Edit1 supplies the installation folder and ComboBox1 the program group name. Whether
        // Edit1 is enabled matters too: a test disables it to get an update in place.
        window_.SetText("Edit1", "C:\\Program Files\\Demo App");
        window_.SetText("ComboBox1", "Demo Group");
        Script("");
    }
    // The base script with extra [Setup] lines; Uninstall=1 unless they set it.
    void Script(const std::string& extra) {
        // The added "\n" lets a key on the very first line match like one further down.
        // "Uninstall=0\r\nx64=1\r\n" matches at position 0, while "UninstallURL=" and
        // "SilentUninstall=" do not, as the search wants a line break before the name and "="
        // right after it.
        bool own = ("\n" + extra).find("\nUninstall=") != std::string::npos;
        // The default is glued straight onto extra, so extra must end with a line break or be
        // empty. The script is parsed anew on each call, so keys from an earlier call do not
        // linger.
        ctx_->state.setupIni = IniFile::Parse(kScript + extra + (own ? "" : "Uninstall=1\r\n"));
        // These two flags live in the state apart from the parsed script. Changing setupIni
        // without going through Script() would leave them at their old values.
        ctx_->state.uninstallEnabled = ctx_->state.setupIni.ReadFlag("Setup", "Uninstall", false);
        ctx_->state.is64BitSetup = ctx_->state.setupIni.ReadFlag("Setup", "x64", false);
    }
    // Takes a path relative to drive C with forward slashes: "Temp/QSTMP123/qsuninstall.ini" is
    // the host file behind C:\Temp\QSTMP123\qsuninstall.ini.
    std::string Host(const std::string& rel) { return root_ + "/c/" + rel; }
    // Binary mode keeps the CR LF pairs and non-ASCII bytes exact, which the whole-file and digest
    // comparisons depend on. A file that cannot be opened reads as an empty string, not as an
    // error.
    std::string ReadHost(const std::string& rel) {
        std::ifstream in(Host(rel), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces the whole content of an existing file. The temporary stream closes at the end of
    // the statement, so the text is on disk before the next call reads it.
    void WriteHost(const std::string& rel, const std::string& text) {
        std::ofstream(Host(rel), std::ios::binary) << text;
    }
    bool HostExists(const std::string& rel) { return std::ifstream(Host(rel)).good(); }
    // Hands the bytes to the parser unchanged. It fits logs without a byte order mark; the UTF-8
    // test cuts the mark off itself before parsing.
    IniFile WorkLog() { return IniFile::Parse(ReadHost("Temp/QSTMP123/qsuninstall.ini")); }
    // The log must be open before the header can go into it. When an earlier log is continued,
    // opening also brings in its records and counters, and the header then overwrites its own keys
    // among them.
    void OpenWithHeader() {
        sk::OpenUninstallLog(*ctx_);
        sk::WriteUninstallLogHeader(*ctx_);
    }

    std::unique_ptr<sk::SetupContext> ctx_;
};

TEST_F(UninstallLog, NewLogHasTheHeaderAsLaidOut) {
    Script(
        "Admin=1\r\nMainExecutable=<InstallDir>\\demo.exe\r\nVisitUninstallPage=1\r\n"
        "UninstallURL=https://acme.invalid/bye/"
        "<AppName>\r\nUninstallRestart=1\r\nSilentUninstall=0\r\n"
        "Updater=1\r\nUpdateURL=https://acme.invalid/<AppVersion>.txt\r\nUserMenu=0\r\n");
    OpenWithHeader();
    EXPECT_TRUE(ctx_->state.run.logOpen);
    sk::CloseUninstallLog(*ctx_);
    EXPECT_FALSE(ctx_->state.run.logOpen);
    // Comparing the entire text fixes the order of sections and keys as well as their values.
    // [Updater] gets an empty entry 8 although the language file stops at 7, and the URLs,
    // MainExecutable and InstallDir appear with their placeholders already resolved.
    EXPECT_EQ(
        ReadHost("Temp/QSTMP123/qsuninstall.ini"),
        "[Messages]\r\n"
        "0=Uninstall Demo App 2.5\r\n"
        "1=Remove Demo App?%n%nSure?\r\n"
        "2=two\r\n"
        "3=three\r\n"
        "4=four Demo App\r\n"
        "5=five\r\n"
        "6=six\r\n"
        "[Updater]\r\n"
        "0=Product Details\r\n"
        "1=Name:\r\n"
        "2=Installed Version:\r\n"
        "3=Check Update\r\n"
        "4=Close\r\n"
        "5=Incorrect update information.\r\n"
        "6=Unable to connect to the update site.\r\n"
        "7=New version available: %s%n%nWould you like to download and install this version?\r\n"
        "8=\r\n"
        "[General]\r\n"
        "AppName=Demo App\r\n"
        "AppVersion=2.5\r\n"
        "Admin=1\r\n"
        "x64=0\r\n"
        "MainExecutable=C:\\Program Files\\Demo App\\demo.exe\r\n"
        "InstallDir=C:\\Program Files\\Demo App\r\n"
        "ProgramGroupDir=C:\\Users\\u\\Programs\\Demo Group\r\n"
        "UninstallURL=https://acme.invalid/bye/Demo App\r\n"
        "UninstallForce=0\r\n"
        "UninstallRestart=1\r\n"
        "SilentMode=0\r\n"
        "UpdateURL=https://acme.invalid/2.5.txt\r\n");
}

TEST_F(UninstallLog, GeneralKeysFollowTheirConditions) {
    const std::vector<std::string> base = {"AppName", "AppVersion", "Admin", "x64"};
    const std::vector<std::string> tail = {"InstallDir", "ProgramGroupDir"};
    const std::vector<std::string> uninst = {"UninstallURL", "UninstallForce", "UninstallRestart",
                                             "SilentMode"};
    // The flags say which optional keys must appear in [General]. uninstallUrl is the expected
    // value: without VisitUninstallPage=1 the key is still written, but empty, as in the second
    // case.
    struct {
        const char* extra;
        bool mainExe, uninstall, updater;
        const char* uninstallUrl;
        const char* programGroup;
    } cases[] = {
        {"Uninstall=0\r\nx64=1\r\n", false, false, false, "",
         "C:\\ProgramData\\Programs\\Demo Group"},
        {"MainExecutable=app.exe\r\nUpdater=1\r\nUninstallURL=https://u.invalid\r\n", true, true,
         true, "", "C:\\ProgramData\\Programs\\Demo Group"},
        {"VisitUninstallPage=1\r\nUninstallURL=https://u.invalid\r\nUserMenu=2\r\n", false, true,
         false, "https://u.invalid", "C:\\Users\\u\\Programs\\Demo Group"},
    };
    // Closing with Uninstall=1 leaves an Uninstall.ini in the folder for the next pass. Edit1
    // stays enabled, so that file is not continued and the cases do not affect one another.
    for (const auto& c : cases) {
        Script(c.extra);
        OpenWithHeader();
        sk::CloseUninstallLog(*ctx_);
        IniFile log = WorkLog();
        // Built in the order the header writes: base keys, MainExecutable, folders, uninstall
        // keys, UpdateURL. For the second case this gives all twelve keys, with MainExecutable
        // between x64 and InstallDir.
        std::vector<std::string> want = base;
        if (c.mainExe) want.push_back("MainExecutable");
        want.insert(want.end(), tail.begin(), tail.end());
        if (c.uninstall) want.insert(want.end(), uninst.begin(), uninst.end());
        if (c.updater) want.push_back("UpdateURL");
        EXPECT_EQ(log.Keys("General"), want) << c.extra;
        EXPECT_EQ(log.ReadText("General", "x64"), ctx_->state.is64BitSetup ? "1" : "0") << c.extra;
        EXPECT_EQ(log.ReadText("General", "ProgramGroupDir"), c.programGroup) << c.extra;
        if (c.uninstall) {
            // The "?" default tells a missing key from an empty one: the second case must yield
            // "", which a missing key would not.
            EXPECT_EQ(log.ReadText("General", "UninstallURL", "?"), c.uninstallUrl) << c.extra;
        }
        // [Updater] is expected even in the cases without Updater=1; that flag decides about
        // UpdateURL in [General], not about the section of texts.
        EXPECT_EQ(log.Sections(), (std::vector<std::string>{"Messages", "Updater", "General"}))
            << c.extra;
    }
}

TEST_F(UninstallLog, RecordsAreNumberedPerSectionAndOnceRecordsAreNotRepeated) {
    OpenWithHeader();
    sk::RunState& run = ctx_->state.run;
    // The counter passed in supplies the number of the record and is then advanced, so it must be
    // the one that belongs to the section. Two folders get the keys 0 and 1 and leave folderCount
    // at 2.
    sk::AddLogRecord(*ctx_, "Folders", run.folderCount, "C:\\Program Files\\Demo App");
    sk::AddLogRecord(*ctx_, "Files", run.fileCount, "C:\\Program Files\\Demo App\\a.exe");
    sk::AddLogRecord(*ctx_, "Folders", run.folderCount, "C:\\Program Files\\Demo App\\sub");
    sk::AddLogRecord(*ctx_, "Files", run.fileCount,
                     "C:\\Program Files\\Demo App\\a.exe");  // recorded again
    sk::AddLogRecordOnce(*ctx_, "RegistryKeys", "HKEY_LOCAL_MACHINE\\SOFTWARE\\ACME");
    sk::AddLogRecordOnce(*ctx_, "RegistryKeys", "HKEY_LOCAL_MACHINE\\SOFTWARE\\ACME");
    sk::AddLogRecordOnce(*ctx_, "RegistryKeys",
                         "HKEY_LOCAL_MACHINE\\SOFTWARE\\acme");  // letter case counts
    EXPECT_EQ(run.folderCount, 2);
    // The same path was recorded twice and counted twice, since AddLogRecord does not look for
    // duplicates.
    EXPECT_EQ(run.fileCount, 2);
    EXPECT_EQ(run.registryKeyCount, 0);  // the once-records leave the counters alone
    sk::CloseUninstallLog(*ctx_);
    IniFile log = WorkLog();
    // Sections stand in the order of their first record, after those of the header: Folders was
    // used before Files.
    EXPECT_EQ(log.Sections(), (std::vector<std::string>{"Messages", "Updater", "General", "Folders",
                                                        "Files", "RegistryKeys"}));
    EXPECT_EQ(log.Keys("Folders"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(log.ReadText("Folders", "1"), "C:\\Program Files\\Demo App\\sub");
    EXPECT_EQ(log.Keys("Files"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(log.Keys("RegistryKeys"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(log.ReadText("RegistryKeys", "1"), "HKEY_LOCAL_MACHINE\\SOFTWARE\\acme");
}

TEST_F(UninstallLog, AnUpdateContinuesTheEarlierLog) {
    // The sections hold different numbers of entries, mostly distinct, so a counter filled from
    // the wrong section would show. "Custom" is a key the header does not write, there to prove
    // that foreign keys survive.
    const std::string earlier =
        "[Messages]\r\n0=old text\r\n"
        "[General]\r\nAppName=Demo "
        "App\r\nAppVersion=2.0\r\nUpdateURL=https://old.invalid\r\nCustom=kept\r\n"
        "[Folders]\r\n0=C:\\Program Files\\Demo App\r\n"
        "[Files]\r\n0=f0\r\n1=f1\r\n2=f2\r\n3=f3\r\n4=f4\r\n"
        "[RegistryKeys]\r\n0=k0\r\n1=k1\r\n"
        "[RegistryValues]\r\n0=v0\r\n"
        "[INIValues]\r\n0=i0\r\n1=i1\r\n2=i2\r\n";
    WriteHost("Program Files/Demo App/Uninstall.ini", earlier);

    // An enabled folder field means a fresh installation: the earlier log is ignored.
    OpenWithHeader();
    EXPECT_EQ(ctx_->state.run.fileCount, 0);
    sk::CloseUninstallLog(*ctx_);
    EXPECT_FALSE(WorkLog().HasSection("Files"));
    // Written a second time because the close above copied the fresh log over it.
    WriteHost("Program Files/Demo App/Uninstall.ini", earlier);

    // A disabled folder field marks an update in place, which makes opening look for the earlier
    // log. The run state is reset so that the counts below can come from that log alone.
    window_.SetEnabled("Edit1", false);
    ctx_->state.run = sk::RunState();
    OpenWithHeader();
    const sk::RunState& run = ctx_->state.run;
    EXPECT_EQ(run.folderCount, 1);
    EXPECT_EQ(run.fileCount, 5);
    EXPECT_EQ(run.registryKeyCount, 2);
    EXPECT_EQ(run.registryValueCount, 1);
    EXPECT_EQ(run.iniValueCount, 3);
    // "f0" is already entry 0, but the plain call appends it again as number 5, right after the
    // five earlier files.
    sk::AddLogRecord(*ctx_, "Files", ctx_->state.run.fileCount, "f0");
    // "k1" is found among the records carried over and is not added, so "k2" takes number 2 and no
    // number 3 exists.
    sk::AddLogRecordOnce(*ctx_, "RegistryKeys", "k1");
    sk::AddLogRecordOnce(*ctx_, "RegistryKeys", "k2");
    sk::CloseUninstallLog(*ctx_);
    // The merged log has to be the same in substance in both places, as closing writes the work
    // copy and also copies it to the installation folder.
    for (const char* where :
         {"Temp/QSTMP123/qsuninstall.ini", "Program Files/Demo App/Uninstall.ini"}) {
        IniFile log = IniFile::Parse(ReadHost(where));
        EXPECT_EQ(log.ReadText("Messages", "0"), "Uninstall Demo App 2.5") << where;
        EXPECT_EQ(log.ReadText("General", "AppVersion"), "2.5") << where;
        EXPECT_EQ(log.ReadText("General", "UpdateURL"), "https://old.invalid")
            << where;  // Updater=0 now
        EXPECT_EQ(log.ReadText("General", "Custom"), "kept") << where;
        EXPECT_EQ(log.Keys("Files"), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}))
            << where;
        EXPECT_EQ(log.ReadText("Files", "5"), "f0") << where;
        EXPECT_EQ(log.ReadText("RegistryKeys", "2"), "k2") << where;
        EXPECT_FALSE(log.HasKey("RegistryKeys", "3")) << where;
    }
}

TEST_F(UninstallLog, AFixedFolderWithoutAnEarlierLogStartsAnew) {
    // This leftover sits in the work folder, not the installation folder, so it must not pass for
    // an earlier log even though the folder field is disabled.
    WriteHost("Temp/QSTMP123/qsuninstall.ini", "[Files]\r\n0=stale\r\n");
    window_.SetEnabled("Edit1", false);
    OpenWithHeader();
    EXPECT_EQ(ctx_->state.run.fileCount, 0);
    sk::CloseUninstallLog(*ctx_);
    EXPECT_FALSE(WorkLog().HasSection("Files"));
}

TEST_F(UninstallLog, ClosingCopiesToTheFolderOnlyWhenUninstallIsOn) {
    WriteHost("Program Files/Demo App/Uninstall.ini", "[Files]\r\n0=older installation\r\n");
    OpenWithHeader();
    sk::AddLogRecord(*ctx_, "Files", ctx_->state.run.fileCount,
                     "C:\\Program Files\\Demo App\\Uninstall.ini");
    sk::CloseUninstallLog(*ctx_);
    // The log lists its own installed file, and the two copies must match byte for byte, that
    // record included.
    std::string work = ReadHost("Temp/QSTMP123/qsuninstall.ini");
    EXPECT_NE(work.find("0=C:\\Program Files\\Demo App\\Uninstall.ini"), std::string::npos);
    EXPECT_EQ(ReadHost("Program Files/Demo App/Uninstall.ini"), work);

    // Off: the work copy is written, the folder's file stays as it was.
    Script("Uninstall=0\r\n");
    // Puts the old text back, since the first half of the test replaced it. If the copy were made
    // with Uninstall=0, this text would be gone.
    WriteHost("Program Files/Demo App/Uninstall.ini", "[Files]\r\n0=older installation\r\n");
    ctx_->state.run = sk::RunState();
    OpenWithHeader();
    sk::CloseUninstallLog(*ctx_);
    EXPECT_TRUE(WorkLog().HasSection("General"));
    // SilentMode belongs to the keys written for uninstalling, so its absence shows that the flag
    // reached the header too.
    EXPECT_FALSE(WorkLog().HasKey("General", "SilentMode"));
    EXPECT_EQ(ReadHost("Program Files/Demo App/Uninstall.ini"),
              "[Files]\r\n0=older installation\r\n");

    // A folder that does not exist: no copy, and nothing is reported.
    Script("");
    // SetUp does not create this folder. The failed copy must neither create it nor raise a
    // message box.
    window_.SetText("Edit1", "C:\\Nowhere");
    OpenWithHeader();
    sk::CloseUninstallLog(*ctx_);
    EXPECT_FALSE(HostExists("Nowhere/Uninstall.ini"));
    EXPECT_TRUE(window_.Messages().empty());
}

TEST_F(UninstallLog, AddRemoveEntryLandsInTheSetupsViewWithEveryValue) {
    // One-digit month and day show that InstallDate is padded with zeros: 2027, 3, 5 becomes
    // "20270305".
    system_.year = 2027;
    system_.month = 3;
    system_.day = 5;
    for (bool x64 : {false, true}) {
        // A fresh registry for each pass keeps the key of the 32-bit pass from being found in the
        // other view during the 64-bit one.
        registry_ = sk::MemoryRegistry();
        Script(std::string(x64 ? "x64=1\r\n" : "") + "MainExecutable=<InstallDir>\\demo.exe\r\n");
        ctx_->state.run = sk::RunState();
        OpenWithHeader();
        sk::RegisterAddRemoveEntry(*ctx_);
        EXPECT_FALSE(ctx_->state.run.installErrors);
        EXPECT_TRUE(window_.Messages().empty());
        // The view that does not match the setup must stay untouched: the 64-bit view when x64 is
        // false, the 32-bit view when it is true.
        EXPECT_FALSE(registry_.KeyExists(RegRoot::LocalMachine, kArpKey, !x64)) << x64;
        // Listed in the order of writing, because the names are compared as a sequence below.
        // DWORD data is little-endian: 5022 is 0x139E, hence 9E 13 00 00. The explicit length of 4
        // is needed because a zero byte would otherwise end the string. Publisher keeps
        // "<AppName>" literally, unlike the URLs.
        struct {
            const char* name;
            Type type;
            std::string data;
        } want[] = {
            {"DisplayName", Type::Sz, "Demo App 2.5"},
            {"DisplayVersion", Type::Sz, "2.5"},
            {"DisplayIcon", Type::Sz, "C:\\Program Files\\Demo App\\demo.exe"},
            {"InstallLocation", Type::Sz, "C:\\Program Files\\Demo App"},
            {"EstimatedSize", Type::Dword,
             std::string("\x9e\x13\0\0", 4)},  // 5142781 / 1024 = 5022
            {"InstallDate", Type::Sz, "20270305"},
            {"HelpLink", Type::Sz, "https://acme.invalid/help/2.5"},
            {"Publisher", Type::Sz, "ACME <AppName>"},
            {"UninstallString", Type::Sz, "\"C:\\Program Files\\Demo App\\Uninstall.exe\""},
            {"URLInfoAbout", Type::Sz, "https://acme.invalid/Demo App"},
            {"NoModify", Type::Dword, std::string("\1\0\0\0", 4)},
            {"NoRepair", Type::Dword, std::string("\1\0\0\0", 4)},
            {"NoRemove", Type::Dword, std::string("\0\0\0\0", 4)},
        };
        std::vector<std::string> names;
        for (const auto& w : want) {
            names.push_back(w.name);
            const auto* v = registry_.Find(RegRoot::LocalMachine, kArpKey, w.name, x64);
            // ASSERT, not EXPECT, because the next lines dereference the pointer.
            ASSERT_NE(v, nullptr) << w.name;
            EXPECT_EQ(v->type, w.type) << w.name;
            EXPECT_EQ(v->data, w.data) << w.name;
        }
        // Also proves that nothing else is there yet: the log's digest joins the key when the log
        // is closed, and that happens further down.
        EXPECT_EQ(registry_.ValueNames(RegRoot::LocalMachine, kArpKey, x64), names);
        ASSERT_EQ(registry_.createdKeys.size(), 1u);
        EXPECT_EQ(registry_.createdKeys[0].view64, x64);

        // An update registers again: the values are rewritten, the record is not repeated.
        sk::RegisterAddRemoveEntry(*ctx_);
        sk::CloseUninstallLog(*ctx_);
        IniFile log = WorkLog();
        // Registering twice leaves a single record, numbered 0, as a repeated key is not recorded
        // again.
        EXPECT_EQ(log.Keys("RegistryKeys"), std::vector<std::string>{"0"});
        EXPECT_EQ(log.ReadText("RegistryKeys", "0"), std::string("HKEY_LOCAL_MACHINE\\") + kArpKey);
    }
}

TEST_F(UninstallLog, UninstallStringIsQuotedOnlyWithABlankAndIconOnlyWithAMainExecutable) {
    struct {
        const char* folder;
        const char* want;
    } cases[] = {
        {"C:\\Apps\\Demo", "C:\\Apps\\Demo\\Uninstall.exe"},
        {"C:\\Program Files\\Demo App", "\"C:\\Program Files\\Demo App\\Uninstall.exe\""},
        {"D:\\My Apps", "\"D:\\My Apps\\Uninstall.exe\""},
    };
    for (const auto& c : cases) {
        // Neither the registry nor the window is renewed here; each pass overwrites
        // UninstallString, so the value found belongs to the current folder. The base script has
        // no MainExecutable, hence no DisplayIcon in any pass.
        window_.SetText("Edit1", c.folder);
        OpenWithHeader();
        sk::RegisterAddRemoveEntry(*ctx_);
        const auto* v = registry_.Find(RegRoot::LocalMachine, kArpKey, "UninstallString", false);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->data, c.want);
        EXPECT_FALSE(registry_.ValueExists(RegRoot::LocalMachine, kArpKey, "DisplayIcon", false));
    }
}

TEST_F(UninstallLog, AddRemoveFailuresAreReportedAndNotRecorded) {
    // written lists the values left behind by the failure. Writing stops at the first refusal:
    // with InstallDate refused, the four values before it remain and HelpLink and the later ones
    // are missing. DisplayIcon is absent because the script names no main executable.
    struct {
        bool refuseKey;
        const char* refusedValue;
        std::vector<std::string> written;
    } cases[] = {
        {true, "", {}},
        {false,
         "InstallDate",
         {"DisplayName", "DisplayVersion", "InstallLocation", "EstimatedSize"}},
    };
    for (const auto& c : cases) {
        registry_ = sk::MemoryRegistry();
        // A new window drops the message box of the previous case, so exactly one can be expected.
        // It also loses the field texts, which is why Edit1 is set again.
        window_ = sk::HeadlessWindow();
        window_.SetText("Edit1", "C:\\Program Files\\Demo App");
        ctx_->state.run = sk::RunState();
        // Refusing a parent key is enough to keep the entry below it from being created. The other
        // case lets the key be created and fails on one value inside it.
        if (c.refuseKey)
            registry_.RefuseKey(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows", false);
        else
            registry_.RefuseValue(RegRoot::LocalMachine, kArpKey, c.refusedValue, false);
        OpenWithHeader();
        sk::RegisterAddRemoveEntry(*ctx_);
        EXPECT_TRUE(ctx_->state.run.installErrors);
        ASSERT_EQ(window_.Messages().size(), 1u);
        const sk::MessageBoxRequest& box = window_.Messages()[0];
        // Message 15 with its marks resolved. The text names the key in both cases, even when it
        // was a value that was refused.
        EXPECT_EQ(box.text,
                  "Error creating registry "
                  "key:\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"
                  "\\Uninstall\\Demo App\r\n\r\nAccess is denied.");
        EXPECT_EQ(box.caption, "Setup");
        EXPECT_EQ(box.icon, sk::MsgIcon::Error);
        EXPECT_EQ(box.buttons, sk::MsgButtons::Ok);
        EXPECT_TRUE(box.owned);
        EXPECT_EQ(registry_.ValueNames(RegRoot::LocalMachine, kArpKey, false), c.written);
        sk::CloseUninstallLog(*ctx_);
        // A failed registration leaves no record, even in the second case, where the key and some
        // values do exist.
        EXPECT_FALSE(WorkLog().HasSection("RegistryKeys"));
    }
}

// The digest of the installed log beside the entry: SHA-256 of its bytes,
// written anew when an update in place continues the log; none without an
// entry to hold it.
TEST_F(UninstallLog, KeepsTheLogsDigestInTheAddRemoveKey) {
    // The lengths cover the padding of the hash. 56 bytes plus the end mark and the 8-byte length
    // make 65, one more than a 64-byte block, so a second block is needed. 1000000 bytes fill
    // exactly 15625 blocks, leaving the padding a block of its own.
    struct {
        std::string bytes, sha256;
    } known[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& k : known) EXPECT_EQ(sk::Sha256Hex(k.bytes), k.sha256) << k.bytes.size();

    OpenWithHeader();
    sk::CloseUninstallLog(*ctx_);
    // Closing must not create the key just to store a digest in it.
    EXPECT_FALSE(registry_.KeyExists(RegRoot::LocalMachine, kArpKey, false));

    OpenWithHeader();
    // Registration has to come before closing: the digest is taken of the finished log and needs
    // the key to be there already.
    sk::RegisterAddRemoveEntry(*ctx_);
    sk::CloseUninstallLog(*ctx_);
    const auto* v = registry_.Find(RegRoot::LocalMachine, kArpKey, "UninstallLogSha256", false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data, sk::Sha256Hex(ReadHost("Program Files/Demo App/Uninstall.ini")));

    // An update in place without ShowAddRemove: the entry's digest follows the log.
    window_.SetEnabled("Edit1", false);
    OpenWithHeader();
    sk::AddLogRecord(*ctx_, "Files", ctx_->state.run.fileCount, "C:\\Program Files\\Demo App\\b");
    sk::CloseUninstallLog(*ctx_);
    const std::string log = ReadHost("Program Files/Demo App/Uninstall.ini");
    EXPECT_NE(log.find("\\b\r\n"), std::string::npos);
    // Looked up again because the close has rewritten the value since the last lookup.
    v = registry_.Find(RegRoot::LocalMachine, kArpKey, "UninstallLogSha256", false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data, sk::Sha256Hex(log));
}

// The log's bytes: the ANSI code page (Windows-1252 here) as before whenever
// every record fits, UTF-8 after the mark when one does not; an update reads
// either form and writes the whole log anew by the same rule.
TEST_F(UninstallLog, IsInTheCodePageWhenItFitsAndUtf8WithTheMarkWhenNot) {
    // The literal is split before "e.txt" because a hex escape takes in as many hex digits as
    // follow, and "e" is one. This is the form expected in the file; latin below is the same path
    // in UTF-8, as it is handed to the log.
    const std::string ansi =
        "C:\\Program Files\\Demo App\\Gr\xFC\xDF"
        "e.txt";
    const std::string latin =
        "C:\\Program Files\\Demo App\\Gr\xC3\xBC\xC3\x9F"
        "e.txt";
    const std::string cyrillic =
        "C:\\Program Files\\Demo App\\\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt";
    const std::string installed = "Program Files/Demo App/Uninstall.ini";
    // Gives an empty string when the value is missing, so the comparison fails with a message
    // instead of following a null pointer.
    auto digest = [&] {
        const auto* v = registry_.Find(RegRoot::LocalMachine, kArpKey, "UninstallLogSha256", false);
        return v ? v->data : std::string();
    };

    OpenWithHeader();
    sk::RegisterAddRemoveEntry(*ctx_);
    sk::AddLogRecord(*ctx_, "Files", ctx_->state.run.fileCount, latin);
    sk::CloseUninstallLog(*ctx_);
    std::string log = ReadHost(installed);
    EXPECT_NE(log.find("\r\n[Files]\r\n0=" + ansi + "\r\n"), std::string::npos) << log;
    // C3 is the lead byte of both special letters in UTF-8, so its absence shows that none of the
    // record was left unconverted.
    EXPECT_EQ(log.find("\xC3"), std::string::npos);
    EXPECT_EQ(ReadHost("Temp/QSTMP123/qsuninstall.ini"), log);
    EXPECT_EQ(digest(), sk::Sha256Hex(log));

    // An update adds a record the code page cannot hold: all of it is UTF-8 now.
    window_.SetEnabled("Edit1", false);
    ctx_->state.run = sk::RunState();
    OpenWithHeader();
    // The one record was read from the code page form; the next one therefore gets number 1.
    EXPECT_EQ(ctx_->state.run.fileCount, 1);
    sk::AddLogRecord(*ctx_, "Files", ctx_->state.run.fileCount, cyrillic);
    sk::CloseUninstallLog(*ctx_);
    log = ReadHost(installed);
    ASSERT_EQ(log.compare(0, 3, "\xEF\xBB\xBF"), 0) << log;
    // The mark may stand at the start and nowhere else, even though the log was put together from
    // an earlier one.
    EXPECT_EQ(log.find("\xEF\xBB\xBF", 3), std::string::npos);
    const IniFile utf8 = IniFile::Parse(log.substr(3));
    // The older record was converted along with the rest: its FC became C3 BC and its DF became C3
    // 9F.
    EXPECT_EQ(utf8.ReadText("Files", "0"), latin);
    EXPECT_EQ(utf8.ReadText("Files", "1"), cyrillic);
    EXPECT_EQ(utf8.ReadText("General", "AppName"), "Demo App");
    EXPECT_EQ(digest(), sk::Sha256Hex(log));

    // And read back from UTF-8 by the next update, the mark not taken for text.
    ctx_->state.run = sk::RunState();
    OpenWithHeader();
    EXPECT_EQ(ctx_->state.run.fileCount, 2);
    // Finds the record already present only if the UTF-8 log was decoded correctly. Nothing is
    // added then, so the file must come out byte for byte the same, with a single mark.
    sk::AddLogRecordOnce(*ctx_, "Files", cyrillic);
    sk::CloseUninstallLog(*ctx_);
    EXPECT_EQ(ReadHost(installed), log);
}

}  // namespace
