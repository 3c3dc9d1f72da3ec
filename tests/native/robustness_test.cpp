// What damaged packages and failing extractions do on the native backends:
// an installed file survives every failed replacement byte for byte, a
// payload cabinet that is not its line's one file is refused without writing
// anything, setup data without a usable script and a FilesCount the lines
// do not meet are damaged packages, and the exit code says how the setup
// ended. Also a byte-order mark before the script and a font that is none.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "cab_writer.h"
#include "engine/installation.h"
#include "sandbox.h"
#include "script/setup_keys.h"
#include "base/package_layout.h"

namespace {

using mksetup::CabEntry;
using sk::MsgAnswer;
using sk_test::Cabinet;
using sk_test::Entry;
using sk_test::ReadHost;
using sk_test::Tree;
using sk_test::WriteHost;

// The one file's size in the file table, changed as a flipped bit or a slip
// of the writer would change it.
std::string WithStoredSize(std::string cab, uint32_t (*change)(uint32_t)) {
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(cab[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(cab[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(cab[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(cab[at + 3])) << 24;
    };
    const size_t table = u32(16);  // coffFiles
    const uint32_t size = change(u32(table));
    for (int i = 0; i < 4; ++i) cab[table + i] = static_cast<char>(size >> (8 * i));
    return cab;
}

const char kOld[] = "the user's own bytes\r\n";
const char kCannotWrite[] = "Error creating file:\r\nC:\\App\\a.txt\r\n\r\nAccess is denied.";

class Robust : public sk_test::Sandbox {
protected:
    // A package of these setup-data files and payload cabinets, laid out as
    // the builder lays it out, so that any cabinet can stand for a line's.
    void WritePackage(std::vector<CabEntry> data, const std::vector<std::string>& payloads) {
        std::string cabs;
        for (const std::string& p : payloads) cabs += p;
        const std::string dataCab = Cabinet(data);
        WriteHost(root_ + "/c/Setup/setup.exe",
                  "MZ" + sk::FormatTenDigits(static_cast<int32_t>(dataCab.size())) + dataCab +
                      cabs + "ZYX" + sk::FormatTenDigits(2));
        form_ = std::make_unique<sk::TForm1>(Platform());
    }
    static std::vector<CabEntry> SetupData(const std::string& script) {
        return {Entry("qssetup.ini", script),
                Entry("Englishqs.lng", ReadHost(SK_DATA_DIR "/Englishqs.lng")),
                Entry("qswizard.bmp", ReadHost(SK_DATA_DIR "/qswizard.bmp")),
                Entry("qsheader.bmp", ReadHost(SK_DATA_DIR "/qsheader.bmp"))};
    }
    // A script installing into C:\App with one [Files] line per cabinet
    // (destination, mode) and FilesCount right; setup adds [Setup] keys.
    static std::string Script(const std::vector<std::pair<std::string, std::string>>& lines,
                              const std::vector<std::string>& cabs,
                              const std::string& setup = "SilentInstall=1\r\n") {
        // The setup's own keys first: the first of two counts.
        std::string s = "[Setup]\r\n" + setup +
                        "AppName=T\r\nAppVersion=1\r\nUpgradeMode=1\r\nUninstall=1\r\n"
                        "InstallationPath=C:\\App\r\nFilesCount=" +
                        std::to_string(lines.size()) + "\r\n[Files]\r\n";
        for (size_t i = 0; i < lines.size(); ++i)
            s += std::to_string(i) + "=<InstallDir>\\" + lines[i].first + "?" +
                 std::to_string(cabs[i].size()) + "?" + lines[i].second + "?Yes\r\n";
        return s;
    }
    // a.txt from cabinet a (over the installed a.txt), then b.txt.
    void WriteTwoLines(const std::string& a, const std::string& modeOfA = "Overwrite") {
        std::vector<std::string> cabs = {a, Cabinet({Entry("b.txt", "b")})};
        WritePackage(SetupData(Script({{"a.txt", modeOfA}, {"b.txt", "Overwrite"}}, cabs)), cabs);
    }
    void Installed(const std::string& rel, const std::string& bytes) {
        std::system(("mkdir -p '" + root_ + "/c/App'").c_str());
        WriteHost(root_ + "/c/App/" + rel, bytes);
    }
    // Start-up (which installs in silent mode); the exit code, or -1 when the
    // window is left to show.
    int Start() {
        try {
            form_->FormCreate();
            return -1;
        } catch (const sk::ProcessExit& e) {
            return e.code;
        }
    }
    std::map<std::string, std::string> App() { return Tree(root_ + "/c/App"); }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const auto& m : window_.Messages()) t.push_back(m.text);
        return t;
    }
    bool WorkFolderLeft() { return !Tree(root_ + "/c/Temp").empty(); }
};

TEST_F(Robust, ACabinetThatIsNotTheLinesOneFileIsRefusedAndNothingIsWritten) {
    const std::string fresh = "new contents of a.txt\r\n";
    struct {
        const char* what;
        std::string cab;
    } cases[] = {
        {"another stored name", Cabinet({Entry("other.txt", fresh)})},
        {"two files", Cabinet({Entry("a.txt", fresh), Entry("extra.txt", "x")})},
        {"no file", Cabinet({})},
        {"a flipped bit shrinks the stored size",
         WithStoredSize(Cabinet({Entry("a.txt", fresh)}), [](uint32_t s) { return s & (s - 1); })},
        {"a stored size past the data",
         WithStoredSize(Cabinet({Entry("a.txt", fresh)}), [](uint32_t s) { return s + 1; })},
    };
    for (const auto& c : cases) {
        for (MsgAnswer answer : {MsgAnswer::Abort, MsgAnswer::Ignore}) {
            SCOPED_TRACE(std::string(c.what) +
                         (answer == MsgAnswer::Abort ? ", Abort" : ", Ignore"));
            TearDown();
            SetUp();
            Installed("a.txt", kOld);
            WriteTwoLines(c.cab);
            window_.QueueAnswer(answer);
            const int code = Start();
            ASSERT_EQ(Texts(), std::vector<std::string>{kCannotWrite});
            EXPECT_EQ(window_.Messages()[0].buttons, sk::MsgButtons::AbortRetryIgnore);
            auto app = App();
            EXPECT_EQ(app["/a.txt"], kOld);
            if (answer == MsgAnswer::Abort) {
                EXPECT_EQ(code, sk::kExitFailed);
                EXPECT_EQ(app.size(), 1u);  // no other name, no temporary file, no log
            } else {
                EXPECT_EQ(code, sk::kExitCompletedWithErrors);
                EXPECT_EQ(app["/b.txt"], "b");
                EXPECT_EQ(app.size(), 3u);
                // The log holds only what was written.
                sk::IniFile log = sk::IniFile::Parse(app["/Uninstall.ini"]);
                EXPECT_EQ(log.Keys("Files"), (std::vector<std::string>{"0", "1"}));
                EXPECT_EQ(log.ReadText("Files", "0"), "C:\\App\\b.txt");
                EXPECT_EQ(log.ReadText("Files", "1"), "C:\\App\\Uninstall.ini");
            }
            EXPECT_FALSE(WorkFolderLeft());
        }
    }

    // The same when the cabinet is opened only to compare it with the
    // installed file.
    TearDown();
    SetUp();
    Installed("a.txt", kOld);
    WriteTwoLines(Cabinet({Entry("other.txt", fresh)}), "Overwrite only if newer");
    window_.QueueAnswer(MsgAnswer::Ignore);
    EXPECT_EQ(Start(), sk::kExitCompletedWithErrors);
    ASSERT_EQ(Texts(), std::vector<std::string>{kCannotWrite});
    EXPECT_EQ(window_.Messages()[0].buttons, sk::MsgButtons::AbortRetryIgnore);
    EXPECT_EQ(App()["/a.txt"], kOld);
    EXPECT_EQ(App().size(), 3u);

    // The stored name's letter case does not count; the file takes the
    // script's name.
    TearDown();
    SetUp();
    Installed("a.txt", kOld);
    WriteTwoLines(Cabinet({Entry("A.TXT", fresh)}));
    EXPECT_EQ(Start(), sk::kExitSuccess);
    EXPECT_TRUE(window_.Messages().empty());
    auto app = App();
    EXPECT_EQ(app["/a.txt"], fresh);
    EXPECT_EQ(app.size(), 3u);
}

TEST_F(Robust, AFailedReplacementLeavesTheInstalledFileAsItWas) {
    // Large enough for several blocks, so that a damaged one fails half way.
    std::string fresh;
    for (int i = 0; i < 20000; ++i) fresh += "line " + std::to_string(i * 7919 % 10007) + "\r\n";
    std::string damaged = Cabinet({Entry("a.txt", fresh)});
    damaged[damaged.size() - 200] ^= 0x55;
    struct {
        const char* what;
        std::string cab;
        bool holdOpen;  // another program has the installed file open
    } cases[] = {
        {"damaged data", damaged, false},
        {"the installed file in use", Cabinet({Entry("a.txt", fresh)}), true},
    };
    for (const auto& c : cases) {
        for (MsgAnswer answer : {MsgAnswer::Abort, MsgAnswer::Ignore}) {
            SCOPED_TRACE(std::string(c.what) +
                         (answer == MsgAnswer::Abort ? ", Abort" : ", Ignore"));
            TearDown();
            SetUp();
            Installed("a.txt", kOld);
            WriteTwoLines(c.cab);
            std::unique_ptr<sk::InputFile> holder;
            if (c.holdOpen) holder = fs_->OpenRead("C:\\App\\a.txt");
            window_.QueueAnswer(answer);
            const int code = Start();
            EXPECT_EQ(Texts(), std::vector<std::string>{kCannotWrite});
            auto app = App();
            EXPECT_EQ(app["/a.txt"], kOld);
            EXPECT_EQ(app.size(),
                      answer == MsgAnswer::Abort ? 1u : 3u);  // no temporary file beside it
            EXPECT_EQ(code,
                      answer == MsgAnswer::Abort ? sk::kExitFailed : sk::kExitCompletedWithErrors);
        }
    }

    // Retry once the file is let go of: replaced, and the run goes on.
    TearDown();
    SetUp();
    Installed("a.txt", kOld);
    WriteTwoLines(Cabinet({Entry("a.txt", fresh)}));
    std::unique_ptr<sk::InputFile> holder = fs_->OpenRead("C:\\App\\a.txt");
    window_.onMessage = [&](const sk::MessageBoxRequest&) { holder.reset(); };
    window_.QueueAnswer(MsgAnswer::Retry);
    EXPECT_EQ(Start(), sk::kExitSuccess);
    EXPECT_EQ(Texts(), std::vector<std::string>{kCannotWrite});
    EXPECT_EQ(App()["/a.txt"], fresh);

    // A read-only installed file is replaced as before.
    TearDown();
    SetUp();
    Installed("a.txt", kOld);
    chmod((root_ + "/c/App/a.txt").c_str(), 0444);
    WriteTwoLines(Cabinet({Entry("a.txt", fresh)}));
    EXPECT_EQ(Start(), sk::kExitSuccess);
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_EQ(App()["/a.txt"], fresh);
    EXPECT_EQ(App().size(), 3u);
}

TEST_F(Robust, SetupDataWithoutAUsableScriptIsADamagedPackage) {
    // The builder writes FilesCount as the highest line number plus one;
    // numbers below it may be missing.
    struct {
        const char* what;
        const char* count;  // nullptr: no FilesCount line
        std::vector<int> lines;
        bool damaged;
    } cases[] = {
        {"a count far past the one line", "2147483647", {0}, true},
        {"a count past the last line", "3", {0, 1}, true},
        {"an empty count that leaves lines unread", "", {0}, true},
        {"no count with a line", nullptr, {0}, true},
        {"a count that leaves the last line unread", "1", {0, 1}, true},
        {"gaps below the last line", "7", {0, 1, 3, 6}, false},
        {"an empty count and no lines", "", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::string script =
            "[Setup]\r\nAppName=T\r\nUpgradeMode=1\r\nSilentInstall=1\r\nInstallationPath=C:"
            "\\App\r\n";
        if (c.count) script += "FilesCount=" + std::string(c.count) + "\r\n";
        script += "[Files]\r\n";
        std::vector<std::string> cabs;
        for (int n : c.lines) {
            cabs.push_back(
                Cabinet({Entry("f" + std::to_string(n) + ".txt", "file " + std::to_string(n))}));
            script += std::to_string(n) + "=<InstallDir>\\f" + std::to_string(n) + ".txt?" +
                      std::to_string(cabs.back().size()) + "?Overwrite?Yes\r\n";
        }
        WritePackage(SetupData(script), cabs);
        const int code = Start();
        if (c.damaged) {
            EXPECT_EQ(code, sk::kExitDamagedPackage);
            EXPECT_EQ(Texts(),
                      std::vector<std::string>{"The setup file is corrupt.\r\n\r\nCode: 1"});
            EXPECT_TRUE(App().empty());
        } else {
            EXPECT_EQ(code, sk::kExitSuccess);
            EXPECT_TRUE(window_.Messages().empty());
            for (int n : c.lines)
                EXPECT_EQ(App()["/f" + std::to_string(n) + ".txt"], "file " + std::to_string(n));
        }
        EXPECT_FALSE(WorkFolderLeft());
    }

    // Random bytes for the script: no [Setup], as good as none.
    {
        SCOPED_TRACE("random bytes for qssetup.ini");
        TearDown();
        SetUp();
        std::string noise;
        uint32_t x = 2463534242u;
        for (int i = 0; i < 4096; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            noise += static_cast<char>(x);
        }
        WritePackage(SetupData(noise), {});
        EXPECT_EQ(Start(), sk::kExitDamagedPackage);
        EXPECT_EQ(Texts(), std::vector<std::string>{"The setup file is corrupt.\r\n\r\nCode: 1"});
        EXPECT_FALSE(WorkFolderLeft());
    }

    // No script among the setup data, or one that cannot be read.
    class Unreadable : public sk::NativeFileSystem {
    public:
        using NativeFileSystem::NativeFileSystem;
        std::unique_ptr<sk::InputFile> OpenRead(const std::string& path) override {
            if (path.size() > 12 && path.substr(path.size() - 12) == "\\qssetup.ini")
                throw sk::FileError("no access");
            return NativeFileSystem::OpenRead(path);
        }
    };
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "no qssetup.ini" : "qssetup.ini unreadable");
        TearDown();
        SetUp();
        std::vector<CabEntry> data = SetupData("[Setup]\r\nAppName=T\r\nUpgradeMode=1\r\n");
        if (missing) data.erase(data.begin());
        WritePackage(data, {});
        Unreadable files(root_, "C:\\Temp\\", "C:\\Setup\\setup.exe");
        sk::MappedCabinetReader cab(files, sk::MakeCabinetReader());
        form_ = std::make_unique<sk::TForm1>(sk::Platform{files, cab, fonts_, window_, registry_,
                                                          system_, *versions_, *ini_, *links_,
                                                          sysinfo_, launcher_});
        EXPECT_EQ(Start(), sk::kExitDamagedPackage);
        EXPECT_EQ(Texts(), std::vector<std::string>{"The setup file is corrupt.\r\n\r\nCode: 1"});
        EXPECT_FALSE(WorkFolderLeft());
    }
}

TEST_F(Robust, TheRunStopsAtTheLastLineWhateverTheCount) {
    // A script changed after start-up's check: the run reads no number past
    // the last line (2,147,483,647 look-ups would take minutes).
    std::vector<std::string> cabs = {Cabinet({Entry("a.txt", "a")})};
    WritePackage(SetupData(Script({{"a.txt", "Overwrite"}}, cabs, "")), cabs);
    ASSERT_EQ(Start(), -1);
    sk::IniFile& ini = form_->context().state.setupIni;
    ini = sk::IniFile::Parse(
        "[Setup]\r\nFilesCount=2147483647\r\n[Files]\r\n0=" + ini.ReadText("Files", "0") + "\r\n");
    form_->AtTop([this] { sk::RunInstallation(form_->context()); });
    EXPECT_EQ(App()["/a.txt"], "a");
    EXPECT_TRUE(window_.Messages().empty());
}

TEST_F(Robust, FarApartKeysAreReadInTheirOrderWithoutWalkingTheNumbersBetween) {
    // Walking each number up to 2,147,483,646 took minutes.
    std::vector<std::string> cabs = {Cabinet({Entry("a.txt", "a")}), Cabinet({Entry("b.txt", "b")}),
                                     Cabinet({Entry("c.txt", "c")})};
    std::string script =
        "[Setup]\r\nAppName=T\r\nUpgradeMode=1\r\nSilentInstall=1\r\nInstallationPath=C:\\App\r\n"
        "FilesCount=2147483647\r\n[Files]\r\n";
    const char* keys[] = {"2147483646", "0", "70000"};  // not in number order
    const char* names[] = {"c.txt", "a.txt", "b.txt"};
    const size_t cab[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i)
        script += std::string(keys[i]) + "=<InstallDir>\\" + names[i] + "?" +
                  std::to_string(cabs[cab[i]].size()) + "?Overwrite?Yes\r\n";
    WritePackage(SetupData(script), cabs);
    EXPECT_EQ(Start(), sk::kExitSuccess);
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_EQ(App(), (std::map<std::string, std::string>{
                         {"/a.txt", "a"}, {"/b.txt", "b"}, {"/c.txt", "c"}}));
}

TEST_F(Robust, TheExitCodeSaysHowTheSetupEnded) {
    const std::string good = Cabinet({Entry("a.txt", "new")});
    const std::string refused = Cabinet({Entry("other.txt", "new")});
    struct {
        const char* what;
        std::string cab;
        const char* setup;
        bool installed;  // a.txt is there before
        std::vector<MsgAnswer> answers;
        int code;
    } cases[] = {
        {"installed", good, "", false, {}, sk::kExitSuccess},
        {"a file skipped", refused, "", false, {MsgAnswer::Ignore}, sk::kExitCompletedWithErrors},
        {"aborted after a failure", refused, "", false, {MsgAnswer::Abort}, sk::kExitFailed},
        {"cancelled at the overwrite question",
         good,
         "",
         true,
         {MsgAnswer::Closed, MsgAnswer::Yes},
         sk::kExitCancelled},
        {"a requirement not met", good, "Admin=1\r\n", false, {}, sk::kExitRequirements},
        {"a prerequisite refused",
         good,
         "Java=1\r\nJavaVersion=9.0\r\n",
         false,
         {MsgAnswer::No},
         sk::kExitRequirements},
        {"no earlier installation to update",
         good,
         "UpgradeMode=0\r\n",
         false,
         {},
         sk::kExitEarlierInstallation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sysinfo_.memberOf = {};
        if (c.installed) Installed("a.txt", kOld);
        std::vector<std::string> cabs = {c.cab};
        WritePackage(SetupData(Script({{"a.txt", "Ask"}}, cabs,
                                      std::string(c.setup) + "SilentInstall=1\r\n")),
                     cabs);
        for (MsgAnswer a : c.answers) window_.QueueAnswer(a);
        EXPECT_EQ(Start(), c.code);
        EXPECT_FALSE(WorkFolderLeft());
    }

    // A [Files] line that does not split: the box has no caption of its own.
    TearDown();
    SetUp();
    WritePackage(SetupData("[Setup]\r\nUpgradeMode=1\r\nSilentInstall=1\r\nFilesCount=1\r\n[Files]"
                           "\r\n0=C:\\a.txt?abc?Overwrite?Yes\r\n"),
                 {good});
    EXPECT_EQ(Start(), sk::kExitDamagedPackage);
    ASSERT_EQ(Texts(), std::vector<std::string>{"The setup file is corrupted."});
    EXPECT_TRUE(window_.Messages()[0].noCaption);
}

TEST_F(Robust, TheWizardsExitCodeFollowsItsEnd) {
    const std::string good = Cabinet({Entry("a.txt", "new")});
    const std::string refused = Cabinet({Entry("other.txt", "new")});
    struct {
        const char* what;
        std::string cab;
        const char* dialogs;
        std::vector<MsgAnswer> answers;
        int code;
    } cases[] = {
        {"every page off, installed", good, "", {}, sk::kExitSuccess},
        {"every page off, a file skipped",
         refused,
         "",
         {MsgAnswer::Ignore},
         sk::kExitCompletedWithErrors},
        {"cancelled on the welcome page",
         good,
         "DialogWelcome=1\r\n",
         {MsgAnswer::Yes},
         sk::kExitCancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::vector<std::string> cabs = {c.cab};
        WritePackage(SetupData(Script({{"a.txt", "Overwrite"}}, cabs, c.dialogs)), cabs);
        for (MsgAnswer a : c.answers) window_.QueueAnswer(a);
        ASSERT_EQ(Start(), -1);
        form_->AtTop([this] { window_.Show(); });
        if (!window_.closed()) form_->AtTop([this] { window_.Click("BtnCancel"); });
        EXPECT_TRUE(window_.closed());
        EXPECT_EQ(form_->context().state.exitCode, c.code);
    }
}

TEST_F(Robust, AByteOrderMarkBeforeTheScriptOrALanguageFileIsNoPartOfIt) {
    const std::string bom = "\xEF\xBB\xBF";
    // Read by the setup as it comes, and by the builder.
    sk::IniFile ini = sk::IniFile::Parse(bom + "[Setup]\r\nAppName=T\r\n");
    EXPECT_EQ(ini.ReadText("Setup", "AppName"), "T");

    WriteHost(root_ + "/src/Englishqs.lng", bom + "[Messages]\r\n14=Cannot write %s\r\n" +
                                                ReadHost(SK_DATA_DIR "/Englishqs.lng"));
    BuildAndStart(
        bom +
            "[Setup]\r\nAppName=Bom\r\nAppVersion=2\r\nUninstall=1\r\nInstallationPath=C:\\App\r\n",
        {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"}});
    EXPECT_EQ(form_->context().state.productTitle, "Bom 2");
    // The builder's own lines go in front of the script: the mark must not
    // stay behind them in the packaged script.
    const std::string packaged =
        ReadHost(fs_->HostPath(form_->context().state.workDir + "\\qssetup.ini"));
    EXPECT_EQ(packaged.find(bom), std::string::npos);
    EXPECT_EQ(packaged.find("[Setup]"), 0u);
    EXPECT_EQ(sk::ReadSetupInteger(form_->context().state.setupIni, "FilesCount"), 1);
    EXPECT_EQ(form_->context().state.languageIni.ReadText("Messages", "14"), "Cannot write %s");
    form_->AtTop([this] { sk::RunInstallation(form_->context()); });
    EXPECT_EQ(App()["/a.txt"], "a");
}

TEST_F(Robust, AFontThatCannotBeAddedLeavesTheDesignFace) {
    class RefusingFonts : public sk::RecordingFonts {
    public:
        bool AddFont(const std::string&) override { return false; }
    } fonts;
    std::vector<CabEntry> data = SetupData("[Setup]\r\nAppName=T\r\nUpgradeMode=1\r\n");
    data.push_back(Entry("Broken Face.ttf", "no font at all"));
    WritePackage(data, {});
    form_ =
        std::make_unique<sk::TForm1>(sk::Platform{*fs_, *cab_, fonts, window_, registry_, system_,
                                                  *versions_, *ini_, *links_, sysinfo_, launcher_});
    ASSERT_EQ(Start(), -1);
    for (const char* c : {"Form1", "Label1", "Text1", "BtnNext"})
        EXPECT_EQ(window_.Font(c).face, "Tahoma") << c;
    EXPECT_TRUE(form_->context().state.fontFile.empty());  // nothing to remove at the finish
}

}  // namespace
