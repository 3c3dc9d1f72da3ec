// Runs nobody watches, on the sandbox: under /Q every box gets its
// documented answer without being shown and the run ends with the code
// that fits; /LOG writes each step as it goes; /? lists the switches.
#include <functional>

#include "platform/native/native_queries.h"
#include "sandbox.h"
#include "setup/exits.h"
#include "setup/run_log.h"
#include "startup/command_line.h"

namespace {

using sk::RegRoot;
using sk_test::ReadHost;
using sk_test::WriteHost;

// Ends in the same name as the AppName that Start writes, so an entry here is found as an earlier
// installation of this setup.
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";

// Builds a small package in the sandbox, runs its start-up with given arguments and hands back the
// exit code. The using lines and Put are public because the cases' lambdas work through an
// Unattended reference, and a test class derived from it may not reach protected members that way.
class Unattended : public sk_test::Sandbox {
public:
    // For the cases' set-up steps.
    using Sandbox::registry_;
    using Sandbox::root_;
    using Sandbox::sysinfo_;

protected:
    // Builds the package and runs it as the entry does: start-up (a silent
    // run ends in it) and the log's last line. The exit code, -1 when the
    // window would be shown.
    int Start(const std::string& setup, std::vector<std::string> args,
              const std::vector<std::pair<std::string, std::string>>& files = {
                  {"<InstallDir>\\a.txt??Overwrite?Yes", "new a"}}) {
        // The case's own text is appended while the [Setup] section is still open, so it can be
        // any run of key lines, each ended by a line break.
        Build("[Setup]\r\nAppName=Tool\r\nAppVersion=2.0\r\nInstallationPath=C:\\App\r\n" + setup,
              files);
        // Has to come before FormCreate, which acts on the arguments.
        form_->context().arguments = std::move(args);
        int code = -1;
        try {
            form_->FormCreate();
        } catch (const sk::ProcessExit& e) {
            // A silent run leaves FormCreate by throwing ProcessExit. If nothing is thrown, code
            // stays -1.
            code = e.code;
        }
        return sk::LogExit(form_->context(), code);
    }
    // Drive C: is the folder c under root_, so this is the file that the /LOG switch in kQuiet
    // names.
    std::string Log() { return ReadHost(root_ + "/c/setup.log"); }

public:
    // A file on drive C:, its folders made.
    void Put(const std::string& rel, const std::string& bytes) {
        // The folder is made first, as the file is written straight to the host and not through
        // the simulated drive. The inner quotes keep a path with spaces in one piece.
        std::system(("mkdir -p \"$(dirname '" + root_ + "/c/" + rel + "')\"").c_str());
        WriteHost(root_ + "/c/" + rel, bytes);
    }
};

const std::vector<std::string> kQuiet = {"/S", "/Q", "/LOG=C:\\setup.log"};

// Takes the list by value, so kQuiet itself stays as it is. A switch with a separate value needs
// two nested calls, as for /P and its folder.
std::vector<std::string> With(std::vector<std::string> args, const std::string& more) {
    args.push_back(more);
    return args;
}

TEST_F(Unattended, EachBoxGetsItsDocumentedAnswerAndTheRunItsExitCode) {
    struct Case {
        // More than a label: the loop below looks for "held" and "Ask" in it to prepare the
        // existing file and choose the file line. Rewording a case can therefore change what it
        // tests.
        const char* what;
        std::string setup;
        std::vector<std::string> args;
        // Runs in the fresh sandbox before the package is built; nullptr means there is nothing to
        // prepare.
        std::function<void(Unattended&)> before;
        int code;
        // Pieces that must occur somewhere in the log, in no fixed order. A box is logged on one
        // line, with " | " for its line breaks and its answer after the arrow.
        std::vector<std::string> logged;
    } cases[] = {
        {"an earlier installation is kept",
         "DisableUpdate=0\r\n",
         kQuiet,
         [](Unattended& t) {
             t.registry_.SetText(RegRoot::LocalMachine, kUninstallKey, "UninstallString",
                                 "C:\\Old\\Uninstall.exe", false);
             t.Put("Old/Uninstall.exe", "MZ");
         },
         sk::kExitEarlierInstallation,
         {"Earlier installation: C:\\Old\\Uninstall.exe",
          "Tool is already installed on your computer. | This application must be uninstalled "
          "before installation. | Would you like to continue? -> No (not shown: /Q)",
          "Exit code 5: "}},
        {"no earlier installation to update",
         "",
         kQuiet,
         nullptr,
         sk::kExitEarlierInstallation,
         {"Earlier installation: none",
          "Tool is not found on your computer. | Update cannot "
          "continue. -> OK (not shown: /Q)"}},
        {"a requirement not met",
         "UpgradeMode=1\r\nAdmin=1\r\n",
         kQuiet,
         [](Unattended& t) { t.sysinfo_.memberOf = {}; },
         sk::kExitRequirements,
         {"Requirement administrator rights: not met",
          "This installation requires Administrator Privileges. | Installation cannot "
          "continue. -> OK (not shown: /Q)",
          "Exit code 4: a requirement not met"}},
        {"a prerequisite missing",
         "UpgradeMode=1\r\ndotNET=1\r\ndotNETVersion=8\r\nLinkDN=C:\\n.exe\r\n",
         kQuiet,
         [](Unattended& t) { t.Put("n.exe", "MZ"); },
         sk::kExitRequirements,
         {": not met", "Would you like to install it now? -> No (not shown: /Q)"}},
        {"a program to close",
         "UpgradeMode=1\r\nCloseApp=1\r\nCloseAppFile=tool.exe\r\n",
         kQuiet,
         [](Unattended& t) {
             // The same name as CloseAppFile, so the check finds the program running.
             t.sysinfo_.processes = {{42, "tool.exe"}};
         },
         sk::kExitRequirements,
         {"Requirement tool.exe not running: not met", "-> Cancel (not shown: /Q)"}},
        {"a file held open: Abort",
         "UpgradeMode=1\r\n",
         kQuiet,
         nullptr,
         sk::kExitFailed,
         {"File failed: C:\\App\\a.txt",
          "Error creating file: | C:\\App\\a.txt | Access is "
          "denied. -> Abort (not shown: /Q)"}},
        {"a file held open: Ignore by QuietIgnore",
         "UpgradeMode=1\r\nQuietIgnore=1\r\n",
         kQuiet,
         nullptr,
         sk::kExitCompletedWithErrors,
         {"-> Ignore (not shown: /Q)", "File skipped: C:\\App\\a.txt",
          "Exit code 3: installed, items skipped"}},
        {"Ask keeps the file",
         "UpgradeMode=1\r\n",
         kQuiet,
         nullptr,
         sk::kExitSuccess,
         {"-> No (not shown: /Q)", "File kept (it exists, not overwritten): C:\\App\\a.txt"}},
        {"a missing drive",
         "UpgradeMode=1\r\n",
         With(With(kQuiet, "/P"), "Q:\\App"),
         nullptr,
         sk::kExitFailed,
         {"Folder failed: Q:",
          "Drive Q: does not exist on this computer. | Installation "
          "cannot continue. Choose a folder on a drive that exists. -> OK"}},
        {"a path that is not valid",
         "UpgradeMode=1\r\n",
         With(With(kQuiet, "/P"), "C:\\a<b"),
         nullptr,
         sk::kExitFailed,
         {"The folder path is not valid: | C:\\a<b | Installation"}},
        {"a restart needed",
         "UpgradeMode=1\r\nRestartComputer=1\r\n",
         kQuiet,
         nullptr,
         sk::kExitRestartNeeded,
         {"File written: C:\\App\\a.txt", "Windows must restart to complete the installation",
          "Exit code 3010: "}},
        {"a restart asked for",
         "UpgradeMode=1\r\nRestartComputer=1\r\n",
         With(kQuiet, "/RESTART"),
         nullptr,
         sk::kExitRestartStarted,
         {"Restarting Windows (/RESTART)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework sets up the fixture once per test, not per row. Doing it by hand gives
        // each row its own drive, registry, message list and log; the first call undoes the set-up
        // made before the test body.
        TearDown();
        SetUp();
        if (c.before) c.before(*this);
        // Declared outside the branch so that the file stays open until Start has returned. Closed
        // earlier, it would no longer stop the overwrite.
        std::unique_ptr<sk::InputFile> held;
        const std::string what = c.what;
        if (what.find("held") != std::string::npos || what.find("Ask") != std::string::npos) {
            // Both kinds of case need the file to exist already: one to fail on overwriting it,
            // the other to be asked about it.
            Put("App/a.txt", "old a");
            // An open reader is enough to make writing the file fail, which leads to the Abort and
            // Ignore answers.
            if (what.find("held") != std::string::npos) held = fs_->OpenRead("C:\\App\\a.txt");
        }
        // The two lists differ in one field, Ask or Overwrite, which decides whether an existing
        // file brings up a question.
        const auto files =
            what.find("Ask") != std::string::npos
                ? std::vector<std::pair<std::string, std::string>>{{"<InstallDir>\\a.txt??Ask?Yes",
                                                                    "new a"}}
                : std::vector<std::pair<std::string, std::string>>{
                      {"<InstallDir>\\a.txt??Overwrite?Yes", "new a"}};
        EXPECT_EQ(Start(c.setup, c.args, files), c.code);
        // The text after << is evaluated only when the check fails, so the first message is not
        // touched while the list is empty.
        EXPECT_TRUE(window_.Messages().empty()) << window_.Messages()[0].text;
        EXPECT_TRUE(launcher_.calls.empty());
        const std::string log = Log();
        for (const std::string& l : c.logged)
            EXPECT_NE(log.find(l), std::string::npos) << l << "\n" << log;
        // The first and the last place found are the same, so the log has no second exit line.
        EXPECT_EQ(log.find("Exit code"), log.rfind("Exit code")) << log;
        // Windows is restarted in just the case that passes /RESTART. The case that merely needs a
        // restart reports it through its exit code.
        EXPECT_EQ(sysinfo_.restartCalls.empty(), c.code != sk::kExitRestartStarted);
    }
}

TEST_F(Unattended, RemovesAnEarlierInstallationOnlyWhenAskedToAndSilently) {
    registry_.SetText(RegRoot::LocalMachine, kUninstallKey, "UninstallString",
                      "C:\\Old\\Uninstall.exe", false);
    Put("Old/Uninstall.exe", "MZ");
    // Plays the part of a working uninstaller by deleting its own key, which is how the setup can
    // tell that the earlier installation is gone.
    launcher_.onRun = [this](const std::string&) {
        registry_.RemoveKey(RegRoot::LocalMachine, kUninstallKey, false);
    };
    EXPECT_EQ(Start("DisableUpdate=0\r\n", With(kQuiet, "/REMOVEEARLIER")), sk::kExitSuccess);
    ASSERT_EQ(launcher_.calls.size(), 1u);
    // The stored path is put in quotes and given /S, so the uninstaller runs silently as well.
    EXPECT_EQ(launcher_.calls[0].file, "\"C:\\Old\\Uninstall.exe\" /S");
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_EQ(ReadHost(root_ + "/c/App/a.txt"), "new a");
    EXPECT_NE(Log().find("Running the earlier uninstaller: C:\\Old\\Uninstall.exe"),
              std::string::npos);
    // An uninstaller that leaves the installation: run once, then the setup ends.
    TearDown();
    // No onRun is set this time, so the key survives the uninstaller's run and the setup has to
    // stop.
    SetUp();
    registry_.SetText(RegRoot::LocalMachine, kUninstallKey, "UninstallString",
                      "C:\\Old\\Uninstall.exe", false);
    Put("Old/Uninstall.exe", "MZ");
    EXPECT_EQ(Start("DisableUpdate=0\r\n", With(kQuiet, "/REMOVEEARLIER")),
              sk::kExitEarlierInstallation);
    EXPECT_EQ(launcher_.calls.size(), 1u);
    EXPECT_TRUE(window_.Messages().empty());
}

TEST_F(Unattended, NamesTheCauseOfAFolderOnlyWithTheNewSwitches) {
    // With /LOG alone the box is shown, with its cause; with neither switch
    // the Part's message stands.
    EXPECT_EQ(Start("UpgradeMode=1\r\n", {"/S", "/LOG=C:\\setup.log", "/P", "Q:\\App"}),
              sk::kExitFailed);
    // Stops the test here if there is no box, because the next line reads the first one.
    ASSERT_EQ(window_.Messages().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(window_.Messages()[0].text.rfind("Drive Q: does not exist", 0), 0u);
    EXPECT_NE(Log().find("Answer: OK"), std::string::npos);
    TearDown();
    SetUp();
    // The same missing drive without /LOG: the result code is equal, but the box has the plain
    // message without the cause.
    EXPECT_EQ(Start("UpgradeMode=1\r\n", {"/S", "/P", "Q:\\App"}), sk::kExitFailed);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text.rfind("Error creating directory:\r\nQ:", 0), 0u);
}

TEST_F(Unattended, ListsTheSwitchesInABoxOrNowhere) {
    EXPECT_EQ(Start("UpgradeMode=1\r\n", {"/?"}), sk::kExitHelp);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text, sk::CommandLineHelp());
    EXPECT_NE(window_.Messages()[0].text.find("/LOG=file"), std::string::npos);
    EXPECT_NE(window_.Messages()[0].text.find("3010"), std::string::npos);
    EXPECT_EQ(window_.Messages()[0].caption, "Setup");
    // Nothing unpacked, nothing installed.
    EXPECT_TRUE(fs_->List("C:\\Temp\\*").empty());
    // Either switch keeps the box from showing, and /q shows that a small letter is accepted. The
    // exit code remains the one for help.
    for (const auto& args : {std::vector<std::string>{"/S", "/?"}, {"/q", "/?"}}) {
        TearDown();
        SetUp();
        EXPECT_EQ(Start("UpgradeMode=1\r\n", args), sk::kExitHelp);
        EXPECT_TRUE(window_.Messages().empty());
        EXPECT_FALSE(fs_->FolderExists("C:\\App"));
    }
    // /LOG alone: in the temporary folder, named after the program's file.
    TearDown();
    SetUp();
    // /LOG has no file name here. The /? after it is still read as a switch of its own, as the
    // exit code shows.
    EXPECT_EQ(Start("UpgradeMode=1\r\n", {"/S", "/LOG", "/?"}), sk::kExitHelp);
    const std::string log = ReadHost(root_ + "/c/Temp/setup.log");
    EXPECT_NE(log.find("Command line: /S /LOG /?\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Exit code 7: the switches shown, nothing installed\r\n"), std::string::npos)
        << log;
}

TEST_F(Unattended, TheWizardUnderQuietAsksNothingAndRestartsOnlyWhenTold) {
    // Every page off: the run and the finish actions follow at once, and the
    // restart the finish actions would make waits for /RESTART.
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        TearDown();
        SetUp();
        Build(
            "[Setup]\r\nAppName=Tool\r\nAppVersion=2\r\nUpgradeMode=1\r\nInstallationPath=C:"
            "\\App\r\n"
            "RestartComputer=1\r\n",
            {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"}});
        // Without /S the run goes through the window. FormCreate returns normally, and the exit
        // code is taken from the state in the context instead of from a ProcessExit.
        form_->context().arguments = {"/Q", "/LOG=C:\\setup.log"};
        if (restart) form_->context().arguments.push_back("/RESTART");
        form_->FormCreate();
        form_->AtTop([this] { window_.Show(); });
        EXPECT_TRUE(window_.closed());
        // With /RESTART the wizard ends with the success code, unlike the silent run above, which
        // ends with kExitRestartStarted. Without the switch both report that a restart is needed.
        EXPECT_EQ(sk::LogExit(form_->context(), form_->context().state.exitCode),
                  restart ? sk::kExitSuccess : sk::kExitRestartNeeded);
        EXPECT_EQ(sysinfo_.restartCalls.empty(), !restart);
        EXPECT_EQ(Log().find("Windows must restart") != std::string::npos, !restart);
    }
    // Cancel on the welcome page: the abort question stands answered Yes.
    TearDown();
    SetUp();
    Build(
        "[Setup]\r\nAppName=Tool\r\nAppVersion=2\r\nUpgradeMode=1\r\nInstallationPath=C:\\App\r\n"
        "DialogWelcome=1\r\n",
        {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"}});
    // DialogWelcome=1 gives the wizard a page to stop at. Without one it would run to its end at
    // once, as in the loop above, and leave nothing to cancel.
    form_->context().arguments = {"/Q"};
    form_->FormCreate();
    form_->AtTop([this] {
        window_.Show();
        window_.Click("BtnCancel");
    });
    EXPECT_TRUE(window_.closed());
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_EQ(form_->context().state.exitCode, sk::kExitCancelled);
    // Cancelling comes before the first change to the drive, so not even the target folder exists.
    EXPECT_FALSE(fs_->FolderExists("C:\\App"));
}

TEST(RunLog, WritesTimeStampedLinesThroughAndGivesUpQuietly) {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char tmpl[] = "/tmp/sk-runlog-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    std::system(("mkdir -p '" + root + "/c'").c_str());
    WriteHost(root + "/c/Temp.log", "held");
    sk::NativeFileSystem fs(root, "C:\\", "C:\\setup.exe");
    // A fixed time makes the stamps predictable, so whole lines can be compared. The code page set
    // below appears in the log's heading.
    sk::FixedSystemQueries clock;
    clock.year = 2027;
    clock.month = 1;
    clock.day = 2;
    clock.hour = 3;
    clock.minute = 4;
    clock.second = 5;
    clock.millisecond = 6;
    clock.codePage = 1251;
    sk::RunLog log;
    ASSERT_TRUE(log.Open(fs, clock, "C:\\run.log", "Setup"));
    sk::RunLog copy = log;  // a copied state writes to the same file
    // One call gives one line. Each line break becomes " | ", and the empty line between "line
    // two" and "three" leaves no separator of its own.
    copy.Line("Box: line one\r\nline two\r\n\r\nthree");
    // Read while the log is open: each line is in the file as written.
    EXPECT_EQ(ReadHost(root + "/c/run.log"),
              "2027-01-02 03:04:05.006 Setup log, text in code page 1251\r\n"
              "2027-01-02 03:04:05.006 Box: line one | line two | three\r\n");
    log.Close();
    // A link planted under the name is removed, not written through; a name
    // that stays taken (a file open elsewhere) gives way to a numbered one.
    WriteHost(root + "/target", "keep");
    std::system(("ln -sf '" + root + "/target' '" + root + "/c/run.log'").c_str());
    // Kept until the end of the test, so that C:\Temp.log is still in use when the log named
    // beside asks for it and has to settle for Temp-1.log.
    auto held = fs.OpenRead("C:\\Temp.log");
    sk::RunLog again;
    ASSERT_TRUE(again.Open(fs, clock, "C:\\run.log", "Setup"));
    again.Close();
    EXPECT_EQ(ReadHost(root + "/target"), "keep");
    EXPECT_EQ(ReadHost(root + "/c/run.log").rfind("2027-01-02 03:04:05.006 Setup log", 0), 0u);
    sk::RunLog beside;
    ASSERT_TRUE(beside.Open(fs, clock, "C:\\Temp.log", "Setup"));
    EXPECT_EQ(beside.Path(), "C:\\Temp-1.log");
    beside.Close();
    EXPECT_EQ(ReadHost(root + "/c/Temp.log"), "held");
    sk::RunLog nowhere;
    // Drive Q: does not exist in this file system. Open reports that with false, and the object
    // can still be used: Line then does nothing.
    EXPECT_FALSE(nowhere.Open(fs, clock, "Q:\\no\\run.log", "Setup"));
    nowhere.Line("nothing");  // no log, no failure
    EXPECT_FALSE(nowhere.IsOpen());
    std::system(("rm -rf '" + root + "'").c_str());
}

// The run log keeps the code page while every line fits it, and becomes
// UTF-8 after the mark, all of it, at the first line that does not.
TEST(RunLog, IsInTheCodePageUntilALineDoesNotFitAndThenUtf8) {
    char tmpl[] = "/tmp/sk-runlog-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    std::system(("mkdir -p '" + root + "/c'").c_str());
    sk::NativeFileSystem fs(root, "C:\\", "C:\\setup.exe");
    sk::FixedSystemQueries clock;
    clock.codePage = 1252;
    sk::RunLog log;
    ASSERT_TRUE(log.Open(fs, clock, "C:\\run.log", "Uninstall"));
    // The clock's time is not set here, so the stamp is taken from the heading: ten characters of
    // date, a space, twelve of time and a space make 24.
    const std::string stamp = ReadHost(root + "/c/run.log").substr(0, 24);
    sk::RunLog copy = log;
    // Both letters exist in code page 1252, so C3 BC is written as FC and C3 9F as DF, one byte
    // each.
    log.Line(
        "File removed: C:\\Gr\xC3\xBC\xC3\x9F"
        "e.txt");
    EXPECT_EQ(ReadHost(root + "/c/run.log"), stamp + "Uninstall log, text in code page 1252\r\n" +
                                                 stamp +
                                                 "File removed: C:\\Gr\xFC\xDF"
                                                 "e.txt\r\n");
    // This letter is not in 1252, so the line turns the whole file into UTF-8. It is written
    // through the copy and the next one through the original, which shows that both share the
    // change.
    copy.Line("File removed: C:\\\xD1\x84.txt");
    log.Line("Exit code 0: \xE2\x82\xAC");  // fits 1252, but the log is UTF-8 now
    log.Close();
    // The mark comes first, the heading has new wording, and the line already written as FC DF is
    // back in UTF-8. The stamps of the earlier lines stay as they were.
    EXPECT_EQ(
        ReadHost(root + "/c/run.log"),
        "\xEF\xBB\xBF" + stamp + "Uninstall log, text in UTF-8 (ANSI code page 1252)\r\n" + stamp +
            "File removed: C:\\Gr\xC3\xBC\xC3\x9F"
            "e.txt\r\n" +
            stamp + "File removed: C:\\\xD1\x84.txt\r\n" + stamp + "Exit code 0: \xE2\x82\xAC\r\n");
    std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
