// Start-up with its checks, on the sandbox: the requirement passes and their
// messages, prerequisite installers and download pages, the program-group
// list, the registered user and an earlier installation.
#include <sys/stat.h>

#include "completion/launching.h"
#include "sandbox.h"

namespace {

using sk::MsgAnswer;
using sk::RegRoot;
using sk_test::WriteHost;

// Runs a packaged setup's start-up against a simulated registry, process list, message window and
// launcher, then checks the exit code, the boxes shown, the commands launched and what is left in
// the temporary folder. A test first primes those fakes and queues its answers, because Start
// builds the package and goes through the whole of FormCreate in one call, leaving no point in
// between to step in. Hooks such as onRun and onMessage change the simulated computer while
// start-up is running, which is how a repeated check comes to see a different result. Tests with
// several cases rebuild the sandbox between them and prime it anew.
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";
const char kCommonPrograms[] = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";

class Checks : public sk_test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        // The all-users Programs folder is stored under 0x17 and the user's own under 0x02. The
        // paths must differ, or the UserMenu cases could not tell which of the two was listed.
        // They are set after the base SetUp so that the base has already done its part.
        system_.specialFolders[0x17] = kCommonPrograms;
        system_.specialFolders[0x02] = "C:\\Users\\ann\\Start Menu\\Programs";
    }
    // A fresh sandbox for the next case.
    void Reset() {
        // SetUp here is this class's override, so the two program folders come back as well.
        // Registry values, host files, hooks and queued answers from before the call have to be
        // set up again.
        TearDown();
        SetUp();
    }
    // Builds a package of the script and runs start-up: the exit code when it
    // ended the process, -1 when the window would be shown.
    int Start(const std::string& setup, std::vector<std::string> args = {}) {
        // The end of the process arrives as a thrown sk::ProcessExit, so the test survives it and
        // can still look at the window, launcher and files. Any other exception passes through and
        // fails the test.
        try {
            BuildPackage(setup, std::move(args));
            form_->FormCreate();
            return -1;
        } catch (const sk::ProcessExit& e) {
            return e.code;
        }
    }
    // The script's text is appended inside [Setup], so it must consist of whole lines ending in
    // CRLF. The fixed name and version give the caption "Setup - Tool 2.0" that the tests expect.
    void BuildPackage(const std::string& setup, std::vector<std::string> args) {
        Build("[Setup]\r\nAppName=Tool\r\nAppVersion=2.0\r\n" + setup,
              {{"<InstallDir>\\a.txt??Overwrite?Yes", "x"}});
        // The arguments go straight into the context, which exists once Build has run, and must be
        // there before FormCreate reads them.
        form_->context().arguments = std::move(args);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const sk::MessageBoxRequest& m : window_.Messages()) t.push_back(m.text);
        return t;
    }
    // Any entry in C:\Temp counts, whatever its name. The tests ask this after runs that ended the
    // process, where start-up must have removed its work folder.
    bool WorkFolderLeft() {
        std::string out;
        for (const sk::DirEntry& e : fs_->List("C:\\Temp\\*")) out += e.name;
        return !out.empty();
    }
    void Dword(const std::string& key, const std::string& name, uint32_t v) {
        registry_.Set(RegRoot::LocalMachine, key, name, {sk::RegType::Dword, sk::DwordBytes(v)});
    }
    // Writes the value by which start-up recognises an earlier installation. With view64 it goes
    // into the 64-bit view of the registry, where the x64=1 case looks for it.
    void Register(const std::string& uninstallString, bool view64 = false) {
        registry_.SetText(RegRoot::LocalMachine, kUninstallKey, "UninstallString", uninstallString,
                          view64);
    }
    void MakeHostFile(const std::string& rel) {
        // The path is relative to drive C: and uses forward slashes: "Setup/redist/dotnet.exe"
        // becomes C:\Setup\redist\dotnet.exe. The quotes around dirname keep folders with spaces,
        // such as "Old App", in one piece.
        std::system(("mkdir -p \"$(dirname '" + root_ + "/c/" + rel + "')\"").c_str());
        // Two bytes are enough, because the launcher records the command and does not run the
        // file.
        WriteHost(root_ + "/c/" + rel, "MZ");
    }
};

// Without this key start-up looks for an earlier installation and, finding none, ends with
// kExitEarlierInstallation. Tests about other steps put it first to get past that.
const std::string kFresh = "UpgradeMode=1\r\n";
const std::string kCannotContinue = "\r\n\r\nInstallation cannot continue.";

TEST_F(Checks, EachRequirementStopsTheSetupWithItsMessage) {
    // Each case changes the simulated computer and names the one box expected. Left unchanged, the
    // computer counts as Windows 7: Win7=0 alone refuses it, and the message lists the versions
    // still allowed, without 7. With x64=1 and Win7=0 both unmet, the argument /n still lets
    // start-up go on, so it skips these checks.
    struct Case {
        std::string setup;
        std::function<void(sk::SimulatedSystemInfo&)> computer;
        std::vector<std::string> args;
        std::string message;  // empty: start-up goes on
    } cases[] = {
        {"x64=1\r\n",
         [](auto& s) { s.wow64 = false; },
         {},
         "This installation requires a 64-bit version of Windows." + kCannotContinue},
        {"x64=1\r\nWin7=0\r\n", [](auto& s) { s.wow64 = false; }, {"/n"}, ""},
        {"x64=1\r\n", [](auto&) {}, {}, ""},
        {"Win7=0\r\n",
         [](auto&) {},
         {},
         "This installation requires Windows 95/98/ME/NT/2000/XP/Server 2003/Vista/8." +
             kCannotContinue},
        {"Win9x=0\r\nWinNT=0\r\nWin2000=0\r\nWinXP=0\r\nWinSrv2003=0\r\nWinVista=0\r\nWin7="
         "0\r\nWin8=0\r\n",
         [](auto&) {},
         {},
         "This installation requires Windows ." + kCannotContinue},
        {"Win9x=0\r\nWinNT=0\r\nWin2000=0\r\nWinXP=0\r\nWinSrv2003=0\r\nWinVista=0\r\nWin7="
         "0\r\nWin8=0\r\n",
         [](auto& s) {
             // All eight named versions are switched off, as in the case before, yet this version
             // passes because it matches none of them.
             s.version = {10, 0, 2};
         },
         {},
         ""},
        {"WinUnknow=0\r\n",
         [](auto& s) {
             // The same unlisted version is refused once WinUnknow=0 is set. The message then
             // names every listed version, since none of those is switched off.
             s.version = {10, 0, 2};
         },
         {},
         "This installation requires Windows 95/98/ME/NT/2000/XP/Server 2003/Vista/7/8." +
             kCannotContinue},
        {"Admin=1\r\n", [](auto& s) { s.memberOf = {547}; }, {}, ""},
        {"Admin=1\r\n",
         [](auto& s) { s.memberOf = {}; },
         {},
         "This installation requires Administrator Privileges." + kCannotContinue},
        {"Internet=1\r\nInternetCheckURL=http://127.0.0.1:9/\r\n",
         [](auto&) {},
         {},
         "This installation requires an Active Internet Connection." + kCannotContinue},
        {"Internet=1\r\nInternetCheckURL=http://127.0.0.1:9/\r\n",
         [](auto& s) { s.reachableUrls = {"http://127.0.0.1:9/"}; },
         {},
         ""},
        // Two failing at once: only the earlier is reported.
        {"Admin=1\r\nInternet=1\r\n",
         [](auto& s) { s.memberOf = {}; },
         {},
         "This installation requires Administrator Privileges." + kCannotContinue},
        {"AR=1\r\n", [](auto&) {}, {}, ""},  // no Acrobat key reads as 5.0, the default requirement
        {"dotNET=1\r\ndotNETVersion=0\r\n",
         [](auto&) {},
         {},
         "This installation requires .NET Framework 1.0 or higher\r\nto be installed on your "
         "computer.\r\n"
         "Installation cannot continue.\r\n\r\nWould you like to install it now?"},
    };
    for (Case& c : cases) {
        Reset();
        c.computer(sysinfo_);
        // Meant for the .NET case, which asks whether to install: No ends the setup with the same
        // exit code as a plain refusal.
        window_.QueueAnswer(MsgAnswer::No);
        int code = Start(kFresh + c.setup, c.args);
        SCOPED_TRACE(c.setup);
        if (c.message.empty()) {
            EXPECT_EQ(code, -1);
            EXPECT_TRUE(window_.Messages().empty());
            continue;
        }
        EXPECT_EQ(code, sk::kExitRequirements);
        ASSERT_EQ(window_.Messages().size(), 1u);
        const sk::MessageBoxRequest& box = window_.Messages()[0];
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, "Setup - Tool 2.0");
        EXPECT_EQ(box.icon, sk::MsgIcon::Warning);
        // The box comes up before the wizard window is shown, so it has no owner.
        EXPECT_FALSE(box.owned);
        EXPECT_FALSE(WorkFolderLeft());
    }
}

// A failed query is not taken for "not 64-bit": its own error text appears with the Error icon,
// where an unmet requirement has the Warning icon.
TEST_F(Checks, AFailingSixtyFourBitQueryIsShownAndEndsTheSetup) {
    sysinfo_.wow64QueryFails = true;
    EXPECT_EQ(Start(kFresh + "x64=1\r\n"), 1);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text, "Bad process handle");
    EXPECT_EQ(window_.Messages()[0].icon, sk::MsgIcon::Error);
    EXPECT_FALSE(WorkFolderLeft());
    // Without x64 the query is never made.
    Reset();
    sysinfo_.wow64QueryFails = true;
    EXPECT_EQ(Start(kFresh), -1);
}

TEST_F(Checks, RetryOnARunningProgramRunsEveryStepAgain) {
    // The script names C:\Apps\editor.exe and the process list holds only "Editor.EXE", so the
    // match is on the file name without its folder and ignores letter case.
    sysinfo_.processes = {{42, "Editor.EXE"}};
    sysinfo_.reachableUrls = {"http://127.0.0.1:9/"};
    // The program stays through the first box and leaves during the second, so the third pass
    // finds nothing to close. No answer is queued, and the sandbox's default reply to this box
    // acts as Retry.
    window_.onMessage = [this](const sk::MessageBoxRequest& box) {
        if (box.buttons == sk::MsgButtons::RetryCancel && window_.Messages().size() == 2)
            sysinfo_.processes.clear();
    };
    const std::string setup =
        kFresh +
        "Internet=1\r\nInternetCheckURL=http://127.0.0.1:9/\r\nCloseApp=1\r\n"
        "CloseAppFile=<InstallDir>C:\\Apps\\editor.exe\r\nCloseAppText=<AppName> Editor\r\n";
    EXPECT_EQ(Start(setup), -1);
    ASSERT_EQ(window_.Messages().size(), 2u);
    EXPECT_EQ(window_.Messages()[0].text,
              "Please close the following application, then click Retry to continue, or Cancel to "
              "exit:\r\n\r\n"
              "\"Tool Editor\"");
    EXPECT_EQ(window_.Messages()[0].buttons, sk::MsgButtons::RetryCancel);
    EXPECT_EQ(sysinfo_.openedUrls.size(), 3u);  // each pass from the first step
    // The two passes after a Retry wait for the program to leave; the first does not.
    EXPECT_EQ(system_.sleptMs, 100);

    Reset();
    sysinfo_.processes = {{42, "editor.exe"}};
    window_.QueueAnswer(MsgAnswer::Cancel);
    EXPECT_EQ(Start(kFresh + "CloseApp=1\r\nCloseAppFile=editor.exe\r\n"), sk::kExitRequirements);
    EXPECT_FALSE(WorkFolderLeft());
}

TEST_F(Checks, ALocalInstallerRunsAndTheCheckRepeats) {
    MakeHostFile("Setup/redist/dotnet.exe");
    // Does what a real installer would do to the registry. Without it the repeated check would
    // still find level 8 missing and ask again, and the test expects a single question.
    launcher_.onRun = [this](const std::string&) {
        Dword("SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full", "Install", 1);
    };
    window_.QueueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(Start(kFresh + "dotNET=1\r\ndotNETVersion=8\r\nLinkDN=<CurrentDir>\\redist\\dotnet."
                             "exe /q /norestart\r\n"),
              -1);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_NE(window_.Messages()[0].text.find(".NET Framework 4.0 Full or higher"),
              std::string::npos);
    EXPECT_EQ(window_.Messages()[0].buttons, sk::MsgButtons::YesNo);
    ASSERT_EQ(launcher_.calls.size(), 1u);
    EXPECT_TRUE(launcher_.calls[0].waited);
    // A command that is waited for is passed as one string, with the path expanded from
    // <CurrentDir> and quoted and its parameters behind it. The file made above has to exist for
    // the command to take this way.
    EXPECT_EQ(launcher_.calls[0].file, "\"C:\\Setup\\redist\\dotnet.exe\" /q /norestart");
    EXPECT_EQ(launcher_.calls[0].folder, "C:\\Setup\\redist\\");
    EXPECT_EQ(launcher_.calls[0].showMode, 1);
    EXPECT_EQ(system_.sleptMs, 50);  // the pass after the installer, not the first
}

TEST_F(Checks, ADownloadPageOpensAndTheSetupEnds) {
    // Level 5 (3.5 SP1 Client) does not meet 6, which the message names.
    for (const char* k : {"NDP\\v2.0.50727", "NDP\\v3.0", "NDP\\v3.5", "DotNetClient\\v3.5"})
        Dword(std::string("SOFTWARE\\Microsoft\\NET Framework Setup\\") + k, "Install", 1);
    Dword("SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.5", "SP", 1);
    window_.QueueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(
        Start(kFresh +
              "dotNET=1\r\ndotNETVersion=6\r\nLinkDN=https://example.invalid/<AppName> /x\r\n"),
        sk::kExitRequirements);
    // The first box is the question, the second the request to restart. An opened page is not
    // waited for, so the check is not repeated and the setup ends.
    ASSERT_EQ(window_.Messages().size(), 2u);
    EXPECT_NE(window_.Messages()[0].text.find(".NET Framework 3.5 SP1 or higher"),
              std::string::npos);
    EXPECT_EQ(window_.Messages()[1].text,
              "Please restart this setup program after installing prerequisite.");
    EXPECT_EQ(window_.Messages()[1].buttons, sk::MsgButtons::Ok);
    ASSERT_EQ(launcher_.calls.size(), 1u);
    EXPECT_FALSE(launcher_.calls[0].waited);
    // <AppName> is expanded inside the address, and the "/x" after the space is dropped rather
    // than passed on as a parameter.
    EXPECT_EQ(launcher_.calls[0].file, "https://example.invalid/Tool");
    EXPECT_EQ(launcher_.calls[0].parameters, "");
    EXPECT_FALSE(WorkFolderLeft());

    // No: nothing is opened.
    Reset();
    window_.QueueAnswer(MsgAnswer::No);
    // IEVersion is free text as far as the message goes: "X (10.0)" appears there as written.
    EXPECT_EQ(Start(kFresh + "IE=1\r\nIEVersion=X (10.0)\r\nLinkIE=https://example.invalid/ie\r\n"),
              sk::kExitRequirements);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_NE(window_.Messages()[0].text.find("Internet Explorer X (10.0) or higher"),
              std::string::npos);
    EXPECT_TRUE(launcher_.calls.empty());
}

TEST_F(Checks, LaunchCommandSplitsTargetAndParameters) {
    // Start-up must get as far as the window, because LaunchCommand works on the context it has
    // filled.
    ASSERT_EQ(Start(kFresh), -1);
    sk::SetupContext& ctx = form_->context();
    MakeHostFile("Setup/runtime.exe");
    MakeHostFile("tool.exe");
    MakeHostFile("Program Files/App/readme.txt");
    // An existing file with wait set is run as one quoted command line, its folder ending in a
    // backslash, and gives true. Without wait it goes to the shell and gives false:
    // "C:\Setup\runtime.exe /q /norestart" becomes file "runtime.exe", parameters "/q /norestart"
    // and folder "C:\Setup", while a drive root keeps its backslash. A missing file goes to the
    // shell by its full path, without parameters or folder, even when wait is set. A space within
    // an existing path does not split it, and 300 characters of parameters are not cut.
    struct Case {
        std::string command;
        bool wait;
        bool result;
        bool waited;
        std::string file, parameters, folder;
    } cases[] = {
        {"C:\\Setup\\runtime.exe /q /norestart", true, true, true,
         "\"C:\\Setup\\runtime.exe\" /q /norestart", "", "C:\\Setup\\"},
        {"C:\\Setup\\runtime.exe /q /norestart", false, false, false, "runtime.exe",
         "/q /norestart", "C:\\Setup"},
        {"C:\\tool.exe", false, false, false, "tool.exe", "", "C:\\"},
        {"C:\\Program Files\\App\\readme.txt", false, false, false, "readme.txt", "",
         "C:\\Program Files\\App"},
        {"C:\\Missing\\x.exe /q", true, false, false, "C:\\Missing\\x.exe", "", ""},
        {"C:\\Setup", true, false, false, "C:\\Setup", "",
         ""},  // a folder goes to the shell unchanged
        {"C:\\tool.exe /p " + std::string(300, 'a'), true, true, true,
         "\"C:\\tool.exe\" /p " + std::string(300, 'a'), "", "C:\\"},
    };
    for (const Case& c : cases) {
        launcher_.calls.clear();
        EXPECT_EQ(sk::LaunchCommand(ctx, c.command, c.wait, false), c.result) << c.command;
        ASSERT_EQ(launcher_.calls.size(), 1u) << c.command;
        EXPECT_EQ(launcher_.calls[0].waited, c.waited) << c.command;
        EXPECT_EQ(launcher_.calls[0].file, c.file);
        EXPECT_EQ(launcher_.calls[0].parameters, c.parameters);
        EXPECT_EQ(launcher_.calls[0].folder, c.folder);
    }
    // A program that cannot be started still counts as run.
    launcher_.canCreate = false;
    // True therefore means that the command took the waited way, not that the program ran, and the
    // failure raises no box.
    EXPECT_TRUE(sk::LaunchCommand(ctx, "C:\\tool.exe", true, true));
    EXPECT_TRUE(window_.Messages().empty());
}

TEST_F(Checks, UserFieldsAndProgramGroupList) {
    const std::string nt = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    registry_.SetText(RegRoot::LocalMachine, nt, "RegisteredOwner", "Ann Example");
    registry_.SetText(RegRoot::LocalMachine, nt, "RegisteredOrganization", "ACME");
    for (const char* d : {"ProgramData/Microsoft/Windows/Start Menu/Programs/Accessories",
                          "ProgramData/Microsoft/Windows/Start Menu/Programs/Games"})
        std::system(("mkdir -p '" + root_ + "/c/" + d + "'").c_str());
    // A plain file among the folders, which must not turn up in the list.
    WriteHost(root_ + "/c/ProgramData/Microsoft/Windows/Start Menu/Programs/file.lnk", "");
    ASSERT_EQ(Start(kFresh + "ProgramGroup=<AppName>\r\n"), -1);
    EXPECT_EQ(window_.Text("EUser"), "Ann Example");
    EXPECT_EQ(window_.Text("ECompany"), "ACME");
    // The script's own group comes first and is selected, followed by one entry for each existing
    // folder with the group's name appended.
    EXPECT_EQ(window_.Items("ComboBox1"),
              (std::vector<std::string>{"Tool", "Accessories\\Tool", "Games\\Tool"}));
    EXPECT_EQ(window_.Text("ComboBox1"), "Tool");
    EXPECT_EQ(window_.Selected("ComboBox1"), 0);

    // Both menus hold folders: the value chooses which one is listed.
    using Items = std::vector<std::string>;
    // 1 lists the all-users folder, as does a script without UserMenu; 0 and 2 list the user's
    // own. With 5 neither is listed and just the group's name remains.
    struct {
        const char* menu;
        Items items;
    } cases[] = {
        {"1", {"Tool", "Accessories\\Tool"}},
        {"0", {"Tool", "Mine\\Tool"}},
        {"2", {"Tool", "Mine\\Tool"}},
        {"5", {"Tool"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Reset();
        std::system(("mkdir -p '" + root_ +
                     "/c/ProgramData/Microsoft/Windows/Start Menu/Programs/Accessories' '" + root_ +
                     "/c/Users/ann/Start Menu/Programs/Mine'")
                        .c_str());
        ASSERT_EQ(Start(kFresh + "ProgramGroup=Tool\r\nUserMenu=" + c.menu + "\r\n"), -1);
        EXPECT_EQ(window_.Items("ComboBox1"), c.items);
    }
}

// A script without DisableUpdate behaves as if it were on: a missing earlier installation ends the
// setup. DisableUpdate=0 lets it go on without a message.
TEST_F(Checks, NoEarlierInstallationWithDisableUpdateEndsTheSetup) {
    EXPECT_EQ(Start(""), sk::kExitEarlierInstallation);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text,
              "Tool is not found on your computer.\r\n\r\nUpdate cannot continue.");
    EXPECT_EQ(window_.Messages()[0].caption, "Setup - Tool 2.0");
    EXPECT_FALSE(WorkFolderLeft());
    Reset();
    EXPECT_EQ(Start("DisableUpdate=0\r\n"), -1);
    EXPECT_TRUE(window_.Messages().empty());
    // A value with parameters names no file: not installed.
    Reset();
    MakeHostFile("Old/Uninstall.exe");
    // The executable exists, but the whole value including " /S" is taken as the path, and no such
    // file is there.
    Register("C:\\Old\\Uninstall.exe /S");
    EXPECT_EQ(Start(""), sk::kExitEarlierInstallation);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Tool is not found on your computer.\r\n\r\nUpdate cannot continue."});
}

TEST_F(Checks, TheEarlierUninstallerRunsUntilTheApplicationIsGone) {
    const std::string question =
        "Tool is already installed on your computer.\r\n\r\nThis application must be uninstalled "
        "before "
        "installation.\r\n\r\nWould you like to continue?";
    MakeHostFile("Old App/Uninstall.exe");
    Register("\"C:\\Old App\\Uninstall.exe\"");
    // The first run is cancelled by the user, the second removes the
    // application and leaves its second stage running a while.
    int runs = 0;
    // The first run changes nothing, so the application is still registered and the question comes
    // again. The second removes the key and leaves qsuninstall.exe in the process list, which
    // start-up waits for before it looks again.
    launcher_.onRun = [&](const std::string&) {
        if (++runs == 2) {
            registry_.RemoveKey(RegRoot::LocalMachine, kUninstallKey, false);
            sysinfo_.processes = {{9, "qsuninstall.exe"}};
        }
    };
    int stagePolls = 0;
    window_.onProcessMessages = [&] {
        // Counts only while a process is listed, so message handling at other times does not
        // distort the number. Clearing the list on the second poll lets the wait end.
        if (!sysinfo_.processes.empty() && ++stagePolls == 2) sysinfo_.processes.clear();
    };
    // Once the application is gone, the setup still ends here, because DisableUpdate is in force
    // and there is nothing left to update.
    EXPECT_EQ(Start(""), sk::kExitEarlierInstallation);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           question, question,
                           "Tool is not found on your computer.\r\n\r\nUpdate cannot continue."}));
    ASSERT_EQ(launcher_.calls.size(), 2u);
    // The command is the quoted path, a space and then the parameters, of which there are none.
    EXPECT_EQ(launcher_.calls[0].file, "\"C:\\Old App\\Uninstall.exe\" ");
    EXPECT_EQ(launcher_.calls[0].folder, "C:\\Old App\\");
    EXPECT_EQ(stagePolls, 2);
    EXPECT_FALSE(WorkFolderLeft());

    Reset();
    MakeHostFile("Old App/Uninstall.exe");
    // An unquoted path with a space is accepted too, since the value as a whole is the path.
    Register("C:\\Old App\\Uninstall.exe");
    window_.QueueAnswer(MsgAnswer::No);
    EXPECT_EQ(Start(""), sk::kExitEarlierInstallation);
    EXPECT_EQ(Texts(), std::vector<std::string>{question});
    EXPECT_TRUE(launcher_.calls.empty());
}

TEST_F(Checks, AnUpdateKeepsTheEarlierFolderAndGroup) {
    // The stored group is a full path, and the current Programs folder is removed from its front
    // without regard to case: "...\programs\Tools\Demo" leaves "Tools\Demo". With UserMenu=0 the
    // prefix is another folder, so nothing is removed and the script's group stays. A remainder of
    // two characters, "AB", is not taken either.
    struct Case {
        std::string setup;
        bool view64;
        std::string storedGroup;
        std::vector<std::string> group;  // the list afterwards
        bool groupFixed;
    } cases[] = {
        {"", false, std::string(kCommonPrograms) + "\\Demo", {"Demo"}, true},
        {"",
         false,
         "c:\\programdata\\microsoft\\windows\\start menu\\programs\\Tools\\Demo",
         {"Tools\\Demo"},
         true},
        {"UserMenu=0\r\n",
         false,
         std::string(kCommonPrograms) + "\\Demo",
         {"Tool"},
         false},  // still a full path
        {"", false, std::string(kCommonPrograms) + "\\AB", {"Tool"}, false},
        {"x64=1\r\n", true, std::string(kCommonPrograms) + "\\Demo", {"Demo"}, true},
    };
    for (const Case& c : cases) {
        Reset();
        MakeHostFile("Old App/Uninstall.exe");
        WriteHost(root_ + "/c/Old App/Uninstall.ini",
                  "[General]\r\nProgramGroupDir=" + c.storedGroup + "\r\n");
        Register("\"C:\\Old App\\Uninstall.exe\"", c.view64);
        // PromptUninstall=0 keeps the earlier installation without the question, so no box may
        // appear.
        ASSERT_EQ(Start("PromptUninstall=0\r\nProgramGroup=Tool\r\n" + c.setup), -1)
            << c.storedGroup;
        EXPECT_TRUE(window_.Messages().empty());
        EXPECT_EQ(window_.Text("Edit1"), "C:\\Old App");
        // The folder comes from where the earlier uninstaller lies. Its field and Button4 are
        // disabled so that the update cannot go elsewhere.
        EXPECT_FALSE(window_.Enabled("Edit1"));
        EXPECT_FALSE(window_.Enabled("Button4"));
        EXPECT_EQ(window_.Items("ComboBox1"), c.group) << c.storedGroup;
        EXPECT_EQ(window_.Text("ComboBox1"), c.group[0]);
        // The group can be changed just when none was taken over from the earlier log; the list
        // and CheckBox2 follow the same rule.
        EXPECT_EQ(window_.Enabled("ComboBox1"), !c.groupFixed);
        EXPECT_EQ(window_.Enabled("CheckBox2"), !c.groupFixed);
    }
    // Without the earlier log the folder is fixed and the group is not.
    Reset();
    MakeHostFile("Old/Uninstall.exe");
    Register("C:\\Old\\Uninstall.exe");
    // The folder passed with /P does not replace the one of the earlier installation.
    ASSERT_EQ(Start("PromptUninstall=0\r\nProgramGroup=Tool\r\n/P=x\r\n", {"/P", "C:\\Else"}), -1);
    EXPECT_EQ(window_.Text("Edit1"), "C:\\Old");
    EXPECT_TRUE(window_.Enabled("ComboBox1"));
}

}  // namespace
