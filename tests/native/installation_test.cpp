// The installation run on the headless window and real files: the payload
// files with their exist modes and failures, the records, the progress
// formula, and the command-line switches.
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/installation.h"
#include "engine/payload_files.h"
#include "package_builder.h"
#include "platform/headless_window.h"
#include "platform/native/native_file_versions.h"
#include "platform/native/native_ini_files.h"
#include "platform/native/native_shell_links.h"
#include "platform/native/native_system_info.h"
#include "platform/native/native_queries.h"
#include "platform/native/native_system.h"
#include "setup/script_file.h"
#include "setup/work_folder.h"
#include "startup/command_line.h"
#include "startup/unpacking.h"
#include "wizard/form.h"
#include "sandbox.h"

namespace {

using sk_test::ReadHost;
using sk_test::WriteHost;

// The position is R(100 * i / n) plus R(c * R(100 / n) / (s + 1)), where R rounds halves to even.
// Halfway through a single file this gives 2048 * 100 / 4097 = 49.99, so 50; at its end 4096 * 100
// / 4097 = 99.98, so 100. The share of one file is rounded before it is multiplied, which is why
// the last case uses 33 and not 33.3.
TEST(Progress, FollowsTheFormulaWithEvenRounding) {
    struct {
        int32_t i, n;
        int64_t c, s;
        int want;
    } cases[] = {
        {0, 1, 0, 4096, 0},      {0, 1, 2048, 4096, 50},
        {0, 1, 4096, 4096, 100}, {1, 8, 0, 100, 12},  // 12.5 goes to the even 12
        {3, 8, 0, 100, 38},                           // 37.5 goes to the even 38
        {0, 8, 100, 100, 12},                         // 100 * R(12.5) / 101 = 11.88
        {2, 3, 1, 1, 83},  // R(66.67) + R(1 * R(33.3) / 2) = 67 + R(16.5) = 67 + 16
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sk::ProgressPosition(c.i, c.n, c.c, c.s), c.want)
            << c.i << "/" << c.n << " " << c.c << "/" << c.s;
    }
}

TEST(ShortenDisplayPath, CutsOnlyPathsOverSixtyCharacters) {
    // 3 characters for the drive, 51 for the folder and 6 for the file name make 60, the longest
    // path that is shown whole.
    std::string sixty = "C:\\" + std::string(51, 'a') + "\\b.txt";
    ASSERT_EQ(sixty.size(), 60u);
    EXPECT_EQ(sk::ShortenDisplayPath(sixty), sixty);
    std::string longer = "C:\\Program Files\\Some Company\\Some Product\\bin\\plugins\\codec.dll";
    EXPECT_EQ(longer.size(), 64u);
    // The last two folders, bin and plugins, give way to "..", although the path would fit in
    // sixty characters with bin kept. The next case drops y and the long folder in the same way.
    EXPECT_EQ(sk::ShortenDisplayPath(longer),
              "C:\\Program Files\\Some Company\\Some Product\\..\\codec.dll");
    std::string sixtyOne = "C:\\x\\y\\" + std::string(48, 'a') + "\\b.txt";
    ASSERT_EQ(sixtyOne.size(), 61u);
    EXPECT_EQ(sk::ShortenDisplayPath(sixtyOne), "C:\\x\\..\\b.txt");
}

// Positions count from 1, and 0 means not found. ParameterAfter must give "" for position 0: with
// "/Silent" alone it would otherwise return the first argument as if it followed a switch. Of two
// equal switches the first one wins.
TEST(FindSwitch, MatchesWholeParametersWithoutCase) {
    struct {
        std::vector<std::string> args;
        const char* sw;
        int pos;
        const char* after;
    } cases[] = {
        {{"/s"}, "/S", 1, ""},
        {{"/Silent"}, "/S", 0, ""},
        {{"/N", "/P", "D:\\App"}, "/P", 2, "D:\\App"},
        {{"/P"}, "/P", 1, ""},
        {{"/p", "C:\\One", "/P", "C:\\Two"}, "/P", 1, "C:\\One"},
        {{}, "/S", 0, ""},
    };
    for (const auto& c : cases) {
        sk::MemoryRegistry r;
        sk::FixedSystemQueries q;
        sk::RecordingFonts f;
        sk::HeadlessWindow w;
        sk::NativeFileSystem fs("/nonexistent", "C:\\T\\", "C:\\s.exe");
        auto cab = sk::MakeCabinetReader();
        sk::NativeFileVersions v(fs);
        sk::NativeIniFiles ini(fs);
        sk::NativeShellLinks links(fs);
        sk::SimulatedSystemInfo si(r);
        sk::RecordingLauncher launcher;
        sk::SetupContext ctx(sk::Platform{fs, *cab, f, w, r, q, v, ini, links, si, launcher});
        ctx.arguments = c.args;
        int pos = sk::FindSwitch(ctx, c.sw);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(sk::ParameterAfter(ctx, pos), c.after);
    }
}

// Fixture for whole runs. Build packs the files and starts the setup, the test then changes the
// state, the window or the disk, and Run carries out the installation. The order matters: whatever
// a test arranges between the two is seen by the run but not by start-up.
class Install : public sk_test::Sandbox {
protected:
    // A package from [Files] lines and their contents, started up to the run.
    void Build(const std::string& setup,
               const std::vector<std::pair<std::string, std::string>>& files) {
        // The setup text follows the [Setup] keys directly, so it may add further keys or open
        // sections of its own. In the file lines the second field is left empty here; the builder
        // fills in the size of the cabinet.
        BuildAndStart(
            "[Setup]\r\nAppName=T\r\nAppVersion=1\r\nUninstall=1\r\nInstallationPath=C:\\App\r\n" +
                setup,
            files);
    }
    // Runs the installation; the exit code when it ended the process, else -1.
    int Run() {
        try {
            form_->AtTop([this] { sk::RunInstallation(form_->context()); });
            return -1;
        } catch (const sk::ProcessExit& e) {
            return e.code;
        }
    }
    std::string Installed(const std::string& rel) { return ReadHost(root_ + "/c/App/" + rel); }
    bool Exists(const std::string& rel) {
        struct stat st;
        return stat((root_ + "/c/App/" + rel).c_str(), &st) == 0;
    }
    // Reads the copy in the installation folder, which is there only after a run that finished
    // with uninstall support.
    sk::IniFile Log() { return sk::IniFile::Parse(Installed("Uninstall.ini")); }
};

// Files on the sandbox, where a server's name alone is no folder and cannot
// be made, as on Windows; every folder asked for is recorded.
class NetworkFiles : public sk::NativeFileSystem {
public:
    using NativeFileSystem::NativeFileSystem;
    bool FolderExists(const std::string& path) override {
        return !ServerOnly(path) && NativeFileSystem::FolderExists(path);
    }
    bool CreateFolder(const std::string& path) override {
        // Recorded before the attempt, so a request for the bare server name would show up in the
        // list although it is refused.
        created.push_back(path);
        return !ServerOnly(path) && NativeFileSystem::CreateFolder(path);
    }
    std::vector<std::string> created;

private:
    // True for "\\server", where no backslash follows from index 2 on. "\\server\share" has one at
    // index 8 and counts as an ordinary folder.
    static bool ServerOnly(const std::string& path) {
        return path.compare(0, 2, "\\\\") == 0 && path.find('\\', 2) == std::string::npos;
    }
};

TEST_F(Install, CreatesNetworkFoldersFromTheShareDown) {
    std::system(("mkdir -p '" + root_ + "/unc/server/share'").c_str());
    // The base class's Build is named explicitly because the fixture's own Build hides it and
    // would also start the setup. This test creates the form itself, with its own file system in
    // it.
    Sandbox::Build(
        "[Setup]\r\nAppName=T\r\nUninstall=1\r\nInstallationPath=C:\\App\r\nUpgradeMode=1\r\n",
        {{"\\\\server\\share\\App\\sub\\a.txt??Overwrite?Yes", "alpha"},
         {"\\\\server\\share\\top.txt??Overwrite?Yes", "top"}});
    NetworkFiles net(root_, "C:\\Temp\\", "C:\\Setup\\setup.exe");
    form_ =
        std::make_unique<sk::TForm1>(sk::Platform{net, *cab_, fonts_, window_, registry_, system_,
                                                  *versions_, *ini_, *links_, sysinfo_, launcher_});
    form_->FormCreate();
    // Forgets the folders that start-up asked for, so the list below holds those of the run alone.
    net.created.clear();
    ASSERT_EQ(Run(), -1);
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_EQ(ReadHost(root_ + "/unc/server/share/App/sub/a.txt"), "alpha");
    EXPECT_EQ(ReadHost(root_ + "/unc/server/share/top.txt"), "top");
    // Neither the server nor the share is asked for, and the second file adds no request because
    // its folder is the share itself.
    EXPECT_EQ(net.created,
              (std::vector<std::string>{"\\\\server\\share\\App", "\\\\server\\share\\App\\sub"}));
    // C:\App was never made, so the log stays in the work folder.
    sk::IniFile log = sk::IniFile::Parse(
        ReadHost(fs_->HostPath(form_->context().state.workDir + "\\qsuninstall.ini")));
    EXPECT_EQ(log.Keys("Folders"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(log.ReadText("Folders", "0"), "\\\\server\\share\\App");
    EXPECT_EQ(log.ReadText("Folders", "1"), "\\\\server\\share\\App\\sub");
}

TEST_F(Install, InstallsEveryLineAndRecordsItInOrder) {
    // The 70000 bytes need more than one data block, as a cabinet block holds at most 32768 bytes
    // before compression. The last field says whether a file is recorded: c.txt has No, so it is
    // installed but missing from the log.
    Build("", {{"<InstallDir>\\a.txt??Overwrite?Yes", "alpha"},
               {"<InstallDir>\\sub\\deeper\\b.txt??Overwrite?yes", std::string(70000, 'b')},
               {"<InstallDir>\\sub\\c.txt??Overwrite?No", "gamma"}});
    // The folder box is cleaned up at the start of the run. Blanks and the final backslash must
    // go, or the recorded paths would not match the ones below.
    window_.SetText("Edit1", "  C:\\App\\ ");
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(window_.Text("Edit1"), "C:\\App");
    EXPECT_EQ(Installed("a.txt"), "alpha");
    EXPECT_EQ(Installed("sub/deeper/b.txt"), std::string(70000, 'b'));
    EXPECT_EQ(Installed("sub/c.txt"), "gamma");
    sk::IniFile log = Log();
    EXPECT_EQ(log.Keys("Folders"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(log.ReadText("Folders", "0"), "C:\\App");
    EXPECT_EQ(log.ReadText("Folders", "1"), "C:\\App\\sub");
    EXPECT_EQ(log.ReadText("Folders", "2"), "C:\\App\\sub\\deeper");
    EXPECT_EQ(log.ReadText("Files", "0"), "C:\\App\\a.txt");
    EXPECT_EQ(log.ReadText("Files", "1"), "C:\\App\\sub\\deeper\\b.txt");
    // The log lists itself after the payload files, so that removing the listed files also covers
    // the log.
    EXPECT_EQ(log.ReadText("Files", "2"), "C:\\App\\Uninstall.ini");
    EXPECT_FALSE(log.HasKey("Files", "3"));
    EXPECT_EQ(window_.Position("ProgressBar1"), 100);
    EXPECT_EQ(window_.Text("LTask"), "Finishing setup...");
    EXPECT_FALSE(form_->context().state.run.installErrors);
    EXPECT_TRUE(window_.Messages().empty());
}

// Extracts every payload from the work folder's copy by name, as
// cabinet.dll does with a cabinet over 1 MiB, noting the copy's size then.
class ReadsTheCopy : public sk::CabinetReader {
public:
    // Takes over the inner reader but only refers to the file system, which therefore has to
    // outlive this object.
    ReadsTheCopy(sk::FileSystem& fs, std::unique_ptr<sk::CabinetReader> inner)
        : fs_(fs), inner_(std::move(inner)) {}
    void ExtractAll(const std::string& cabinet, const std::string& folder) override {
        inner_->ExtractAll(cabinet, folder);
    }
    // The details passed by the caller are dropped and an empty CabinetSeen is handed on, so the
    // inner reader has nothing to go by but the cabinet's name.
    void ExtractSingle(const std::string& cabinet, const std::string& name,
                       const std::string& target, const sk::CabinetSeen&) override {
        std::string bytes;
        sizes.push_back(sk::ReadWholeFile(fs_, cabinet, &bytes) ? std::to_string(bytes.size())
                                                                : "unreadable");
        inner_->ExtractSingle(cabinet, name, target, sk::CabinetSeen{});
    }
    // Kept as text, so the sizes compare directly with the script's size fields and an unreadable
    // copy shows up as a word in the failure message.
    std::vector<std::string> sizes;

private:
    sk::FileSystem& fs_;
    std::unique_ptr<sk::CabinetReader> inner_;
};

TEST_F(Install, ExtractsEachLineFromItsOwnCabinetInTheWorkFolder) {
    // Noise, so that each cabinet is about as long as its file: a long one,
    // a short one after it, a longer one again.
    std::string noise(300000, '\0');
    uint32_t x = 1;
    // A linear congruential generator with a fixed seed, so the bytes are the same in every run.
    // Unsigned arithmetic wraps round by definition. The top byte is used because the low bits of
    // such a generator repeat after short periods.
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    // The spy takes over the sandbox's reader and then its place, before Build starts the setup.
    // The reference stays good after the move, because only the ownership passes to cab_.
    auto spy = std::make_unique<ReadsTheCopy>(*fs_, std::move(cab_));
    ReadsTheCopy& reader = *spy;
    cab_ = std::move(spy);
    Build("", {{"<InstallDir>\\a.bin??Overwrite?Yes", noise},
               {"<InstallDir>\\b.txt??Overwrite?Yes", "short"},
               {"<InstallDir>\\c.bin??Overwrite?Yes", noise.substr(1000, 150000)}});
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(Installed("a.bin"), noise);
    EXPECT_EQ(Installed("b.txt"), "short");
    EXPECT_EQ(Installed("c.bin"), noise.substr(1000, 150000));
    std::vector<std::string> cabinetSizes;
    // The second field of a built line is the size of its cabinet. The copy must have exactly that
    // size each time: after the long first cabinet, the short one may not keep a tail of the old
    // bytes.
    for (const char* line : {"0", "1", "2"})
        cabinetSizes.push_back(
            sk::SplitFields(form_->context().state.setupIni.ReadText("Files", line), "?")[1]);
    EXPECT_EQ(reader.sizes, cabinetSizes);
    // The task has let go of the copy: the work folder can go.
    sk::RemoveWorkFolder(form_->context());
    EXPECT_FALSE(fs_->FolderExists(form_->context().state.workDir));
}

// A mode that is none of the known words acts like Overwrite. Of the fixed modes only Skip leaves
// an existing file alone, and Ask leaves it to the answer.
TEST_F(Install, FollowsTheExistModesAndTheOverwriteQuestion) {
    struct {
        const char* mode;
        std::vector<sk::MsgAnswer> answers;
        bool replaced;
    } cases[] = {
        {"Overwrite", {}, true},
        {"Skip", {}, false},
        {"Something else", {}, true},
        {"Ask", {sk::MsgAnswer::Yes}, true},
        {"Ask", {sk::MsgAnswer::No}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode));
        TearDown();
        SetUp();
        Build("", {{std::string("<InstallDir>\\a.txt??") + c.mode + "?Yes", "new"},
                   {"<InstallDir>\\b.txt??Overwrite?Yes", "b"}});
        // The old file is put there between start-up and run, so the run meets it as a file that
        // was there before.
        std::system(
            ("mkdir -p '" + root_ + "/c/App' && printf old > '" + root_ + "/c/App/a.txt'").c_str());
        for (sk::MsgAnswer a : c.answers) window_.QueueAnswer(a);
        ASSERT_EQ(Run(), -1);
        EXPECT_EQ(Installed("a.txt"), c.replaced ? "new" : "old");
        EXPECT_EQ(Installed("b.txt"), "b");  // the next cabinet is read from the right place
        // A skipped file gets no record and uses up no number, so b.txt becomes entry 0 when a.txt
        // was kept.
        EXPECT_EQ(Log().ReadText("Files", "0"), c.replaced ? "C:\\App\\a.txt" : "C:\\App\\b.txt");
        if (!c.answers.empty()) {
            ASSERT_EQ(window_.Messages().size(), 1u);
            EXPECT_EQ(
                window_.Messages()[0].text,
                "File \"C:\\App\\a.txt\" already exists.\r\n\r\nWould you like to overwrite it?");
            EXPECT_EQ(window_.Messages()[0].buttons, sk::MsgButtons::YesNoNoAllYesAll);
            EXPECT_EQ(window_.Messages()[0].icon, sk::MsgIcon::Warning);
        }
    }
}

// A folder the run made and left for another still holds what the run put
// there when a later line comes back to it.
TEST_F(Install, ALineBackInAFolderLeftSeesTheFilesPutThere) {
    // The third and fifth lines must find the files that this same run wrote earlier and leave
    // them alone. The fourth also says Skip, but c.txt is not there yet, so it is written: the
    // mode counts only for a file that exists.
    Build("", {{"<InstallDir>\\one\\a.txt??Overwrite?No", "first"},
               {"<InstallDir>\\two\\b.txt??Overwrite?No", "b"},
               {"<InstallDir>\\one\\a.txt??Skip?No", "second"},
               {"<InstallDir>\\one\\c.txt??Skip?No", "c"},
               {"<InstallDir>\\two\\b.txt??Skip?No", "b again"}});
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(Installed("one/a.txt"), "first");
    EXPECT_EQ(Installed("one/c.txt"), "c");
    EXPECT_EQ(Installed("two/b.txt"), "b");
}

TEST_F(Install, RemembersYesToAllAndNoToAll) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"<InstallDir>\\a.txt??Ask?Yes", "A"},
        {"<InstallDir>\\b.txt??Overwrite?Yes", "B"},
        {"<InstallDir>\\c.txt??Skip?Yes", "C"},
        {"<InstallDir>\\d.txt??Ask?Yes", "D"}};
    for (sk::MsgAnswer all : {sk::MsgAnswer::YesToAll, sk::MsgAnswer::NoToAll}) {
        TearDown();
        SetUp();
        Build("", files);
        std::system(("mkdir -p '" + root_ + "/c/App' && cd '" + root_ +
                     "/c/App' && for f in a b c d; do printf old > $f.txt; done")
                        .c_str());
        // One answer is queued for two Ask lines. The question for a.txt uses it up, and d.txt has
        // to be settled by the remembered choice.
        window_.QueueAnswer(all);
        ASSERT_EQ(Run(), -1);
        EXPECT_EQ(window_.Messages().size(), 1u);  // asked once only
        bool yes = all == sk::MsgAnswer::YesToAll;
        EXPECT_EQ(Installed("a.txt"), yes ? "A" : "old");
        EXPECT_EQ(Installed("b.txt"), yes ? "B" : "old");  // No to All keeps even Overwrite lines
        EXPECT_EQ(Installed("c.txt"), "old");              // Skip stays skipped after Yes to All
        EXPECT_EQ(Installed("d.txt"), yes ? "D" : "old");
    }
}

// Closing the question is no answer to it, so a second box asks about leaving. Yes ends the
// process before b.txt and before the log is put in place. No goes on with the next line and
// treats a.txt as not to be overwritten.
TEST_F(Install, ClosedQuestionAsksWhetherToLeave) {
    for (bool leave : {true, false}) {
        TearDown();
        SetUp();
        Build("", {{"<InstallDir>\\a.txt??Ask?Yes", "new"},
                   {"<InstallDir>\\b.txt??Overwrite?Yes", "b"}});
        std::system(
            ("mkdir -p '" + root_ + "/c/App' && printf old > '" + root_ + "/c/App/a.txt'").c_str());
        window_.QueueAnswer(sk::MsgAnswer::Closed);
        window_.QueueAnswer(leave ? sk::MsgAnswer::Yes : sk::MsgAnswer::No);
        EXPECT_EQ(Run(), leave ? sk::kExitCancelled : -1);
        ASSERT_EQ(window_.Messages().size(), 2u);
        EXPECT_EQ(window_.Messages()[1].text, "Are you sure you want to abort the installation?");
        EXPECT_EQ(Installed("a.txt"), "old");
        EXPECT_EQ(Exists("b.txt"), !leave);
        EXPECT_EQ(Exists("Uninstall.ini"), !leave);
    }
}

// The first three lines have too few fields, a size that is no number and an empty last field;
// each ends the run as a damaged package. The fourth is well formed but names a drive that does
// not exist, which gives the other exit code. Its message names "Q:" and not the full folder,
// because folders are made from the top down.
TEST_F(Install, EndsOnADamagedLineOrAFolderItCannotMake) {
    struct {
        const char* line;
        const char* message;
        int code;
    } cases[] = {
        {"<InstallDir>\\a.txt?12?Overwrite", "The setup file is corrupted.",
         sk::kExitDamagedPackage},
        {"<InstallDir>\\a.txt?abc?Overwrite?Yes", "The setup file is corrupted.",
         sk::kExitDamagedPackage},
        {"<InstallDir>\\a.txt?12?Overwrite?", "The setup file is corrupted.",
         sk::kExitDamagedPackage},
        {"Q:\\nodrive\\a.txt?0?Overwrite?Yes",
         "Error creating directory:\r\nQ:\r\n\r\nAccess is denied.\r\n\r\nInstallation cannot "
         "continue. Log on "
         "as administrator or contact your system administrator.",
         sk::kExitFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        // The package is built from a good line so that start-up succeeds. The damage is put into
        // the parsed script afterwards, where the run comes upon it.
        Build("", {{"<InstallDir>\\x.txt??Overwrite?Yes", "x"}});
        // Replace the built line by the damaged one.
        form_->context().state.setupIni = sk::IniFile::Parse(
            "[Setup]\r\nFilesCount=1\r\nUninstall=1\r\n[Files]\r\n0=" + std::string(c.line) +
            "\r\n");
        ASSERT_EQ(Run(), c.code);
        ASSERT_EQ(window_.Messages().size(), 1u);
        EXPECT_EQ(window_.Messages()[0].text, c.message);
        EXPECT_FALSE(fs_->FolderExists(form_->context().state.workDir));
        EXPECT_FALSE(Exists("Uninstall.ini"));
    }
}

// The placeholders are matched without case, under keys that need not be numbers, and also in the
// second field of a line. In the third case only the Quick Launch box is expected, although the
// first line names the desktop. A box that is shown is also ticked.
TEST_F(Install, PreparesTheShortcutAndFileTypeChoices) {
    struct {
        const char* sections;
        bool desktop, quickLaunch, fileType;
        const char* fileTypeCaption;
    } cases[] = {
        {"[Shortcuts]\r\n0=<ProgramGroup>\\A*?x\r\n", false, false, false, ""},
        {"[Shortcuts]\r\nz=<CommonDesktop>\\A*?x\r\n", true, false, false, ""},
        {"[Shortcuts]\r\n0=<desktop>\\A*?x\r\n1=<QuickLaunch>\\B*?x\r\n", false, true, false, ""},
        {"[Shortcuts]\r\n0=C:\\x*?<Desktop>\\t.exe\r\n[Extensions]\r\n0=dat*?Data file\r\n", true,
         false, true, "Associate program with file type: .dat"},
        // Without "*?" the line names no extension.
        {"[Extensions]\r\n0=dat\r\n", false, false, true, "Associate program with file type: ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sections);
        TearDown();
        SetUp();
        Build(c.sections, {});
        EXPECT_EQ(window_.Visible("CheckBox3"), c.desktop);
        EXPECT_EQ(window_.Checked("CheckBox3"), c.desktop);
        EXPECT_EQ(window_.Visible("CheckBox4"), c.quickLaunch);
        EXPECT_EQ(window_.Checked("CheckBox4"), c.quickLaunch);
        EXPECT_EQ(window_.Visible("CheckBox5"), c.fileType);
        EXPECT_EQ(window_.Checked("CheckBox5"), c.fileType);
        if (c.fileType) {
            EXPECT_EQ(window_.Text("CheckBox5"), c.fileTypeCaption);
        }
    }
}

// The message text comes from the language file and must not be used as a format: "%d" and "%s"
// stay as they are. Only "<#>" is turned into a line break, and the folder follows on a line of
// its own.
TEST_F(Install, ShowsAFaultyLanguageTextAsItStands) {
    Build("", {{"Q:\\nodrive\\a.txt??Overwrite?Yes", "a"}});
    form_->context().state.languageIni =
        sk::IniFile::Parse("[Messages]\r\n13=Cannot make %d<#>folder %s\r\n");
    ASSERT_EQ(Run(), sk::kExitFailed);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text, "Cannot make %d\r\nfolder %s\r\nQ:");
}

TEST_F(Install, OffersAbortRetryIgnoreWhenAFileCannotBeWritten) {
    Build("", {{"<InstallDir>\\locked\\a.txt??Overwrite?Yes", "a"},
               {"<InstallDir>\\b.txt??Overwrite?Yes", "b"}});
    // A folder in the way of the file: extraction cannot replace it.
    std::system(("mkdir -p '" + root_ + "/c/App/locked/a.txt'").c_str());
    // Retry meets the same obstacle and brings up the same box again, hence two messages. Ignore
    // then gives up this one file and the run continues.
    window_.QueueAnswer(sk::MsgAnswer::Retry);
    window_.QueueAnswer(sk::MsgAnswer::Ignore);
    ASSERT_EQ(Run(), -1);
    ASSERT_EQ(window_.Messages().size(), 2u);
    const sk::MessageBoxRequest& m = window_.Messages()[0];
    EXPECT_EQ(m.text, "Error creating file:\r\nC:\\App\\locked\\a.txt\r\n\r\nAccess is denied.");
    EXPECT_EQ(m.buttons, sk::MsgButtons::AbortRetryIgnore);
    EXPECT_EQ(m.defaultButton, 1);
    EXPECT_EQ(m.caption, "Setup");
    EXPECT_EQ(m.icon, sk::MsgIcon::Error);
    EXPECT_TRUE(form_->context().state.run.installErrors);
    EXPECT_EQ(Installed("b.txt"), "b");
    // The file that failed is not in the log, so b.txt takes number 0.
    EXPECT_EQ(Log().ReadText("Files", "0"), "C:\\App\\b.txt");
}

TEST_F(Install, CancelDuringTheCopyEndsTheSetup) {
    Build("", {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"},
               {"<InstallDir>\\big.bin??Overwrite?Yes", std::string(200000, 'z')}});
    int blocks = 0;
    // Set after Build, so the calls made during start-up do not count. The fifth call has to fall
    // while big.bin is being copied: a change in how often the run processes messages may mean
    // another number here.
    window_.onProcessMessages = [&] {
        if (++blocks == 5) form_->context().state.run.cancelRequested = true;
    };
    EXPECT_EQ(Run(), sk::kExitCancelled);
    EXPECT_EQ(Installed("a.txt"), "a");  // what was installed stays
    // The file being copied when the cancel comes must not be left behind half written.
    EXPECT_FALSE(Exists("big.bin"));
    EXPECT_FALSE(Exists("Uninstall.ini"));
    EXPECT_FALSE(fs_->FolderExists(form_->context().state.workDir));
}

// A number without a line must not advance the place in the package from which the next cabinet is
// read. If it did, b.txt would be looked for beyond its own cabinet.
TEST_F(Install, SkipsAMissingLineWithoutMovingOn) {
    Build("", {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"},
               {"<InstallDir>\\b.txt??Overwrite?Yes", "b"}});
    // Line 1 is gone but FilesCount says 3: line 2 is line 1's cabinet.
    form_->context().state.setupIni =
        sk::IniFile::Parse("[Setup]\r\nFilesCount=3\r\nUninstall=1\r\n[Files]\r\n0=" +
                           form_->context().state.setupIni.ReadText("Files", "0") + "\r\n2=" +
                           form_->context().state.setupIni.ReadText("Files", "1") + "\r\n");
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(Installed("a.txt"), "a");
    EXPECT_EQ(Installed("b.txt"), "b");
}

// The run reads the [Files] lines from the script in the work folder, in
// blocks: long lines across them, read in any order, as the script says.
TEST_F(Install, ReadsTheFileLinesFromTheScriptInTheWorkFolder) {
    std::string text = "[Setup]\r\nFilesCount=3000\r\n[Files]\r\n";
    for (int i = 0; i < 3000; ++i)
        text += std::to_string(i) + "=" +
                std::string(i == 1500 ? 70000 : 5 + i % 37, static_cast<char>('a' + i % 26)) +
                (i % 500 == 7 ? "\n" : "\r\n");
    text += "[Other]\r\nk=v";
    WriteHost(root_ + "/c/Temp/s.ini", text);
    sk::IniFile script;
    ASSERT_TRUE(sk::ReadSetupScript(*fs_, system_, "C:\\Temp\\s.ini", &script));
    // Shows that the script really kept its source. Without that the reads below would not go
    // through the file at all.
    ASSERT_NE(script.KeptSource(), nullptr);
    const sk::IniFile whole = sk::IniFile::Parse(text);
    // Jumps forwards and back, repeats some lines and asks for 3000, which is one past the last
    // and must give the default "-".
    for (int i : {0, 1, 2, 1499, 1500, 1501, 2999, 1500, 3, 0, 2999, 3000})
        EXPECT_EQ(script.ReadText("Files", std::to_string(i), "-"),
                  whole.ReadText("Files", std::to_string(i), "-"))
            << i;
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(script.ReadText("Files", std::to_string(i)),
                  whole.ReadText("Files", std::to_string(i)))
            << i;
    EXPECT_EQ(script.ReadText("Other", "k"), "v");
    EXPECT_FALSE(sk::ReadSetupScript(*fs_, system_, "C:\\Temp\\none.ini", &script));
}

// Without the UTF-8 mark the script is in the ANSI code page, its [Files]
// lines too, read back from the file after start-up; with it, UTF-8.
TEST_F(Install, ReadsTheScriptInTheCodePageOrAsUtf8ByItsMark) {
    // The literal is split before "e.txt" because a hex escape takes in every hex digit that
    // follows: "\x9Fe" would be read as one oversized character.
    const std::string utf8 =
        "\xEF\xBB\xBF[Setup]\r\nAppName=Caf\xC3\xA9\r\n[Files]\r\n"
        "0=Gr\xC3\xBC\xC3\x9F"
        "e.txt\r\n1=\xD1\x84.txt\r\n";
    const std::string ansi =
        "[Setup]\r\nAppName=Caf\xE9\r\n[Files]\r\n0=Gr\xFC\xDF"
        "e.txt\r\n";
    WriteHost(root_ + "/c/Temp/u.ini", utf8);
    WriteHost(root_ + "/c/Temp/a.ini", ansi);
    sk::IniFile u, a;
    ASSERT_TRUE(sk::ReadSetupScript(*fs_, system_, "C:\\Temp\\u.ini", &u));
    ASSERT_TRUE(sk::ReadSetupScript(*fs_, system_, "C:\\Temp\\a.ini", &a));
    ASSERT_NE(a.KeptSource(), nullptr);
    // Both scripts must give the same UTF-8 texts, in the section read at start-up as well as in
    // the [Files] lines. Entry 1 is checked for the marked script alone, since the other one has
    // no such line.
    for (const sk::IniFile* s : {&u, &a}) {
        EXPECT_EQ(s->ReadText("Setup", "AppName"), "Caf\xC3\xA9");
        EXPECT_EQ(s->ReadText("Files", "0"),
                  "Gr\xC3\xBC\xC3\x9F"
                  "e.txt");
    }
    EXPECT_EQ(u.ReadText("Files", "1"), "\xD1\x84.txt");
}

// The script's file is open only while the file task reads its lines: a
// crash on a wizard page or after the files removes the work folder's
// files by name, which Windows refuses for an open one.
TEST_F(Install, KeepsTheScriptClosedOutsideTheFileTask) {
    Build("", {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"},
               {"<InstallDir>\\b.txt??Overwrite?Yes", "b"}});
    // Checked before and after the run, as the file may be open in between. A count above 0 here
    // would mean that start-up kept it open.
    EXPECT_EQ(fs_->OpenCount(), 0u);
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(Installed("b.txt"), "b");
    EXPECT_EQ(fs_->OpenCount(), 0u);
}

// A script in the work folder that cannot be read any more when the run
// comes to its lines is a damaged package, not a run without files.
TEST_F(Install, EndsAsDamagedWhenTheScriptCannotBeReadAtTheRun) {
    Build("", {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"},
               {"<InstallDir>\\b.txt??Overwrite?Yes", "b"}});
    sk::SetupState& s = form_->context().state;
    // The builder's script keeps its lines in the file.
    ASSERT_NE(s.setupIni.KeptSource(), nullptr);
    // The script lets go of its file before the file is deleted, so the run has nothing left to
    // read the lines from. The removal is asserted, or the test could go on with the file still in
    // place.
    s.setupIni.KeptSource()->Release();
    ASSERT_EQ(std::remove(fs_->HostPath(s.workDir + "\\qssetup.ini").c_str()), 0);
    ASSERT_EQ(Run(), sk::kExitDamagedPackage);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text, "The setup file is corrupted.");
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_FALSE(fs_->FolderExists(s.workDir));
}

// Read as octal, "010" would be 8, while "08" and "0009" would not be numbers at all. The prefix
// 0x still means hexadecimal, so "0x010" is 16.
TEST_F(Install, ReadsEveryIntegerWithALeadingZeroAsDecimal) {
    // The count of files, each file's cabinet size, a shortcut's icon index
    // and a REG_DWORD datum share one reader: a leading zero is no octal.
    struct {
        const char* text;
        int32_t value;
    } cases[] = {{"010", 10}, {"0009", 9}, {"08", 8}, {"0x010", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < c.value; ++i)
            files.push_back({"<InstallDir>\\f" + std::to_string(i) + ".txt??Overwrite?Yes",
                             std::string(100 + 37 * i, 'a' + i)});
        Build("", files);
        // The packaged script again, every number spelt with leading zeros.
        const sk::IniFile& built = form_->context().state.setupIni;
        std::string script =
            "[Setup]\r\nFilesCount=" + std::string(c.text) + "\r\nUninstall=1\r\n[Files]\r\n";
        for (int i = 0; i < c.value; ++i) {
            std::string line = built.ReadText("Files", std::to_string(i));
            // Puts two zeros in front of the size, which starts after the first question mark: a
            // field "123" becomes "00123", with the value unchanged.
            script += std::to_string(i) + "=" + line.insert(line.find('?') + 1, "00") + "\r\n";
        }
        script +=
            "[Shortcuts]\r\n0=<InstallDir>\\f.lnk*?<InstallDir>\\f0.txt*?*?*?*?<InstallDir>\\f0."
            "txt*?" +
            std::string(c.text) + "*?Normal\r\n";
        script += "[Registry]\r\n0=HKEY_CURRENT_USER\\Software\\T*?Count*?REG_DWORD*?" +
                  std::string(c.text) + "*?Yes*?No\r\n";
        // Done last, because the reference named built points to this very object and its lines
        // were needed to write the new script.
        form_->context().state.setupIni = sk::IniFile::Parse(script);
        ASSERT_EQ(Run(), -1);
        EXPECT_TRUE(window_.Messages().empty());
        for (int i = 0; i < c.value; ++i)
            EXPECT_EQ(Installed("f" + std::to_string(i) + ".txt"), files[i].second) << i;
        // The check above notices a count read too low, this one a count read too high.
        EXPECT_FALSE(Exists("f" + std::to_string(c.value) + ".txt"));
        ASSERT_EQ(links_->saved.size(), 1u);
        EXPECT_EQ(links_->saved[0].iconIndex, c.value);
        const auto* count = registry_.Find(sk::RegRoot::CurrentUser, "Software\\T", "Count", false);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->data, sk::DwordBytes(static_cast<uint32_t>(c.value)));
    }
}

TEST_F(Install, InstallsEveryLineWhateverGapsTheNumberingHas) {
    // Lines 0, 1, 3 and 6, not all in order: the builder counts up to the
    // highest number and the setup passes over the numbers nobody used.
    const char* names[] = {"a.txt", "b.txt", "d.txt", "g.txt"};
    for (const char* n : names) WriteHost(root_ + "/src/" + n, std::string("contents of ") + n);
    // The [Sources] lines pair with the [Files] lines by number, so each payload is found under
    // the same number as its target. The setup is started by hand below, since only the package is
    // made here.
    BuildScript(
        "[Setup]\r\nAppName=T\r\nUninstall=1\r\nInstallationPath=C:\\App\r\nUpgradeMode="
        "1\r\n[Files]\r\n"
        "0=<InstallDir>\\a.txt??Overwrite?Yes\r\n3=<InstallDir>\\d.txt??Overwrite?Yes\r\n"
        "1=<InstallDir>\\b.txt??Overwrite?Yes\r\n6=<InstallDir>\\g.txt??Overwrite?Yes\r\n"
        "[Sources]\r\n0=a.txt\r\n1=b.txt\r\n3=d.txt\r\n6=g.txt\r\n");
    form_->FormCreate();
    ASSERT_EQ(Run(), -1);
    EXPECT_TRUE(window_.Messages().empty());
    for (const char* n : names) EXPECT_EQ(Installed(n), std::string("contents of ") + n) << n;
    sk::IniFile log = Log();
    // Four files and the log itself make five records, numbered without the gaps of the script.
    // They follow the line numbers and not the order in the text: d.txt, listed second but
    // numbered 3, comes after b.txt.
    EXPECT_EQ(log.Keys("Files"), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(log.ReadText("Files", "2"), "C:\\App\\d.txt");
    EXPECT_EQ(log.ReadText("Files", "3"), "C:\\App\\g.txt");
}

TEST_F(Install, RecordsNothingWithoutUninstallAndLeavesNoLog) {
    Build("", {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"}});
    // Switched off after start-up, although the package asks for uninstall support. The log in the
    // work folder then has its [General] section but no records, and no copy goes to the
    // installation folder.
    form_->context().state.uninstallEnabled = false;
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(Installed("a.txt"), "a");
    EXPECT_FALSE(Exists("Uninstall.ini"));
    sk::IniFile work = sk::IniFile::Parse(
        ReadHost(fs_->HostPath(form_->context().state.workDir + "\\qsuninstall.ini")));
    EXPECT_TRUE(work.HasSection("General"));
    EXPECT_FALSE(work.HasSection("Files"));
    EXPECT_FALSE(work.HasSection("Folders"));
}

}  // namespace
