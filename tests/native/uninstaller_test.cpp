// The uninstaller on the native backends: an installation made by the real
// run and taken away again, the rules of each kind of record as tables, what
// no log can make it remove, the questions and the two stages.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "base/ini_file.h"
#include "base/sha256.h"
#include "sandbox.h"
#include "uninstall/uninstaller.h"

namespace {

namespace fs = std::filesystem;
using sk::MsgAnswer;
using sk::RegRoot;
using sk_test::ReadHost;
using sk_test::WriteHost;

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kArpKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
const char kOtherArpKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other";

// Every question goes to the headless window, which records it and answers
// from the test's queue.
class WindowQuestions : public sk::Questions {
public:
    explicit WindowQuestions(sk::HeadlessWindow& w) : w_(w) {}
    MsgAnswer Ask(const sk::MessageBoxRequest& r) override { return w_.ShowMessage(r); }

private:
    sk::HeadlessWindow& w_;
};

class Uninstaller : public sk_test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        processes_ = std::make_unique<sk::SimulatedProcesses>(sysinfo_);
        // A computer with its usual folders, none of them empty by chance.
        system_.specialFolders = {
            {0x02, "C:\\Users\\ann\\Programs"},   {0x10, "C:\\Users\\ann\\Desktop"},
            {0x15, "C:\\Users\\ann\\Templates"},  {0x17, "C:\\ProgramData\\Programs"},
            {0x19, "C:\\Users\\Public\\Desktop"}, {0x1A, "C:\\Users\\ann\\AppData"},
            {0x26, "C:\\Program Files"},          {0x28, "C:\\Users\\ann"}};
        system_.environment = {{"ProgramFiles", "C:\\Program Files"},
                               {"USERPROFILE", "C:\\Users\\ann"},
                               {"ProgramW6432", "C:\\Program Files 64"}};
        for (const char* d : {"Windows/system32", "Program Files", "Program Files 64",
                              "ProgramData/Programs", "Users/ann/Programs", "Users/ann/Desktop",
                              "Users/ann/AppData", "Users/Public/Desktop"})
            fs::create_directories(Host(d));
        // And its registry: another program started at log-on, another product installed.
        for (bool view64 : {false, true}) {
            registry_.SetText(RegRoot::LocalMachine, kRunKey, "Other", "other.exe", view64);
            registry_.SetText(RegRoot::LocalMachine, kOtherArpKey, "DisplayName", "Other", view64);
        }
    }

    sk::UninstallPlatform P() {
        return sk::UninstallPlatform{*fs_,    *fs_,     registry_,   registry_, *ini_,     *ini_,
                                     system_, sysinfo_, *processes_, launcher_, questions_};
    }

    std::string Host(const std::string& rel) const { return root_ + "/c/" + rel; }
    void Put(const std::string& rel, const std::string& bytes) {
        fs::create_directories(fs::path(Host(rel)).parent_path());
        WriteHost(Host(rel), bytes);
    }
    bool Exists(const std::string& rel) const { return fs::exists(Host(rel)); }

    // Everything on drive C: with the contents of its files.
    std::map<std::string, std::string> Tree() const {
        std::map<std::string, std::string> t;
        for (const auto& e : fs::recursive_directory_iterator(root_ + "/c"))
            t[e.path().string().substr(root_.size())] =
                e.is_directory() ? "<dir>" : ReadHost(e.path().string());
        return t;
    }

    // A log in C:\App with these sections after a [General] of AppName Demo.
    void Log(const std::string& general, const std::string& records) {
        Put("App/Uninstall.ini",
            "[Messages]\r\n0=Uninstall Demo\r\n1=Remove Demo?%n%nSure?\r\n2=Removed.\r\n"
            "3=Visit?\r\n4=Close Demo.\r\n5=Restart?\r\n6=Admins only.\r\n"
            "[General]\r\nAppName=Demo\r\nInstallDir=C:\\App\r\n" +
                general + records);
    }
    int Run(bool silent = true) { return sk::Uninstall(P(), "C:\\App", silent); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : window_.Messages()) t.push_back(m.text);
        return t;
    }

    // The running program is another file.
    void RunFrom(const std::string& program) { native_.MakeFiles(root_, "C:\\Temp\\", program); }

    std::unique_ptr<sk::SimulatedProcesses> processes_;
    WindowQuestions questions_{window_};
};

// A rich installation by the real run, silent, then the uninstaller: drive C:
// and the registry are as they were, in either registry view.
TEST_F(Uninstaller, TakesAwayWhatTheRunInstalledAndNothingElse) {
    for (bool x64 : {false, true}) {
        SCOPED_TRACE(x64 ? "x64=1" : "x64=0");
        TearDown();
        SetUp();
        Put("Windows/win.ini", "[fonts]\r\n[Mail]\r\nMAPI=1\r\n");
        const std::string script =
            std::string("[Setup]\r\nAppName=Demo\r\nAppVersion=1\r\nUpgradeMode=1\r\n") +
            "SilentInstall=1\r\nUninstall=1\r\nShowAddRemove=1\r\nx64=" + (x64 ? "1" : "0") +
            "\r\nInstallationPath=C:\\App\r\nProgramGroup=Demo Group\r\n"
            "[Shortcuts]\r\n"
            "0=<ProgramGroup>\\Demo.lnk*?<InstallDir>\\bin\\demo.exe*?*?*?*?*?0*?Normal\r\n"
            "1=<CommonDesktop>\\Demo.lnk*?<InstallDir>\\bin\\demo.exe*?*?*?*?*?0*?Normal\r\n"
            "[Registry]\r\n"
            "0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme\\Demo\\Options*?Name*?REG_SZ*?x*?Yes*?Yes\r\n"
            "1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme\\Demo*?Path*?REG_EXPAND_SZ*?%P%*?Yes*?Yes\r\n"
            "2=HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme\\Demo*?Count*?REG_DWORD*?7*?Yes*?Yes\r\n"
            "3=HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme\\Demo*?Blob*?REG_BINARY*?01 02*?Yes*?Yes\r\n"
            "4=HKEY_CURRENT_USER\\Software\\Acme\\Demo*?User*?REG_SZ*?u*?Yes*?Yes\r\n"
            "5=HKEY_LOCAL_MACHINE\\" +
            kRunKey +
            "*?Demo*?REG_SZ*?demo.exe*?Yes*?Yes\r\n"
            "[INI]\r\n"
            "0=<InstallDir>\\demo.ini*?Main*?Key*?v*?Yes*?Yes\r\n"
            "1=C:\\Windows\\win.ini*?Demo*?Installed*?1*?Yes*?Yes\r\n"
            "2=C:\\Windows\\win.ini*?Mail*?Demo*?1*?Yes*?Yes\r\n";
        Build(script, {{"<InstallDir>\\bin\\demo.exe??Overwrite?Yes", "MZ demo"},
                       {"<InstallDir>\\bin\\data\\a b.txt??Overwrite?Yes", "alpha"},
                       {"<InstallDir>\\Uninstall.exe??Overwrite?Yes", "MZ uninstaller"}});
        const auto tree = Tree();
        const auto registry = registry_.Dump();
        try {
            form_->FormCreate();
        } catch (const sk::ProcessExit&) {
        }
        ASSERT_TRUE(Exists("App/bin/data/a b.txt"));
        ASSERT_TRUE(registry_.Find(RegRoot::LocalMachine, "SOFTWARE\\Acme\\Demo", "Blob", x64));
        ASSERT_TRUE(registry_.KeyExists(RegRoot::LocalMachine, kArpKey, x64));
        ASSERT_NE(ReadHost(Host("Windows/win.ini")), tree.at("/c/Windows/win.ini"));

        EXPECT_EQ(Run(), sk::kUninstalled);
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(registry_.Dump(), registry);
        EXPECT_TRUE(window_.Messages().empty());
    }
}

TEST_F(Uninstaller, RemovesAFolderOrKeyOnlyWhenNothingElseIsLeftInIt) {
    Put("App/sub/deeper/a.txt", "a");
    Put("App/mine/notes.txt", "the user's own");
    Put("App/b.txt", "b");
    Put("App/readonly.txt", "r");
    fs::permissions(Host("App/readonly.txt"), fs::perms::owner_read);
    registry_.SetText(RegRoot::CurrentUser, "Software\\Acme\\P", "V", "1");
    registry_.SetText(RegRoot::CurrentUser, "Software\\Acme\\Q", "Foreign", "1");
    registry_.SetText(RegRoot::CurrentUser, kRunKey, "Demo", "demo.exe");
    registry_.SetText(RegRoot::CurrentUser, "Software\\Acme", "", "default value stays");
    Log("",
        "[Folders]\r\n0=C:\\App\r\n1=C:\\App\\sub\r\n2=C:\\App\\sub\\deeper\r\n3=C:\\App\\mine\r\n"
        "[Files]\r\n0=C:\\App\\sub\\deeper\\a.txt\r\n1=C:\\App\\b.txt\r\n2=C:\\App\\readonly."
        "txt\r\n"
        "3=C:\\App\\Uninstall.ini\r\n4=C:\\App\\gone.txt\r\n"
        "[RegistryKeys]\r\n0=HKEY_CURRENT_USER\\Software\\Acme\r\n1=HKEY_CURRENT_"
        "USER\\Software\\Acme\\P\r\n"
        "2=HKEY_CURRENT_USER\\Software\\Acme\\Q\r\n3=HKEY_CURRENT_USER\\" +
            std::string(kRunKey) +
            "\r\n[RegistryValues]\r\n0=HKEY_CURRENT_USER\\Software\\Acme\\P*?V\r\n"
            "1=HKEY_CURRENT_USER\\" +
            kRunKey + "*?Demo\r\n");
    auto want = Tree();
    for (const char* gone :
         {"sub", "sub/deeper", "sub/deeper/a.txt", "b.txt", "readonly.txt", "Uninstall.ini"})
        ASSERT_EQ(want.erase(std::string("/c/App/") + gone), 1u) << gone;
    EXPECT_EQ(Run(), sk::kUninstalled);
    // The user's own file keeps its folder and the installation folder.
    EXPECT_EQ(Tree(), want);
    EXPECT_FALSE(registry_.KeyExists(RegRoot::CurrentUser, "Software\\Acme\\P", false));
    EXPECT_TRUE(registry_.Find(RegRoot::CurrentUser, "Software\\Acme\\Q", "Foreign", false));
    EXPECT_TRUE(registry_.Find(RegRoot::CurrentUser, "Software\\Acme", "", false));
    // The Run key was recorded (it was new for HKEY_CURRENT_USER) and now is
    // empty; HKEY_LOCAL_MACHINE's, with another program's value, is untouched.
    EXPECT_FALSE(registry_.KeyExists(RegRoot::CurrentUser, kRunKey, false));
    EXPECT_TRUE(registry_.Find(RegRoot::LocalMachine, kRunKey, "Other", false));
}

// A folder the setup made right under a drive root (the parent of an
// installation folder it also made, a program group) goes like any other.
TEST_F(Uninstaller, RemovesAFolderItMadeRightUnderADriveRoot) {
    Put("App/a.txt", "a");
    Put("Group/Demo.lnk", "link");
    Log("",
        "[Folders]\r\n0=C:\\App\r\n1=C:\\Group\r\n[Files]\r\n0=C:\\App\\a.txt\r\n"
        "1=C:\\Group\\Demo.lnk\r\n2=C:\\App\\Uninstall.ini\r\n");
    auto want = Tree();
    for (const char* gone :
         {"/c/App/a.txt", "/c/App/Uninstall.ini", "/c/App", "/c/Group", "/c/Group/Demo.lnk"})
        ASSERT_EQ(want.erase(gone), 1u) << gone;
    EXPECT_EQ(Run(), sk::kUninstalled);
    EXPECT_EQ(Tree(), want);
}

TEST_F(Uninstaller, RemovesTheAddRemoveKeyWholeAndOtherKeysInTheirView) {
    registry_.SetText(RegRoot::LocalMachine, kArpKey, "DisplayName", "Demo 1", true);
    registry_.SetText(RegRoot::LocalMachine, std::string(kArpKey) + "\\Extra", "Added",
                      "by someone", true);
    registry_.SetText(RegRoot::LocalMachine, kArpKey, "DisplayName", "Demo 1 (32-bit)", false);
    registry_.SetText(RegRoot::LocalMachine, "SOFTWARE\\Acme\\Demo", "V", "64", true);
    registry_.SetText(RegRoot::LocalMachine, "SOFTWARE\\Acme\\Demo", "V", "32", false);
    Log("x64=1\r\n",
        std::string("[RegistryKeys]\r\n0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme\r\n"
                    "1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme\\Demo\r\n"
                    "2=HKEY_LOCAL_"
                    "MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other\r\n"
                    "3=HKEY_LOCAL_MACHINE\\") +
            kArpKey + "\r\n[RegistryValues]\r\n0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme\\Demo*?V\r\n");
    EXPECT_EQ(Run(), sk::kUninstalled);
    EXPECT_FALSE(registry_.KeyExists(RegRoot::LocalMachine, kArpKey, true));
    EXPECT_FALSE(registry_.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Acme", true));
    // Another product's entry, which this log names too, is no Add/Remove key of this one.
    EXPECT_TRUE(registry_.Find(RegRoot::LocalMachine, kOtherArpKey, "DisplayName", true));
    // The 32-bit view is not this log's.
    EXPECT_TRUE(registry_.Find(RegRoot::LocalMachine, kArpKey, "DisplayName", false));
    EXPECT_TRUE(registry_.Find(RegRoot::LocalMachine, "SOFTWARE\\Acme\\Demo", "V", false));
}

TEST_F(Uninstaller, TakesOutIniKeysAndTheSectionsTheyLeaveEmpty) {
    const std::string before = "; settings\r\n[Keep]\r\nA=1\r\n\r\n[Shared]\r\nB=2\r\n";
    Put("Windows/app.ini", before + "Demo=1\r\n[Demo]\r\nX=1\r\ny=2\r\n");
    Put("App/own.ini", "[Main]\r\nK=v\r\n");
    Log("",
        "[Files]\r\n0=C:\\App\\own.ini\r\n"
        "[INIValues]\r\n0=C:\\Windows\\app.ini*?Shared*?demo\r\n1=C:\\Windows\\app.ini*?DEMO*?X\r\n"
        "2=C:\\Windows\\app.ini*?Demo*?Y\r\n3=C:\\App\\own.ini*?Main*?K\r\n4=C:\\Windows\\app.ini*?"
        "Keep*?Gone\r\n"
        "5=C:\\Windows\\missing.ini*?Demo*?X\r\n");
    EXPECT_EQ(Run(), sk::kUninstalled);
    EXPECT_EQ(ReadHost(Host("Windows/app.ini")), before);
    EXPECT_FALSE(Exists("App/own.ini"));
    EXPECT_FALSE(Exists("Windows/missing.ini"));
}

// A file in use goes at the next restart, and so does the folder it keeps;
// the restart question follows, and Yes restarts as the setup does.
TEST_F(Uninstaller, LeavesAFileInUseToTheNextRestartAndAsksToRestart) {
    Put("App/busy.dll", "held");
    Put("App/free.txt", "free");
    Log("",
        "[Folders]\r\n0=C:\\App\r\n[Files]\r\n0=C:\\App\\busy.dll\r\n1=C:\\App\\free.txt\r\n"
        "2=C:\\App\\Uninstall.ini\r\n");
    auto held = fs_->OpenRead("C:\\App\\busy.dll");
    window_.QueueAnswer(MsgAnswer::Yes);  // remove
    window_.QueueAnswer(MsgAnswer::Ok);   // removed
    window_.QueueAnswer(MsgAnswer::Yes);  // restart
    sysinfo_.restartAnswers = {false, true};
    EXPECT_EQ(Run(false), sk::kRestartPending);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Remove Demo?\r\n\r\nSure?", "Removed.", "Restart?"}));
    EXPECT_EQ(window_.Messages()[2].buttons, sk::MsgButtons::YesNo);
    EXPECT_EQ(window_.Messages()[2].caption, "Uninstall Demo");
    EXPECT_FALSE(Exists("App/free.txt"));
    EXPECT_TRUE(Exists("App/busy.dll"));
    EXPECT_EQ(fs_->restartRemovals, (std::vector<std::string>{"C:\\App\\busy.dll", "C:\\App"}));
    EXPECT_EQ(sysinfo_.restartCalls, (std::vector<std::string>{"restart", "privilege", "restart"}));

    // Silent: nothing is asked and nothing restarts.
    held.reset();
    held = fs_->OpenRead("C:\\App\\busy.dll");
    Log("UninstallRestart=1\r\n", "[Files]\r\n0=C:\\App\\busy.dll\r\n");
    window_ = sk::HeadlessWindow();
    sysinfo_.restartCalls.clear();
    EXPECT_EQ(Run(true), sk::kRestartPending);
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_TRUE(sysinfo_.restartCalls.empty());

    // A file that cannot even be scheduled is a failure.
    fs_->refuseRestartRemoval = true;
    EXPECT_EQ(Run(true), sk::kIncomplete);
}

// Whatever a log says: the system's folders stay, and no record reaches
// outside the path it names.
TEST_F(Uninstaller, RefusesRecordsThatNameTheSystemOrClimbOutOfTheirPath) {
    for (const char* d : {"Users/ann/Templates", "Users/bob", "Program Files 64", "Windows/Temp/x"})
        fs::create_directories(Host(d));
    Put("Outside/keep.txt", "keep");
    const char* folders[] = {
        "C:\\",
        "C:",
        "C:\\Windows",
        "C:\\WINDOWS\\System32",
        "C:\\Program Files",
        "C:\\Program Files 64",
        "C:\\Users",
        "C:\\Users\\bob",
        "C:\\Users\\ann\\Templates",
        "C:\\Temp",
        "C:\\App\\..\\Outside",
        "C:\\App\\..\\Windows\\Temp\\x",
        "C:\\Windows\\Temp\\x\\..",
        "C:\\Windows.",
        "C:\\Windows ",
        "C:/Windows/Temp/x",
        "Windows\\Temp\\x",
        "\\\\?\\C:\\Windows\\Temp\\x",
        "C:\\Windows\\Temp\\*",
        "C:\\Windows\\\\Temp\\x",
        "C:\\App\\.\\..\\Outside\\keep.txt",
    };
    std::string records = "[Folders]\r\n";
    for (size_t i = 0; i < sizeof folders / sizeof folders[0]; ++i)
        records += std::to_string(i) + "=" + folders[i] + "\r\n";
    records +=
        "x=C:\\Windows\\Temp\\x\r\n-1=C:\\Windows\\Temp\\x\r\n"
        "[Files]\r\n0=C:\\App\\..\\Outside\\keep.txt\r\n1=C:\\Outside\\..\\Outside\\keep.txt\r\n"
        "2=C:\\Users\\bob\r\n"
        "[INIValues]\r\n0=C:\\App\\..\\Outside\\keep.txt*?A*?B\r\n1=C:\\Outside\\keep.txt*?A\r\n"
        "[RegistryKeys]\r\n0=HKEY_LOCAL_MACHINE\\\r\n1=HKEY_LOCAL_MACHINE\r\n2=HKEY_LOCAL_"
        "MACHINE\\\\SOFTWARE\r\n"
        "[RegistryValues]\r\n0=HKEY_LOCAL_"
        "MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\r\n";
    Log("", records);
    registry_.SetText(RegRoot::LocalMachine, "", "", "");  // nothing of the root may go either
    const auto tree = Tree();
    const auto registry = registry_.Dump();
    EXPECT_EQ(Run(), sk::kIncomplete);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(registry_.Dump(), registry);
}

TEST_F(Uninstaller, RemovesNothingWithoutAUsableLog) {
    struct {
        const char* log;  // nullptr: no log at all
        const char* says;
    } cases[] = {
        {nullptr, "is missing or cannot be read."},
        {"[General]\r\nAppName=Demo\r\n[Files]\r\n0=C:\\App\\a.txt\r\n",
         "does not name the installation folder."},
        {"[General]\r\nInstallDir=\r\n[Files]\r\n0=C:\\App\\a.txt\r\n",
         "does not name the installation folder."},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Put("App/a.txt", "a");
        if (c.log) Put("App/Uninstall.ini", c.log);
        EXPECT_EQ(Run(false), sk::kNoLog);
        ASSERT_EQ(window_.Messages().size(), 1u);
        EXPECT_EQ(window_.Messages()[0].text,
                  std::string("The uninstall log C:\\App\\Uninstall.ini ") + c.says +
                      "\r\n\r\nNothing has been removed.");
        EXPECT_EQ(window_.Messages()[0].icon, sk::MsgIcon::Error);
        EXPECT_TRUE(Exists("App/a.txt"));
        window_ = sk::HeadlessWindow();
        EXPECT_EQ(Run(true), sk::kNoLog);
        EXPECT_TRUE(window_.Messages().empty());
    }
}

// The questions from the log's own texts, and what each answer leaves.
TEST_F(Uninstaller, AsksWithTheLogsTextsAndStopsAtNoOrWithoutRights) {
    struct {
        const char* general;
        bool silent;
        bool admin;
        std::vector<MsgAnswer> answers;
        int code;
        std::vector<std::string> texts;
        bool removed;
        bool opened;
    } cases[] = {
        {"",
         false,
         true,
         {MsgAnswer::No},
         sk::kDeclined,
         {"Remove Demo?\r\n\r\nSure?"},
         false,
         false},
        {"",
         false,
         true,
         {MsgAnswer::Yes},
         sk::kUninstalled,
         {"Remove Demo?\r\n\r\nSure?", "Removed."},
         true,
         false},
        {"UninstallURL=https://acme.invalid/bye\r\n",
         false,
         true,
         {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Yes},
         sk::kUninstalled,
         {"Remove Demo?\r\n\r\nSure?", "Removed.", "Visit?"},
         true,
         true},
        {"UninstallURL=https://acme.invalid/bye\r\n",
         false,
         true,
         {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::No},
         sk::kUninstalled,
         {"Remove Demo?\r\n\r\nSure?", "Removed.", "Visit?"},
         true,
         false},
        {"UninstallURL=https://acme.invalid/bye\r\nSilentMode=1\r\n",
         false,
         true,
         {},
         sk::kUninstalled,
         {},
         true,
         false},
        {"Admin=1\r\n", false, false, {}, sk::kNotAdministrator, {"Admins only."}, false, false},
        {"Admin=1\r\n", true, false, {}, sk::kNotAdministrator, {}, false, false},
        {"Admin=1\r\n",
         false,
         true,
         {MsgAnswer::Yes},
         sk::kUninstalled,
         {"Remove Demo?\r\n\r\nSure?", "Removed."},
         true,
         false},
        {"Admin=0\r\n",
         false,
         false,
         {MsgAnswer::Yes},
         sk::kUninstalled,
         {"Remove Demo?\r\n\r\nSure?", "Removed."},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.general) + (c.silent ? " /S" : "") +
                     (c.admin ? " admin" : " user"));
        TearDown();
        SetUp();
        Put("App/a.txt", "a");
        Log(c.general, "[Files]\r\n0=C:\\App\\a.txt\r\n");
        if (!c.admin) sysinfo_.memberOf.clear();
        for (MsgAnswer a : c.answers) window_.QueueAnswer(a);
        EXPECT_EQ(Run(c.silent), c.code);
        EXPECT_EQ(Texts(), c.texts);
        for (const auto& m : window_.Messages()) {
            EXPECT_EQ(m.caption, "Uninstall Demo");
            EXPECT_FALSE(m.owned);
        }
        EXPECT_EQ(Exists("App/a.txt"), !c.removed);
        ASSERT_EQ(launcher_.calls.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(launcher_.calls[0].file, "https://acme.invalid/bye");
        }
        EXPECT_TRUE(sysinfo_.restartCalls.empty());
    }
}

// The main executable running: the question, WM_CLOSE and the wait, the
// end of a program that stays when UninstallForce says so.
TEST_F(Uninstaller, ClosesTheRunningProgramFirst) {
    struct {
        const char* general;
        bool silent;
        bool staysOpen;
        bool cannotEnd;
        std::vector<MsgAnswer> answers;
        int code;
        std::vector<std::string> calls;
        int questions4;  // how often "Close Demo." was asked
    } cases[] = {
        {"",
         false,
         false,
         false,
         {MsgAnswer::Yes, MsgAnswer::Ok},
         sk::kUninstalled,
         {"close 7", "wait 7"},
         1},
        {"", false, false, false, {MsgAnswer::Yes, MsgAnswer::Cancel}, sk::kDeclined, {}, 1},
        {"",
         false,
         true,
         false,
         {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Cancel},
         sk::kDeclined,
         {"close 7", "wait 7"},
         2},
        {"UninstallForce=1\r\n",
         false,
         true,
         false,
         {MsgAnswer::Yes, MsgAnswer::Ok},
         sk::kUninstalled,
         {"close 7", "wait 7", "end 7", "wait 7"},
         1},
        {"", true, false, false, {}, sk::kUninstalled, {"close 7", "wait 7"}, 0},
        {"", true, true, false, {}, sk::kDeclined, {"close 7", "wait 7"}, 0},
        {"UninstallForce=1\r\n",
         true,
         true,
         true,
         {},
         sk::kDeclined,
         {"close 7", "wait 7", "end 7"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.general) + (c.silent ? " /S" : "") +
                     (c.staysOpen ? " stays" : ""));
        TearDown();
        SetUp();
        Put("App/demo.exe", "MZ");
        Log(std::string("MainExecutable=C:\\App\\demo.exe\r\n") + c.general,
            "[Files]\r\n0=C:\\App\\demo.exe\r\n");
        // The program, and another of the same name elsewhere, which is left alone.
        sysinfo_.processes = {{7, "DEMO.EXE"}, {8, "demo.exe"}, {9, "other.exe"}};
        processes_->paths = {{7, "C:\\App\\demo.exe"}, {8, "C:\\Elsewhere\\demo.exe"}};
        if (c.staysOpen) processes_->staysOpen.insert(7);
        if (c.cannotEnd) processes_->cannotEnd.insert(7);
        for (MsgAnswer a : c.answers) window_.QueueAnswer(a);
        EXPECT_EQ(Run(c.silent), c.code);
        EXPECT_EQ(processes_->calls, c.calls);
        int asked = 0;
        for (const auto& m : window_.Messages())
            if (m.text == "Close Demo.") {
                ++asked;
                EXPECT_EQ(m.buttons, sk::MsgButtons::OkCancel);
            }
        EXPECT_EQ(asked, c.questions4);
        EXPECT_EQ(Exists("App/demo.exe"), c.code != sk::kUninstalled);
        EXPECT_TRUE(processes_->Running(8));
    }
}

// The first stage hands over to a copy of itself in the temporary folder;
// the copy waits for it, then does the work.
TEST_F(Uninstaller, HandsOverToACopyInTheTemporaryFolder) {
    RunFrom("C:\\App\\Uninstall.exe");
    Put("App/Uninstall.exe", "MZ uninstaller");
    Put("App/a.txt", "a");
    Log("",
        "[Folders]\r\n0=C:\\App\r\n[Files]\r\n0=C:\\App\\a.txt\r\n1=C:\\App\\Uninstall.exe\r\n"
        "2=C:\\App\\Uninstall.ini\r\n");

    EXPECT_EQ(sk::RunUninstaller(P(), {"/s"}), sk::kUninstalled);
    ASSERT_EQ(processes_->started.size(), 1u);
    const auto& s = processes_->started[0];
    EXPECT_EQ(s.program, "C:\\Temp\\QSUninstall.exe");
    EXPECT_EQ(s.parameters, "\"C:\\App\" /S /W:4242");
    EXPECT_EQ(s.folder, "C:\\Temp");
    EXPECT_TRUE(s.removeProgramAtExit);
    EXPECT_EQ(ReadHost(Host("Temp/QSUninstall.exe")), "MZ uninstaller");
    EXPECT_TRUE(Exists("App/a.txt"));  // the first stage removes nothing

    // The second stage, as started.
    sysinfo_.processes = {{4242, "Uninstall.exe"}};
    EXPECT_EQ(sk::RunUninstaller(P(), {"C:\\App", "/S", "/W:4242"}), sk::kUninstalled);
    EXPECT_EQ(processes_->calls, (std::vector<std::string>{"wait 4242"}));
    EXPECT_FALSE(Exists("App"));
}

TEST_F(Uninstaller, DoesTheWorkItselfWhenNoCopyCanBeStarted) {
    RunFrom("C:\\App\\Uninstall.exe");
    Put("App/Uninstall.exe", "MZ uninstaller");
    Log("",
        "[Folders]\r\n0=C:\\App\r\n[Files]\r\n0=C:\\App\\Uninstall.exe\r\n1=C:\\App\\Uninstall."
        "ini\r\n");
    processes_->startFails = true;
    // The running program's own file is held, as Windows holds it.
    auto self = fs_->OpenRead("C:\\App\\Uninstall.exe");
    EXPECT_EQ(sk::RunUninstaller(P(), {"/S"}), sk::kRestartPending);
    EXPECT_EQ(fs_->restartRemovals,
              (std::vector<std::string>{"C:\\App\\Uninstall.exe", "C:\\App"}));
    EXPECT_FALSE(Exists("App/Uninstall.ini"));
}

// The first stage ends with what the second stage reports, or with 4 when
// the second ended without a word; the second reports before it removes the
// uninstaller's own file, and takes the lock over once the first has ended.
TEST_F(Uninstaller, TheFirstStageEndsWithTheSecondStagesResult) {
    RunFrom("C:\\App\\Uninstall.exe");
    Put("App/Uninstall.exe", "MZ uninstaller");
    Log("",
        "[Folders]\r\n0=C:\\App\r\n[Files]\r\n0=C:\\App\\Uninstall.exe\r\n1=C:\\App\\Uninstall."
        "ini\r\n");
    for (int code : {0, 2, 5, 6}) {
        processes_->secondStageResult = code;
        EXPECT_EQ(sk::RunUninstaller(P(), {"/S"}), code);
    }
    processes_->secondStageResult = -1;
    EXPECT_EQ(sk::RunUninstaller(P(), {"/S"}), sk::kIncomplete);
    const std::string lock = sk::RemovalLockName(P(), "C:\\App");
    EXPECT_EQ(processes_->locks, std::vector<std::string>(5, lock));
    EXPECT_TRUE(Exists("App/Uninstall.exe"));

    processes_->locks.clear();
    EXPECT_EQ(sk::RunUninstaller(P(), {"C:\\App", "/S", "/W:4242"}), sk::kUninstalled);
    EXPECT_EQ(processes_->reported, (std::vector<std::pair<uint32_t, int>>{{4242, 0}}));
    EXPECT_EQ(processes_->locks, std::vector<std::string>{lock});
    EXPECT_FALSE(Exists("App"));

    // Declined before anything went: reported all the same.
    Put("App/Uninstall.exe", "MZ uninstaller");
    Log("", "[Files]\r\n0=C:\\App\\Uninstall.exe\r\n");
    processes_->reported.clear();
    window_.QueueAnswer(MsgAnswer::No);
    EXPECT_EQ(sk::RunUninstaller(P(), {"C:\\App", "/W:4242"}), sk::kDeclined);
    EXPECT_EQ(processes_->reported, (std::vector<std::pair<uint32_t, int>>{{4242, sk::kDeclined}}));
}

// One removal of an installation at a time, by the folder's identity: a
// second start ends with 7, says why, and touches nothing.
TEST_F(Uninstaller, OneRemovalOfAnInstallationAtATime) {
    RunFrom("C:\\App\\Uninstall.exe");
    Put("App/Uninstall.exe", "MZ uninstaller");
    Put("App/a.txt", "a");
    Log("", "[Files]\r\n0=C:\\App\\a.txt\r\n");
    fs::create_symlink(Host("App"), Host("Alias"));
    EXPECT_EQ(sk::RemovalLockName(P(), "C:\\Alias\\"), sk::RemovalLockName(P(), "C:\\App"));
    EXPECT_NE(sk::RemovalLockName(P(), "C:\\Temp"), sk::RemovalLockName(P(), "C:\\App"));
    processes_->lockedElsewhere.insert(sk::RemovalLockName(P(), "C:\\app"));
    EXPECT_EQ(sk::RunUninstaller(P(), {"/S"}), sk::kBusy);
    EXPECT_EQ(sk::RunUninstaller(P(), {"C:\\Alias", "/S"}), sk::kBusy);
    EXPECT_TRUE(processes_->started.empty());
    EXPECT_TRUE(Exists("App/a.txt"));
    EXPECT_NE(ReadHost(Host("Temp/QSUninstall.log")).find("being removed already"),
              std::string::npos);
}

// The digest the setup left beside the Add/Remove entry: an unchanged log
// and one from before the digest remove everything; a changed one, whatever
// AppName it now gives, only what lies in its folder, and says why.
TEST_F(Uninstaller, RemovesOutsideItsFolderOnlyWhatAnUnchangedLogRecords) {
    const std::string records =
        std::string("[Folders]\r\n0=C:\\App\r\n1=C:\\Outside\\empty\r\n") +
        "[Files]\r\n0=C:\\App\\a.txt\r\n1=C:\\App\\Uninstall.exe\r\n2=C:\\App\\Uninstall.ini\r\n"
        "3=C:\\Outside\\keep.txt\r\n"
        "[RegistryValues]\r\n0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Other*?keep\r\n"
        "[RegistryKeys]\r\n0=HKEY_LOCAL_MACHINE\\" +
        kArpKey + "\r\n";
    enum Digest { kNone, kSame, kOther, kOtherEntry };
    struct {
        Digest digest;
        int code;
    } cases[] = {{kNone, sk::kUninstalled},
                 {kSame, sk::kUninstalled},
                 {kOther, sk::kLogChanged},
                 {kOtherEntry, sk::kLogChanged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digest);
        TearDown();
        SetUp();
        Put("App/a.txt", "a");
        Put("App/Uninstall.exe", "MZ");
        Put("Outside/keep.txt", "keep");
        fs::create_directories(Host("Outside/empty"));
        registry_.SetText(RegRoot::LocalMachine, "SOFTWARE\\Other", "keep", "1", false);
        Log("", records);
        const std::string sha = sk::Sha256Hex(ReadHost(Host("App/Uninstall.ini")));
        const char* key = c.digest == kOtherEntry ? kOtherArpKey : kArpKey;
        registry_.SetText(RegRoot::LocalMachine, kArpKey, "InstallLocation", "C:\\App", false);
        registry_.SetText(RegRoot::LocalMachine, key, "InstallLocation", "C:\\App\\", false);
        if (c.digest != kNone)
            registry_.SetText(RegRoot::LocalMachine, key, "UninstallLogSha256",
                              c.digest == kSame ? sha : std::string(64, '0'), false);
        EXPECT_EQ(Run(), c.code);
        const bool changed = c.code == sk::kLogChanged;
        EXPECT_FALSE(Exists("App/a.txt"));
        EXPECT_EQ(Exists("Outside/keep.txt"), changed);
        EXPECT_EQ(Exists("Outside/empty"), changed);
        EXPECT_EQ(registry_.ValueExists(RegRoot::LocalMachine, "SOFTWARE\\Other", "keep", false),
                  changed);
        EXPECT_EQ(Exists("App/Uninstall.ini"), changed);
        EXPECT_EQ(Exists("App/Uninstall.exe"), changed);
        EXPECT_EQ(registry_.KeyExists(RegRoot::LocalMachine, kArpKey, false), changed);
        EXPECT_EQ(
            ReadHost(Host("Temp/QSUninstall.log")).find("has been changed") != std::string::npos,
            changed);
    }
}

// A log in the code page, as every setup wrote it before texts were UTF-8,
// and one in UTF-8 after the mark: each names the same files, and the digest
// is of the bytes on disk either way.
TEST_F(Uninstaller, ReadsALogInTheCodePageAndOneInUtf8WithTheMark) {
    const std::string general = "[General]\r\nAppName=Demo\r\nInstallDir=C:\\App\r\n";
    struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> files;
    } logs[] = {
        {"code page",
         general + "[Folders]\r\n0=C:\\App\r\n1=C:\\Gr\xFC\xDF"
                   "e\r\n"
                   "[Files]\r\n0=C:\\App\\Uninstall.ini\r\n"
                   "1=C:\\Gr\xFC\xDF"
                   "e\\Gr\xFC\xDF"
                   "e.txt\r\n",
         {"Gr\xC3\xBC\xC3\x9F"
          "e/Gr\xC3\xBC\xC3\x9F"
          "e.txt"}},
        {"UTF-8",
         "\xEF\xBB\xBF" + general +
             "[Folders]\r\n0=C:\\App\r\n1=C:\\Gr\xC3\xBC\xC3\x9F"
             "e\r\n"
             "[Files]\r\n0=C:\\App\\Uninstall.ini\r\n"
             "1=C:\\Gr\xC3\xBC\xC3\x9F"
             "e\\\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt\r\n",
         {"Gr\xC3\xBC\xC3\x9F"
          "e/\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt"}},
    };
    for (const auto& l : logs) {
        SCOPED_TRACE(l.what);
        TearDown();
        SetUp();
        const auto before = Tree();
        // The names on the native side are UTF-8, as Linux gives them.
        for (const std::string& f : l.files) Put(f, "data");
        Put("App/Uninstall.ini", l.bytes);
        registry_.SetText(RegRoot::LocalMachine, kArpKey, "InstallLocation", "C:\\App", false);
        registry_.SetText(RegRoot::LocalMachine, kArpKey, "UninstallLogSha256",
                          sk::Sha256Hex(l.bytes), false);
        EXPECT_EQ(Run(), sk::kUninstalled);
        // What lies outside C:\App goes only when the digest matches.
        auto after = Tree();
        after.erase("/c/Temp/QSUninstall.log");
        EXPECT_EQ(after, before);
    }
}

// Links: one in a record's place is left, and what it points to; a path
// through a link placed in the installation is not followed; one that lands
// in a protected folder is refused.
TEST_F(Uninstaller, NeverFollowsALinkInTheInstallation) {
    Put("Outside/a.txt", "outside");
    Put("Outside/sub/b.txt", "outside");
    Put("App/c.txt", "c");
    fs::create_directories(Host("Other"));
    fs::create_symlink(Host("Outside"), Host("App/data"));
    fs::create_symlink(Host("Other"), Host("App/other"));
    fs::create_symlink(Host("Users/ann/Desktop"), Host("App/desk"));
    Log("",
        "[Folders]\r\n0=C:\\App\r\n1=C:\\App\\data\r\n2=C:\\App\\data\\sub\r\n3=C:\\App\\other\r\n"
        "[Files]\r\n0=C:\\App\\data\\a.txt\r\n1=C:\\App\\data\\sub\\b.txt\r\n2=C:\\App\\c.txt\r\n");
    EXPECT_EQ(Run(), sk::kUninstalled);
    EXPECT_EQ(ReadHost(Host("Outside/a.txt")), "outside");
    EXPECT_EQ(ReadHost(Host("Outside/sub/b.txt")), "outside");
    EXPECT_TRUE(fs::is_directory(Host("Other")));
    EXPECT_FALSE(Exists("App/c.txt"));
    EXPECT_TRUE(fs::is_symlink(Host("App/data")));

    Log("", "[Folders]\r\n0=C:\\App\\desk\r\n");
    EXPECT_EQ(Run(), sk::kIncomplete);
    EXPECT_TRUE(fs::is_directory(Host("Users/ann/Desktop")));
}

// A changed log's own options are not taken: it cannot silence the
// warning, nor have the uninstaller open a page of its choosing.
TEST_F(Uninstaller, AChangedLogCannotSilenceTheWarningNorOpenAPage) {
    Put("App/a.txt", "a");
    Log("SilentMode=1\r\nUninstallURL=C:\\Outside\\evil.exe\r\n",
        "[Files]\r\n0=C:\\App\\a.txt\r\n");
    registry_.SetText(RegRoot::LocalMachine, kArpKey, "InstallLocation", "C:\\App", false);
    registry_.SetText(RegRoot::LocalMachine, kArpKey, "UninstallLogSha256", std::string(64, 'f'),
                      false);
    window_.QueueAnswer(MsgAnswer::Ok);
    window_.QueueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(Run(false), sk::kLogChanged);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("has been changed since the installation"), std::string::npos);
    EXPECT_EQ(texts[1], "Remove Demo?\r\n\r\nSure?");
    EXPECT_TRUE(launcher_.calls.empty());
    EXPECT_FALSE(Exists("App/a.txt"));
}

}  // namespace

// The first stage passes /S, /Q and /LOG on, the log's path settled after
// its own name; the second stage writes the log: the command line, the log
// read, each box with its answer, each record with its outcome, the code.
TEST_F(Uninstaller, PassesTheSwitchesOnAndLogsEveryBoxAndRecord) {
    RunFrom("C:\\App\\Uninstall.exe");
    Put("App/Uninstall.exe", "MZ uninstaller");
    Put("App/a.txt", "a");
    Put("App/busy.dll", "held");
    Log("",
        "[Folders]\r\n0=C:\\App\r\n[Files]\r\n0=C:\\App\\a.txt\r\n1=C:\\App\\busy.dll\r\n"
        "2=C:\\Windows\r\nx=C:\\App\\a.txt\r\n3=C:\\App\\Uninstall.exe\r\n"
        "4=C:\\App\\Uninstall.ini\r\n");
    EXPECT_EQ(sk::RunUninstaller(P(), {"/S", "/Q", "/LOG"}), sk::kUninstalled);
    ASSERT_EQ(processes_->started.size(), 1u);
    EXPECT_EQ(processes_->started[0].parameters,
              "\"C:\\App\" /S /Q \"/LOG=C:\\Temp\\Uninstall.log\" /W:4242");
    EXPECT_FALSE(Exists("Temp/Uninstall.log"));  // the copy writes it

    sysinfo_.processes = {{4242, "Uninstall.exe"}};
    auto held = fs_->OpenRead("C:\\App\\busy.dll");
    EXPECT_EQ(sk::RunUninstaller(P(), {"C:\\App", "/Q", "/S", "/LOG=C:\\Temp\\un.log", "/W:4242"}),
              sk::kIncomplete);
    EXPECT_TRUE(window_.Messages().empty());
    const std::string log = ReadHost(Host("Temp/un.log"));
    size_t at = 0;
    for (const char* line :
         {" Uninstall log, text in code page ",
          " Command line: C:\\App /Q /S /LOG=C:\\Temp\\un.log /W:4242\r\n",
          " Uninstall log read: C:\\App\\Uninstall.ini (", "no digest to check it against",
          " Box \"Uninstall Demo\": Remove Demo? | Sure? -> Yes (not shown: /Q)\r\n",
          " Record refused: [Files] x=C:\\App\\a.txt: not a record number\r\n",
          " File refused: C:\\Windows: a drive root, a system or a special folder\r\n",
          " File left to the restart: C:\\App\\busy.dll", " File removed: C:\\App\\a.txt\r\n",
          " Uninstall log removed: C:\\App\\Uninstall.ini\r\n",
          " Result handed to the first stage: exit code 4\r\n",
          " Uninstaller removed: C:\\App\\Uninstall.exe\r\n",
          " Windows must restart to complete the removal\r\n",
          " Exit code 4: a record could not be removed, or was refused\r\n"}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << log;
        at = found;
    }
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    EXPECT_FALSE(Exists("Temp/QSUninstall.log"));
}

// /Q alone answers the removal question No: nothing goes, no box shows.
// Without /Q each box shows and its answer is logged. A log asked for in a
// folder the removal takes away is written to the temporary folder.
TEST_F(Uninstaller, QuietAloneRemovesNothingAndTheLogNeverLiesInAFolderThatGoes) {
    Put("App/a.txt", "a");
    Put("Data/Group/x.lnk", "l");
    Log("", "[Folders]\r\n0=C:\\App\r\n1=C:\\Data\\Group\r\n[Files]\r\n0=C:\\App\\a.txt\r\n");
    sk::UninstallSwitches sw;
    sw.quiet = true;
    sw.log = true;
    sw.logPath = "C:\\Data\\Group\\sub\\un.log";
    fs::create_directories(Host("Data/Group/sub"));
    EXPECT_EQ(sk::Uninstall(P(), "C:\\App", sw, 0), sk::kDeclined);
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_TRUE(Exists("App/a.txt"));
    EXPECT_FALSE(Exists("Data/Group/sub/un.log"));
    std::string log = ReadHost(Host("Temp/un.log"));
    EXPECT_NE(
        log.find("Log asked for at C:\\Data\\Group\\sub\\un.log, in a folder that the removal "
                 "takes away: written here instead"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Remove Demo? | Sure? -> No (not shown: /Q)\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Exit code 2: declined, nothing removed\r\n"), std::string::npos) << log;

    sw.quiet = false;
    sw.logPath = "C:\\Temp\\shown.log";
    window_.QueueAnswer(MsgAnswer::Yes);
    window_.QueueAnswer(MsgAnswer::Ok);
    EXPECT_EQ(sk::Uninstall(P(), "C:\\App", sw, 0), sk::kUninstalled);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Remove Demo?\r\n\r\nSure?", "Removed."}));
    log = ReadHost(Host("Temp/shown.log"));
    EXPECT_NE(log.find("Box \"Uninstall Demo\": Remove Demo? | Sure?\r\n"), std::string::npos);
    EXPECT_NE(log.find("Answer: Yes\r\n"), std::string::npos);
    EXPECT_NE(log.find("Box \"Uninstall Demo\": Removed.\r\n"), std::string::npos);
    EXPECT_NE(log.find("Folder kept: C:\\Data\\Group: it holds what the setup did not make"),
              std::string::npos)
        << log;
}

// With /LOG a refusal's reason is a line of the log, not QSUninstall.log;
// without it, QSUninstall.log as before, under /Q alone too.
TEST_F(Uninstaller, TellsARefusalInTheLogOrElseInTheTemporaryFolder) {
    RunFrom("C:\\App\\Uninstall.exe");
    Put("App/Uninstall.exe", "MZ uninstaller");
    processes_->lockedElsewhere.insert(sk::RemovalLockName(P(), "C:\\App"));
    EXPECT_EQ(sk::RunUninstaller(P(), {"/S", "/LOG=C:\\Temp\\busy.log"}), sk::kBusy);
    EXPECT_FALSE(Exists("Temp/QSUninstall.log"));
    const std::string log = ReadHost(Host("Temp/busy.log"));
    EXPECT_NE(log.find("This installation is being removed already. | Nothing has been removed "
                       "here. -> OK (not shown: /S)\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Exit code 7: "), std::string::npos);
    EXPECT_EQ(sk::RunUninstaller(P(), {"/Q"}), sk::kBusy);
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_NE(ReadHost(Host("Temp/QSUninstall.log")).find("being removed already"),
              std::string::npos);
}
