// The wizard's page model: which pages a script lets appear and where the
// navigation lands from a page in either direction.
#include <gtest/gtest.h>

#include "sandbox.h"
#include "wizard/page_table.h"

namespace {

class PageModel : public sk_test::Sandbox {};

TEST_F(PageModel, TheDialogKeysAndTheLanguageCountDecideThePages) {
    BuildAndStart(
        "[Setup]\r\nAppName=T\r\nAppVersion=1\r\nDialogWelcome=1\r\nDialogLicense=0\r\nDialogDestinationFolder=1\r\n"
        "DialogReady=2\r\nDialogFinish=1\r\n",
        {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"}});
    const sk::WizardState& w = form_->context().state.wizard;
    // One language: no language page. A missing key turns its page off; any
    // number but 0 turns it on.
    const bool expected[9] = {false, true, false, false, false, true, false, true, true};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(w.pageEnabled[i], expected[i]) << "page " << i + 1;
    EXPECT_EQ(w.currentPage, 0);
}

TEST(PageTable, LandingSkipsDisabledPagesInTheDirectionOfTravel) {
    sk::WizardState w;
    // Welcome, destination and ready pages only.
    w.pageEnabled[1] = w.pageEnabled[5] = w.pageEnabled[7] = true;
    struct Case {
        int from;
        bool forward;
        int lands;
    } cases[] = {
        {1, true, 2},   // the first showing: the welcome page
        {3, true, 6},   // Next from the welcome page
        {7, true, 8},   // Next from the destination page
        {9, true, 9},   // the installing page is always shown
        {10, true, 10},
        {5, false, 2},  // Back from the destination page
        {1, false, 0},  // nothing before the first page: Back is hidden
    };
    for (const Case& c : cases) EXPECT_EQ(sk::LandingPage(w, c.from, c.forward), c.lands) << c.from;

    sk::WizardState none;  // every page off: the first showing goes straight to the run
    EXPECT_EQ(sk::LandingPage(none, 1, true), sk::kInstallingPage);
    EXPECT_EQ(sk::LandingPage(none, 8, false), 0);
    EXPECT_THROW(sk::Page(11), sk::ProgramError);
}

}  // namespace

namespace {

// The wizard walked as a user walks it, on the headless window.
class Wizard : public sk_test::Sandbox {
protected:
    // dialogs: the Dialog* keys that are on, e.g. {"Welcome", "DestinationFolder"}.
    void Start(const std::vector<std::string>& dialogs, const std::string& more = "", bool twoLanguages = false) {
        if (twoLanguages)
            std::system(("cp '" SK_DATA_DIR "/Englishqs.lng' '" SK_DATA_DIR "/Germanqs.lng' '" + root_ + "/src/'").c_str());
        std::string script = "[Setup]\r\nAppName=Tool\r\nAppVersion=2\r\nInstallationPath=C:\\Tool\r\nProgramGroup=Tool\r\n";
        for (const std::string& d : dialogs) script += "Dialog" + d + "=1\r\n";
        BuildAndStart(script + more, {{"<InstallDir>\\a.txt??Overwrite?Yes", "payload"}});
        form_->AtTop([this] { window_.Show(); });
    }
    int Page() { return form_->context().state.wizard.currentPage; }
    void Press(const char* button) {
        form_->AtTop([&] { window_.Click(button); });
    }
    std::string Text(const char* c) { return window_.Text(c); }
    bool Visible(const char* c) { return window_.Visible(c); }
};

TEST_F(Wizard, NextAndBackWalkTheShownPagesWithTheirButtons) {
    struct Step {
        const char* press;  // "" for the first showing
        int page;
        bool back;          // Back shown
        const char* next;   // Next's caption
    };
    struct Case {
        std::vector<std::string> dialogs;
        bool twoLanguages;
        std::vector<Step> steps;
    } cases[] = {
        // One language: no language page, no Back on the first page shown.
        {{"Welcome", "DestinationFolder"},
         false,
         {{"", 2, false, "&Next >"}, {"BtnNext", 6, true, "&Install"}, {"BtnBack", 2, false, "&Next >"}}},
        // Back passes over the disabled license and readme pages.
        {{"Welcome", "UserInfo", "DestinationFolder", "Ready"},
         false,
         {{"", 2, false, "&Next >"},
          {"BtnNext", 5, true, "&Next >"},
          {"BtnNext", 6, true, "&Next >"},
          {"BtnNext", 8, true, "&Install"},
          {"BtnBack", 6, true, "&Next >"},
          {"BtnBack", 5, true, "&Next >"},
          {"BtnBack", 2, false, "&Next >"}}},
        // No ready page: the program group page carries Install.
        {{"ProgramGroup"}, false, {{"", 7, false, "&Install"}}},
        // Two languages: the language page comes first.
        {{"Welcome"}, true, {{"", 1, false, "&Next >"}, {"BtnNext", 2, true, "&Install"}, {"BtnBack", 1, false, "&Next >"}}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Start(c.dialogs, "", c.twoLanguages);
        for (const Step& s : c.steps) {
            if (*s.press) Press(s.press);
            SCOPED_TRACE(std::string(s.press) + " to page " + std::to_string(s.page));
            EXPECT_EQ(Page(), s.page);
            EXPECT_EQ(Visible("BtnBack"), s.back);
            EXPECT_EQ(Text("BtnNext"), s.next);
            EXPECT_TRUE(Visible("BtnNext"));
            EXPECT_EQ(Text("BtnCancel"), "Cancel");
        }
    }
}

TEST_F(Wizard, EachPageShowsItsFrameAndPanelOnly) {
    Start({"Welcome", "UserInfo", "ProgramGroup", "Ready", "Finish"});
    EXPECT_TRUE(Visible("Panel1"));
    EXPECT_FALSE(Visible("Panel2"));
    EXPECT_FALSE(Visible("ComboLng"));  // the language list is the language page's alone
    EXPECT_EQ(Text("Label1"), "Welcome to the Tool setup wizard!");
    Press("BtnNext");
    EXPECT_FALSE(Visible("Panel1"));
    EXPECT_TRUE(Visible("Panel2"));
    for (const char* p : {"P1", "P2", "P4", "P5", "P6", "P7"}) EXPECT_FALSE(Visible(p)) << p;
    EXPECT_TRUE(Visible("P3"));
    EXPECT_EQ(Text("Text1"), "User Information");
    Press("BtnNext");
    EXPECT_TRUE(Visible("P5"));
    EXPECT_FALSE(Visible("P3"));
    EXPECT_EQ(window_.focused(), "BtnNext");
}

TEST_F(Wizard, EveryPageOffInstallsAndEndsWithoutInput) {
    Start({});
    EXPECT_EQ(sk_test::ReadHost(root_ + "/c/Tool/a.txt"), "payload");
    EXPECT_TRUE(window_.closed());
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_FALSE(fs_->FolderExists(form_->context().state.workDir));
}

TEST_F(Wizard, CancelAsksAndNoLeavesThePageAsItWas) {
    Start({"Welcome", "DestinationFolder"});
    Press("BtnNext");
    window_.QueueAnswer(sk::MsgAnswer::No);
    Press("BtnCancel");
    ASSERT_EQ(window_.Messages().size(), 1u);
    const sk::MessageBoxRequest& box = window_.Messages()[0];
    EXPECT_EQ(box.caption, "Exit Setup");
    EXPECT_EQ(box.text, "Are you sure you want to abort the installation?");
    EXPECT_EQ(box.buttons, sk::MsgButtons::YesNo);
    EXPECT_EQ(box.defaultButton, 1);  // No
    EXPECT_TRUE(box.owned);
    EXPECT_FALSE(window_.closed());
    EXPECT_EQ(Page(), 6);
    EXPECT_TRUE(Visible("P4"));

    window_.QueueAnswer(sk::MsgAnswer::Yes);
    form_->AtTop([this] { window_.Close(); });  // the close box asks the same
    EXPECT_EQ(window_.Messages().size(), 2u);
    EXPECT_TRUE(window_.closed());
    EXPECT_FALSE(fs_->FolderExists(form_->context().state.workDir));
    EXPECT_FALSE(fs_->FolderExists("C:\\Tool"));
}

TEST_F(Wizard, ActivatingAgainKeepsThePage) {
    Start({"Welcome", "DestinationFolder"});
    Press("BtnNext");
    form_->OnActivate();
    EXPECT_EQ(Page(), 6);
}

}  // namespace

namespace {

class Pages : public Wizard {};

TEST_F(Pages, RequiredUserFieldsAreRefusedByFocusAlone) {
    Start({"UserInfo", "DestinationFolder"},
          "InfoUserName=1\r\nInfoCompany=1\r\nInfoCompanyReq=1\r\nInfoCustom=1\r\nInfoCustomReq=1\r\n"
          "InfoCustomName=Serial <AppVersion>\r\n");
    EXPECT_EQ(Text("LUser"), "Name:");
    EXPECT_EQ(Text("LCompany"), "Company:*");
    EXPECT_EQ(Text("LCustomInfo"), "Serial 2:*");
    EXPECT_EQ(window_.focused(), "EUser");
    window_.SetText("EUser", "");
    window_.SetText("ECompany", "");
    Press("BtnNext");
    EXPECT_EQ(Page(), 5);
    EXPECT_EQ(window_.focused(), "ECompany");
    window_.SetText("ECompany", " ");  // blanks are text
    Press("BtnNext");
    EXPECT_EQ(window_.focused(), "ECustomInfo");
    window_.SetText("ECustomInfo", "42");
    Press("BtnNext");
    EXPECT_EQ(Page(), 6);
    EXPECT_TRUE(window_.Messages().empty());
    Press("BtnBack");
    EXPECT_EQ(Text("ECustomInfo"), "42");  // what was typed stays
}

TEST_F(Pages, AHiddenRequiredFieldIsNotChecked) {
    Start({"UserInfo", "DestinationFolder"}, "InfoUserNameReq=1\r\nInfoCustomName=\r\nInfoCustom=1\r\n");
    EXPECT_FALSE(Visible("EUser"));
    EXPECT_EQ(Text("LCustomInfo"), ":");
    window_.SetText("EUser", "");
    Press("BtnNext");
    EXPECT_EQ(Page(), 6);
}

TEST_F(Pages, TheProgramGroupTickGivesTheDefaultBackAndAnEmptyGroupIsRefused) {
    Start({"ProgramGroup", "Ready"}, "[Shortcuts]\r\n0=<Desktop>\\Tool*?<InstallDir>\\a.txt\r\n");
    EXPECT_EQ(Text("Text1"), "Select Programs Menu folder");
    EXPECT_EQ(Text("CheckBox2"), "Don't create a Programs Menu folder");
    EXPECT_TRUE(Visible("CheckBox3"));
    EXPECT_FALSE(Visible("CheckBox4"));
    window_.SetText("ComboBox1", "Typed");
    Press("CheckBox2");
    EXPECT_EQ(Text("ComboBox1"), "Tool");
    EXPECT_FALSE(window_.Enabled("ComboBox1"));
    Press("CheckBox2");
    EXPECT_EQ(Text("ComboBox1"), "Tool");
    EXPECT_TRUE(window_.Enabled("ComboBox1"));

    window_.SetText("ComboBox1", "");
    Press("BtnNext");
    EXPECT_EQ(Page(), 7);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text, "Select Programs Menu folder");
    EXPECT_EQ(window_.Messages()[0].icon, sk::MsgIcon::Warning);
    EXPECT_EQ(window_.focused(), "ComboBox1");
}

TEST_F(Pages, TheReadySummaryListsWhatWillBeDone) {
    struct Case {
        bool noGroup, desktop;
        const char* memo;
    } cases[] = {
        {true, false, "Destination directory:\r\n\tC:\\Tool\r\n\r\n"},
        {false, true,
         "Destination directory:\r\n\tC:\\Tool\r\n\r\nStart Menu folder:\r\n\tTool\r\n\r\nAdditional tasks:\r\n"
         "\tCreate a shortcut on the Desktop\r\n"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Start({"ProgramGroup", "Ready"}, "[Shortcuts]\r\n0=<Desktop>\\Tool*?<InstallDir>\\a.txt\r\n");
        if (c.noGroup) Press("CheckBox2");
        if (!c.desktop) Press("CheckBox3");
        Press("BtnNext");
        EXPECT_EQ(Page(), 8);
        EXPECT_EQ(Text("Memo1"), c.memo);
        EXPECT_EQ(Text("BtnNext"), "&Install");
    }
}

TEST_F(Pages, TheFinishPageShowsAndTicksItsChoicesByTheirKeys) {
    Start({"Finish"},
          "LaunchFile=1\r\nLaunchFileChecked=1\r\nViewReadmeChecked=1\r\nCustomAction=1\r\nCustomActionName=Run "
          "<AppName>\r\n");
    EXPECT_EQ(Page(), 10);
    EXPECT_EQ(Text("Label1"), "Completing the Tool setup wizard");
    EXPECT_EQ(Text("Label2"), "Setup has finished installing Tool 2 on your computer.\r\n\r\nClick Finish to exit the setup.");
    EXPECT_EQ(Text("BtnNext"), "&Finish");
    EXPECT_FALSE(Visible("BtnBack"));
    EXPECT_FALSE(Visible("BtnCancel"));
    EXPECT_TRUE(Visible("CheckLaunchFile") && window_.Checked("CheckLaunchFile"));
    EXPECT_FALSE(Visible("CheckViewReadme"));
    EXPECT_TRUE(window_.Checked("CheckViewReadme"));  // ticked, but hidden
    EXPECT_TRUE(Visible("CheckCustomRun") && !window_.Checked("CheckCustomRun"));
    EXPECT_EQ(Text("CheckCustomRun"), "Run Tool");
    EXPECT_FALSE(Visible("RadioGroup1"));
    Press("BtnNext");
    EXPECT_TRUE(window_.closed());
}

TEST_F(Pages, TheRestartChoiceReplacesTheResultText) {
    Start({"Finish"}, "RestartComputer=1\r\n");
    EXPECT_TRUE(Visible("RadioGroup1"));
    EXPECT_EQ(window_.Selected("RadioGroup1"), 0);
    EXPECT_EQ(Text("Label2"), "Before you can use Tool, you must restart your computer.");
    EXPECT_EQ(window_.Items("RadioGroup1"),
              (std::vector<std::string>{"Yes, I want to restart my computer now.", "No, I will restart my computer later."}));
}

}  // namespace

namespace {

class Finish : public Wizard {
protected:
    std::vector<std::string> Opened() {
        std::vector<std::string> f;
        for (const auto& c : launcher_.calls) f.push_back(c.file);
        return f;
    }
    static constexpr const char* kChoices =
        "LaunchFile=1\r\nLaunchFileChecked=1\r\nLaunchFileName=<InstallDir>\\a.txt\r\nViewReadme=1\r\n"
        "ViewReadmeChecked=1\r\nViewReadmeFile=C:\\readme.txt\r\nCustomAction=1\r\nCustomActionChecked=1\r\n"
        "CustomActionCommand=C:\\custom.txt\r\nRestartComputer=1\r\n";
};

TEST_F(Finish, TheTickedChoicesRunInOrderThenTheRestartThenTheCleanUp) {
    sysinfo_.restartAnswers = {true};
    Start({"Finish"}, kChoices);
    const std::string work = form_->context().state.workDir;
    Press("BtnNext");
    // Through the shell, each in its own folder, without waiting.
    EXPECT_EQ(Opened(), (std::vector<std::string>{"a.txt", "C:\\readme.txt", "C:\\custom.txt"}));
    EXPECT_EQ(launcher_.calls[0].folder, "C:\\Tool");
    EXPECT_FALSE(launcher_.calls[0].waited);
    EXPECT_EQ(sysinfo_.restartCalls, std::vector<std::string>{"restart"});
    EXPECT_TRUE(window_.closed());
    EXPECT_FALSE(fs_->FolderExists(work));
}

TEST_F(Finish, ARefusedRestartAsksOnceMoreWithThePrivilege) {
    struct Case {
        std::vector<bool> answers;
        bool privilegeFails;
        std::vector<std::string> calls;
    } cases[] = {
        {{false, false}, false, {"restart", "privilege", "restart"}},
        {{false}, true, {"restart", "privilege"}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        sysinfo_.restartAnswers = c.answers;
        sysinfo_.privilegeFails = c.privilegeFails;
        Start({}, "RestartComputer=1\r\n");  // no finish page: Finish is pressed at once
        EXPECT_EQ(sysinfo_.restartCalls, c.calls);
        EXPECT_TRUE(window_.closed());
    }
}

TEST_F(Finish, HiddenOrUnchosenChoicesDoNothing) {
    Start({"Finish"}, "LaunchFileChecked=1\r\nLaunchFileName=C:\\x.exe\r\nRestartComputer=1\r\n");
    form_->AtTop([this] { window_.SetSelected("RadioGroup1", 1); });
    Press("BtnNext");
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(sysinfo_.restartCalls.empty());
}

TEST_F(Finish, CancelOnAnEarlierPageLaunchesNothingAndLeavesNothing) {
    Start({"Welcome", "Finish"}, kChoices);
    const std::string work = form_->context().state.workDir;
    window_.QueueAnswer(sk::MsgAnswer::Yes);
    Press("BtnCancel");
    EXPECT_TRUE(window_.closed());
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(sysinfo_.restartCalls.empty());
    EXPECT_FALSE(fs_->FolderExists(work));
    EXPECT_FALSE(fs_->FolderExists("C:\\Tool"));
}

}  // namespace
