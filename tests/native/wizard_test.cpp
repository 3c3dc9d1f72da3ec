// The wizard's page model: which pages a script lets appear and where the
// navigation lands from a page in either direction.
#include <gtest/gtest.h>

#include <algorithm>

#include "sandbox.h"
#include "wizard/page_table.h"
#include "wizard/pages/destination_page.h"

namespace {

class PageModel : public sk_test::Sandbox {};

// Five Dialog* keys are given, one of them 0 and one of them 2, and the rest are left out. The
// form is started but its window is not shown, so the flags can be read before any page has
// landed.
TEST_F(PageModel, TheDialogKeysAndTheLanguageCountDecideThePages) {
    BuildAndStart(
        "[Setup]\r\nAppName=T\r\nAppVersion=1\r\nDialogWelcome=1\r\nDialogLicense="
        "0\r\nDialogDestinationFolder=1\r\n"
        "DialogReady=2\r\nDialogFinish=1\r\n",
        {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"}});
    const sk::WizardState& w = form_->context().state.wizard;
    // One language: no language page. A missing key turns its page off; any
    // number but 0 turns it on.
    const bool expected[9] = {false, true, false, false, false, true, false, true, true};
    // The slots follow the page numbers up to 8. The last slot belongs to DialogFinish, although
    // the finish page is number 10, so a failure labelled page 9 concerns the finish page.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(w.pageEnabled[i], expected[i]) << "page " << i + 1;
    // Zero means no page yet; the first landing happens when the window is shown.
    EXPECT_EQ(w.currentPage, 0);
}

TEST(PageTable, LandingSkipsDisabledPagesInTheDirectionOfTravel) {
    namespace page = sk::page;
    // A fresh state has its pages off, so just the three set below can be landed on by their
    // flags.
    sk::WizardState w;
    // Welcome, destination and ready pages only.
    for (int p : {page::Welcome, page::Destination, page::Ready})
        w.pageEnabled[sk::Page(p).flag] = true;
    // from is the first page to be tried, not the page being left. Next from the welcome page (2)
    // therefore starts at the license page (3) and passes 3, 4 and 5 before it lands on the
    // destination page (6). Back from page 6 starts at 5 and goes down to 2. The finish page is
    // landed on here although its flag is off.
    struct Case {
        int from;
        bool forward;
        int lands;
    } cases[] = {
        {page::Language, true, page::Welcome},       // the first showing: the welcome page
        {page::License, true, page::Destination},    // Next from the welcome page
        {page::ProgramGroup, true, page::Ready},     // Next from the destination page
        {page::Installing, true, page::Installing},  // the installing page is always shown
        {page::Finish, true, page::Finish},
        {page::UserInfo, false, page::Welcome},  // Back from the destination page
        {page::Language, false, 0},              // nothing before the first page: Back is hidden
    };
    for (const Case& c : cases) EXPECT_EQ(sk::LandingPage(w, c.from, c.forward), c.lands) << c.from;

    sk::WizardState none;  // every page off: the first showing goes straight to the run
    EXPECT_EQ(sk::LandingPage(none, page::Language, true), sk::kInstallingPage);
    // Going back with nothing enabled runs out of pages and gives 0, where going forward ends at
    // the installing page.
    EXPECT_EQ(sk::LandingPage(none, page::Ready, false), 0);
    // A number past the last page is refused with an exception when the Page is made.
    EXPECT_THROW(sk::Page(sk::kPageCount + 1), sk::ProgramError);
}

}  // namespace

namespace {

// The wizard walked as a user walks it, on the headless window.
class Wizard : public sk_test::Sandbox {
protected:
    // dialogs: the Dialog* keys that are on, e.g. {"Welcome", "DestinationFolder"}.
    void Start(const std::vector<std::string>& dialogs, const std::string& more = "",
               bool twoLanguages = false) {
        // The language files must lie in the source folder before the script is built, since the
        // build decides how many languages the setup has. With two of them the language page
        // appears.
        if (twoLanguages)
            std::system(("cp '" SK_DATA_DIR "/Englishqs.lng' '" SK_DATA_DIR "/Germanqs.lng' '" +
                         root_ + "/src/'")
                            .c_str());
        // more is added after the Dialog* keys, still inside [Setup]. A test can give plain keys
        // first and then open a section of its own, such as [Shortcuts], but setup keys placed
        // after that would belong to the new section.
        std::string script =
            "[Setup]\r\nAppName=Tool\r\nAppVersion=2\r\nInstallationPath=C:\\Tool\r\nProgramGroup="
            "Tool\r\n";
        for (const std::string& d : dialogs) script += "Dialog" + d + "=1\r\n";
        BuildAndStart(script + more, {{"<InstallDir>\\a.txt??Overwrite?Yes", "payload"}});
        // Showing the window lands on the first page. With no page before the installation
        // enabled, this call also runs the installation, so a test that wants to steer the run
        // must prepare its fakes before Start.
        form_->AtTop([this] { window_.Show(); });
    }
    // Read from the wizard's state, not from the window, so tests check the panels and captions
    // separately.
    int Page() { return form_->context().state.wizard.currentPage; }
    void Press(const char* button) {
        form_->AtTop([&] { window_.Click(button); });
    }
    std::string Text(const char* c) { return window_.Text(c); }
    bool Visible(const char* c) { return window_.Visible(c); }
};

TEST_F(Wizard, NextAndBackWalkTheShownPagesWithTheirButtons) {
    // One press and what the window must show after it. The page numbers are 1 language, 2
    // welcome, 3 license, 4 readme, 5 user information, 6 destination, 7 program group, 8 ready, 9
    // installing and 10 finish.
    struct Step {
        const char* press;  // "" for the first showing
        int page;
        bool back;         // Back shown
        const char* next;  // Next's caption
    };
    // The steps of a case run in one wizard, so each starts from the page the step before it left.
    // The last page before the installation carries "&Install" whichever page that is, and going
    // back turns the caption into "&Next >" again.
    struct Case {
        std::vector<std::string> dialogs;
        bool twoLanguages;
        std::vector<Step> steps;
    } cases[] = {
        // One language: no language page, no Back on the first page shown.
        {{"Welcome", "DestinationFolder"},
         false,
         {{"", 2, false, "&Next >"},
          {"BtnNext", 6, true, "&Install"},
          {"BtnBack", 2, false, "&Next >"}}},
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
        {{"Welcome"},
         true,
         {{"", 1, false, "&Next >"},
          {"BtnNext", 2, true, "&Install"},
          {"BtnBack", 1, false, "&Next >"}}},
    };
    for (const Case& c : cases) {
        // The framework has already called SetUp once, so each round first drops that sandbox and
        // then makes a fresh one. The framework's own TearDown clears the last. The other tests
        // that loop over cases do the same.
        TearDown();
        SetUp();
        Start(c.dialogs, "", c.twoLanguages);
        for (const Step& s : c.steps) {
            // The empty string marks the first showing, where Start has already brought up the
            // page.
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

// Panel1 is the frame of the welcome page and Panel2 that of the inner pages, which hold one of P1
// to P7 at a time. The walk goes from page 2 to 5 to 7, checking that the old panel goes as the
// new one comes.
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
    // The program group page leaves the focus on Next, unlike the user information page, which
    // puts it in a field.
    EXPECT_EQ(window_.focused(), "BtnNext");
}

TEST_F(Wizard, EveryPageOffInstallsAndEndsWithoutInput) {
    // The whole run happens inside this call: no page stops it, and the window is already closed
    // when it returns.
    Start({});
    // The sandbox keeps drive C: in the folder c under root_, so this is C:\Tool\a.txt seen from
    // the host.
    EXPECT_EQ(sk_test::ReadHost(root_ + "/c/Tool/a.txt"), "payload");
    EXPECT_TRUE(window_.closed());
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_FALSE(fs_->FolderExists(form_->context().state.workDir));
}

TEST_F(Wizard, CancelAsksAndNoLeavesThePageAsItWas) {
    Start({"Welcome", "DestinationFolder"});
    Press("BtnNext");
    // The answer has to be queued before the press, because the box is shown and answered inside
    // it.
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
    // A No must leave both the state and the panel at the destination page, with the installation
    // still to come.
    EXPECT_EQ(Page(), 6);
    EXPECT_TRUE(Visible("P4"));

    window_.QueueAnswer(sk::MsgAnswer::Yes);
    form_->AtTop([this] { window_.Close(); });  // the close box asks the same
    // Messages() keeps growing, so the box from the Cancel button is still counted.
    EXPECT_EQ(window_.Messages().size(), 2u);
    EXPECT_TRUE(window_.closed());
    EXPECT_FALSE(fs_->FolderExists(form_->context().state.workDir));
    // The installation never began, so its folder was not made, and the work folder is gone as
    // well.
    EXPECT_FALSE(fs_->FolderExists("C:\\Tool"));
}

TEST_F(Wizard, ActivatingAgainKeepsThePage) {
    Start({"Welcome", "DestinationFolder"});
    Press("BtnNext");
    // A window can be activated many times, for instance when the user comes back from another
    // program. If this landed again as the first showing does, the wizard would jump back to page
    // 2.
    form_->OnActivate();
    EXPECT_EQ(Page(), 6);
}

}  // namespace

namespace {

class Pages : public Wizard {};

TEST_F(Pages, RequiredUserFieldsAreRefusedByFocusAlone) {
    // The name field is shown without InfoUserNameReq, so it may stay empty and its label has no
    // star. The company and the custom field are both shown and required. The custom label is
    // expanded as well: "Serial <AppVersion>" becomes "Serial 2", and then gets its colon and
    // star.
    Start(
        {"UserInfo", "DestinationFolder"},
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
    // Name and company are both empty, yet the focus passes over the name, which is not required,
    // and stops at the first required field that is empty.
    EXPECT_EQ(window_.focused(), "ECompany");
    window_.SetText("ECompany", " ");  // blanks are text
    Press("BtnNext");
    // The company now passes, so the check moves on to the next required field. The fields are
    // refused one at a time.
    EXPECT_EQ(window_.focused(), "ECustomInfo");
    window_.SetText("ECustomInfo", "42");
    Press("BtnNext");
    EXPECT_EQ(Page(), 6);
    // The refusals above showed no box; moving the focus was the whole answer.
    EXPECT_TRUE(window_.Messages().empty());
    Press("BtnBack");
    EXPECT_EQ(Text("ECustomInfo"), "42");  // what was typed stays
}

TEST_F(Pages, AHiddenRequiredFieldIsNotChecked) {
    // The name is required but its field is not shown, so an empty name must not hold the user on
    // a page where it cannot be filled in. The custom field is shown with an empty caption, which
    // leaves the bare colon, and it is not required.
    Start({"UserInfo", "DestinationFolder"},
          "InfoUserNameReq=1\r\nInfoCustomName=\r\nInfoCustom=1\r\n");
    EXPECT_FALSE(Visible("EUser"));
    EXPECT_EQ(Text("LCustomInfo"), ":");
    window_.SetText("EUser", "");
    Press("BtnNext");
    EXPECT_EQ(Page(), 6);
}

TEST_F(Pages, TheProgramGroupTickGivesTheDefaultBackAndAnEmptyGroupIsRefused) {
    // The desktop line in [Shortcuts] is what makes CheckBox3 appear. The group name "Tool" comes
    // from the ProgramGroup key in Start.
    Start({"ProgramGroup", "Ready"}, "[Shortcuts]\r\n0=<Desktop>\\Tool*?<InstallDir>\\a.txt\r\n");
    EXPECT_EQ(Text("Text1"), "Select Programs Menu folder");
    EXPECT_EQ(Text("CheckBox2"), "Don't create a Programs Menu folder");
    EXPECT_TRUE(Visible("CheckBox3"));
    EXPECT_FALSE(Visible("CheckBox4"));
    window_.SetText("ComboBox1", "Typed");
    // Ticking the box puts the default group back and locks the list. Unticking unlocks it but
    // does not bring back "Typed".
    Press("CheckBox2");
    EXPECT_EQ(Text("ComboBox1"), "Tool");
    EXPECT_FALSE(window_.Enabled("ComboBox1"));
    Press("CheckBox2");
    EXPECT_EQ(Text("ComboBox1"), "Tool");
    EXPECT_TRUE(window_.Enabled("ComboBox1"));

    window_.SetText("ComboBox1", "");
    // Unlike the user fields, an empty group is refused with a warning box, and the focus then
    // returns to the list.
    Press("BtnNext");
    EXPECT_EQ(Page(), 7);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text, "Select Programs Menu folder");
    EXPECT_EQ(window_.Messages()[0].icon, sk::MsgIcon::Warning);
    EXPECT_EQ(window_.focused(), "ComboBox1");
}

TEST_F(Pages, TheReadySummaryListsWhatWillBeDone) {
    // The lines are the whole memo, in order. A section ends with an empty line, except the
    // additional tasks at the end, so the first case closes with "". The destination is listed
    // although its page is off.
    struct Case {
        bool noGroup, desktop;
        std::vector<std::string> lines;
    } cases[] = {
        {true, false, {"Destination directory:", "\tC:\\Tool", ""}},
        {false,
         true,
         {"Destination directory:", "\tC:\\Tool", "", "Start Menu folder:", "\tTool", "",
          "Additional tasks:", "\tCreate a shortcut on the Desktop"}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Start({"ProgramGroup", "Ready"},
              "[Shortcuts]\r\n0=<Desktop>\\Tool*?<InstallDir>\\a.txt\r\n");
        // CheckBox2 starts clear and CheckBox3 starts ticked, so one press turns each to what the
        // case wants: no group in the first case, no desktop shortcut either.
        if (c.noGroup) Press("CheckBox2");
        if (!c.desktop) Press("CheckBox3");
        Press("BtnNext");
        EXPECT_EQ(Page(), 8);
        EXPECT_EQ(window_.Items("Memo1"), c.lines);
        EXPECT_EQ(Text("BtnNext"), "&Install");
    }
}

TEST_F(Pages, TheFinishPageShowsAndTicksItsChoicesByTheirKeys) {
    // Three mixes of the two kinds of key: the launch choice is shown and ticked, the readme
    // choice is ticked but not shown, and the custom choice is shown but not ticked. With just the
    // finish page enabled, the installation runs inside Start.
    Start({"Finish"},
          "LaunchFile=1\r\nLaunchFileChecked=1\r\nViewReadmeChecked=1\r\nCustomAction="
          "1\r\nCustomActionName=Run "
          "<AppName>\r\n");
    EXPECT_EQ(Page(), 10);
    EXPECT_EQ(Text("Label1"), "Completing the Tool setup wizard");
    EXPECT_EQ(Text("Label2"),
              "Setup has finished installing Tool 2 on your computer.\r\n\r\nClick Finish to exit "
              "the setup.");
    EXPECT_EQ(Text("BtnNext"), "&Finish");
    // The files are installed by now, so there is nothing left to go back to or cancel.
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
    // The restart key brings up the radio group and gives Label2 its restart text. The first
    // entry, restarting now, is selected from the start.
    Start({"Finish"}, "RestartComputer=1\r\n");
    EXPECT_TRUE(Visible("RadioGroup1"));
    EXPECT_EQ(window_.Selected("RadioGroup1"), 0);
    EXPECT_EQ(Text("Label2"), "Before you can use Tool, you must restart your computer.");
    EXPECT_EQ(window_.Items("RadioGroup1"),
              (std::vector<std::string>{"Yes, I want to restart my computer now.",
                                        "No, I will restart my computer later."}));
}

}  // namespace

namespace {

class Finish : public Wizard {
protected:
    // The files handed to the launcher, in the order of the calls.
    std::vector<std::string> Opened() {
        std::vector<std::string> f;
        for (const auto& c : launcher_.calls) f.push_back(c.file);
        return f;
    }
    // Shows and ticks the three choices and asks for a restart. These are plain [Setup] keys, so a
    // test passes them as they are.
    static constexpr const char* kChoices =
        "LaunchFile=1\r\nLaunchFileChecked=1\r\nLaunchFileName=<InstallDir>\\a.txt\r\nViewReadme="
        "1\r\n"
        "ViewReadmeChecked=1\r\nViewReadmeFile=C:\\readme.txt\r\nCustomAction="
        "1\r\nCustomActionChecked=1\r\n"
        "CustomActionCommand=C:\\custom.txt\r\nRestartComputer=1\r\n";
};

TEST_F(Finish, TheTickedChoicesRunInOrderThenTheRestartThenTheCleanUp) {
    // The next restart request will be granted, so one call is enough and the privilege is not
    // asked for.
    sysinfo_.restartAnswers = {true};
    Start({"Finish"}, kChoices);
    // Copied now, because the wizard has closed and removed the folder by the time it is checked.
    const std::string work = form_->context().state.workDir;
    Press("BtnNext");
    // Through the shell, each in its own folder, without waiting.
    EXPECT_EQ(Opened(), (std::vector<std::string>{"a.txt", "C:\\readme.txt", "C:\\custom.txt"}));
    // The launched file is split for the shell: <InstallDir>\a.txt becomes C:\Tool\a.txt, which is
    // opened as "a.txt" in the folder C:\Tool.
    EXPECT_EQ(launcher_.calls[0].folder, "C:\\Tool");
    EXPECT_FALSE(launcher_.calls[0].waited);
    EXPECT_EQ(sysinfo_.restartCalls, std::vector<std::string>{"restart"});
    EXPECT_TRUE(window_.closed());
    EXPECT_FALSE(fs_->FolderExists(work));
}

TEST_F(Finish, ARefusedRestartAsksOnceMoreWithThePrivilege) {
    // answers holds what the system says to each restart request in turn. After a first refusal
    // the privilege is asked for. If that succeeds, the restart is tried once more and a second
    // refusal ends it; if the privilege fails, there is no second try.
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
        // Set after SetUp, which renews the fakes, and before Start, which already runs through to
        // the restart.
        sysinfo_.restartAnswers = c.answers;
        sysinfo_.privilegeFails = c.privilegeFails;
        Start({}, "RestartComputer=1\r\n");  // no finish page: Finish is pressed at once
        EXPECT_EQ(sysinfo_.restartCalls, c.calls);
        // A restart that never came about still closes the wizard.
        EXPECT_TRUE(window_.closed());
    }
}

TEST_F(Finish, HiddenOrUnchosenChoicesDoNothing) {
    // The launch choice is ticked and has a file, but LaunchFile is missing, so it is hidden and
    // must not run.
    Start({"Finish"}, "LaunchFileChecked=1\r\nLaunchFileName=C:\\x.exe\r\nRestartComputer=1\r\n");
    // Entry 1 is the later restart, so no request may reach the system.
    form_->AtTop([this] { window_.SetSelected("RadioGroup1", 1); });
    Press("BtnNext");
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(sysinfo_.restartCalls.empty());
}

TEST_F(Finish, CancelOnAnEarlierPageLaunchesNothingAndLeavesNothing) {
    Start({"Welcome", "Finish"}, kChoices);
    const std::string work = form_->context().state.workDir;
    // The cancelled run gets past the question, and the ticked choices in kChoices must then count
    // for nothing.
    window_.QueueAnswer(sk::MsgAnswer::Yes);
    Press("BtnCancel");
    EXPECT_TRUE(window_.closed());
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(sysinfo_.restartCalls.empty());
    EXPECT_FALSE(fs_->FolderExists(work));
    EXPECT_FALSE(fs_->FolderExists("C:\\Tool"));
}

}  // namespace

namespace {

class Texts : public Wizard {
protected:
    // Writes a small document into the source folder. It has to be called before Start, which
    // builds the setup from that folder.
    void AddRtf(const std::string& name, const std::string& body) {
        sk_test::WriteHost(root_ + "/src/" + name, "{\\rtf1\\ansi " + body + "}");
    }
};

TEST_F(Texts, CheckBoxModeAsksForTheAgreementOnEveryShowing) {
    // The names begin with L for the license and R for the readme. The language stands after the
    // letter, and (Default) serves languages without a file of their own.
    AddRtf("L(Default).rtf", "License text");
    AddRtf("R(Default).rtf", "Readme text");
    Start({"License", "Readme", "DestinationFolder"}, "AcceptAgreement=1\r\n");
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(Text("Text1"), "License Agreement");
    EXPECT_EQ(window_.Get("RichEdit1").text, "License text");
    EXPECT_TRUE(Visible("CheckBox1"));
    EXPECT_FALSE(Visible("Label11"));
    // In this mode Next stays disabled until the box is ticked. Ticking it moves the focus on to
    // Next, so the user can go on with the keyboard.
    EXPECT_FALSE(window_.Enabled("BtnNext"));
    EXPECT_EQ(window_.focused(), "CheckBox1");
    form_->AtTop([this] { window_.UserClick("CheckBox1"); });
    EXPECT_TRUE(window_.Enabled("BtnNext"));
    EXPECT_EQ(window_.focused(), "BtnNext");
    Press("BtnNext");
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(window_.Get("RichEdit2").text, "Readme text");
    Press("BtnBack");
    // An agreement does not outlast the page: coming back clears the tick and disables Next until
    // it is given again.
    EXPECT_FALSE(window_.Checked("CheckBox1"));
    EXPECT_FALSE(window_.Enabled("BtnNext"));
    form_->AtTop([this] { window_.UserClick("CheckBox1"); });
    // Next follows the box both ways, so taking the tick back disables it once more.
    form_->AtTop([this] { window_.UserClick("CheckBox1"); });  // unticked again
    EXPECT_FALSE(window_.Enabled("BtnNext"));
}

TEST_F(Texts, IAgreeWinsOverInstallAndStartsTheInstallation) {
    // The license page is the last before the installation, so its button could carry either
    // caption. The agreement's caption wins, yet the press still starts the installation, as the
    // installed file shows.
    Start({"License"});  // no license file: the view stays empty, the page works
    EXPECT_EQ(Text("BtnNext"), "&I Agree");
    EXPECT_TRUE(Visible("Label11"));
    EXPECT_FALSE(Visible("CheckBox1"));
    EXPECT_EQ(window_.Get("RichEdit1").text, "");
    Press("BtnNext");
    EXPECT_EQ(sk_test::ReadHost(root_ + "/c/Tool/a.txt"), "payload");
    EXPECT_TRUE(window_.closed());
}

TEST_F(Texts, TheLanguagesOwnTextOrTheDefault) {
    // English has a license of its own and German has none, so changing the language on the first
    // page must also change which text the license page loads.
    AddRtf("LEnglish.rtf", "English license");
    AddRtf("L(Default).rtf", "Default license");
    Start({"License"}, "DefaultLanguage=English\r\n", true);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Text("ComboLng"), "English");
    Press("BtnNext");
    EXPECT_EQ(window_.Get("RichEdit1").text, "English license");
    Press("BtnBack");
    const std::vector<std::string> names = window_.Items("ComboLng");
    const int german =
        static_cast<int>(std::find(names.begin(), names.end(), "German") - names.begin());
    // find gives the end when the name is missing, which makes the index 2 for a list of two. The
    // check stops the test before it picks an entry that does not exist.
    ASSERT_LT(german, 2);
    form_->AtTop([&] { window_.UserPick("ComboLng", german); });
    EXPECT_EQ(Text("BtnNext"), "&Weiter >");  // the captions follow at once
    EXPECT_EQ(window_.focused(), "ComboLng");
    form_->AtTop([this] { window_.UserKey('\r'); });  // Enter in the list is Next
    // The welcome page is off, so the language page leads straight to the license page.
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(window_.Get("RichEdit1").text, "Default license");
    EXPECT_EQ(Text("Text1"), sk::IniFile::Parse(sk_test::ReadHost(SK_DATA_DIR "/Germanqs.lng"))
                                 .ReadText("LicenseAgreement", "0"));
}

TEST_F(Texts, TheFileTypeChoiceFollowsTheLanguagePicked) {
    // The extension line opens its own section after the setup key. Its "dat" becomes ".dat" in
    // the caption of CheckBox5.
    Start({"ProgramGroup"}, "DefaultLanguage=English\r\n[Extensions]\r\n0=dat*?Tool file\r\n",
          true);
    // The wizard is still on the language page, so the caption of a later page is filled in before
    // that page is shown.
    EXPECT_EQ(Text("CheckBox5"), "Associate program with file type: .dat");
    const std::vector<std::string> names = window_.Items("ComboLng");
    const int german =
        static_cast<int>(std::find(names.begin(), names.end(), "German") - names.begin());
    ASSERT_LT(german, 2);
    form_->AtTop([&] { window_.UserPick("ComboLng", german); });
    Press("BtnNext");
    EXPECT_EQ(Page(), 7);
    // The shipped German file is Windows-1252; its texts are UTF-8 inside.
    EXPECT_EQ(Text("CheckBox5"), "Programm mit dem Dateityp .dat verkn\xC3\xBCpfen");
}

// The destination page, reached with chosen script keys, arguments and payload size.
class Destination : public Wizard {
protected:
    // The builder sets FilesSize: the payload's size is the space needed.
    void StartOn(const std::string& more, std::vector<std::string> args = {}, size_t payload = 7) {
        // more comes first inside [Setup], ahead of the fixed keys, and the first of two equal
        // keys wins. That is how a test replaces InstallationPath. For the same reason more must
        // not open another section, or the fixed keys would fall into it.
        std::string script = "[Setup]\r\n" + more +
                             "AppName=Tool\r\nAppVersion=2\r\nInstallationPath=C:\\Tool\r\n"
                             "DialogUserInfo=1\r\nDialogDestinationFolder=1\r\nDialogReady=1\r\n";
        Build(script + "UpgradeMode=1\r\n",
              {{"<InstallDir>\\a.txt??Overwrite?Yes", std::string(payload, 'p')}});
        // The arguments must be in place before FormCreate, so the form is built and created in
        // separate steps here.
        form_->context().arguments = std::move(args);
        form_->AtTop([this] {
            form_->FormCreate();
            window_.Show();
        });
        // Leaves the user information page, which comes first, for the destination page. Back from
        // there returns to the user fields.
        Press("BtnNext");
    }
};

TEST_F(Destination, ShowsTheNeededAndTheFreeSpace) {
    // 5142781 bytes over 1048576 is 4.904, shown with two decimals. The comma is the system's
    // separator, set before the wizard starts.
    fs_->SetFreeSpace('C', 5142781);
    system_.decimalSeparator = ",";
    StartOn("", {}, 1023);
    EXPECT_EQ(Page(), 6);
    EXPECT_EQ(Text("Text1"), "Select application folder");
    EXPECT_EQ(Text("Label10"), "Setup will install Tool 2 in the folder shown below.");
    EXPECT_EQ(Text("Label6"),
              "To install to a different folder, click Browse and select another folder.");
    EXPECT_EQ(Text("Button4"), "&Browse...");
    EXPECT_EQ(Text("LSpaceRequired"), "Required free space: 1023 Byte(s)");
    EXPECT_EQ(Text("LSpaceFree"), "Available free space: 4,90 MB");
}

// The largest unit that goes into the size at least once is taken, and the rounding comes after
// that choice. 1048575 is one byte short of a megabyte, so it stays in KB and 1023.999 rounds to
// "1024.00 KB". A negative size fits no larger unit and is given in bytes.
TEST_F(Destination, FormatByteSizeChoosesTheUnitByTheWholeQuotient) {
    StartOn("");
    struct {
        int64_t n;
        const char* text;
    } cases[] = {{5142781, "4.90 MB"},
                 {1024, "1.00 KB"},
                 {1023, "1023 Byte(s)"},
                 {0, "0 Byte(s)"},
                 {1048575, "1024.00 KB"},
                 {-5, "-5 Byte(s)"},
                 {1073741824LL * 3 / 2, "1.50 GB"}};
    for (const auto& c : cases) EXPECT_EQ(sk::FormatByteSize(form_->context(), c.n), c.text) << c.n;
}

TEST_F(Destination, RefusesAShortFolderAndADriveWithoutRoom) {
    // The payload needs 1000 bytes. A folder of one character is refused as too short, while "C:"
    // passes. On drive D: 999 free bytes are one too few and 1000 are enough.
    struct Case {
        const char* folder;
        // The room on drive D:; drive C: has 1000 bytes in every case.
        int64_t free;
        const char* message;  // "" when Next passes
        const char* focus;
    } cases[] = {
        {"C", 100, "Please choose the directory for the installation.", "Edit1"},
        {"C:", 1000, "", ""},
        {"D:\\App", 999, "Drive D: doesn't contain enough free space.", "Button4"},
        {"D:\\App", 1000, "", ""},         // exactly enough
        {"\\\\server\\share", 0, "", ""},  // no drive: no space check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        TearDown();
        SetUp();
        fs_->SetFreeSpace('C', 1000);
        fs_->SetFreeSpace('D', c.free);
        StartOn("", {}, 1000);
        window_.SetText("Edit1", c.folder);
        Press("BtnNext");
        if (!*c.message) {
            // Next went through to the ready page, with no box on the way.
            EXPECT_EQ(Page(), 8);
            EXPECT_TRUE(window_.Messages().empty());
            continue;
        }
        EXPECT_EQ(Page(), 6);
        ASSERT_EQ(window_.Messages().size(), 1u);
        EXPECT_EQ(window_.Messages()[0].text, c.message);
        EXPECT_EQ(window_.Messages()[0].icon, sk::MsgIcon::Warning);
        // The focus goes where the user can mend it: to the field for a bad folder, to Browse for
        // a full drive.
        EXPECT_EQ(window_.focused(), c.focus);
        EXPECT_EQ(Text("Edit1"), c.folder);
    }
}

TEST_F(Destination, BrowseMakesTheFolderByTheMode) {
    struct Case {
        int mode;
        const char* edit;
        const char* picked;
        const char* result;
    } cases[] = {
        {0, "C:\\Program Files\\Tool\\", "E:\\", "E:\\Tool"},
        {0, "C:\\Program Files\\Tool", "D:\\Apps", "D:\\Apps\\Tool"},
        {2, "C:\\Tool", "E:\\Data\\Old", "E:\\"},
        {2, "C:\\Tool", "E:\\", "E:\\"},
        {1, "C:\\Tool", "E:\\", "E:\\"},
        {1, "C:\\Tool", "E:\\Data", "E:\\Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.picked);
        TearDown();
        SetUp();
        StartOn("SelectFolderMode=" + std::to_string(c.mode) + "\r\n");
        window_.SetText("Edit1", c.edit);
        // Queued before the press, since Browse opens the picker and takes its answer at once.
        window_.QueueFolder(std::string(c.picked));
        Press("Button4");
        ASSERT_EQ(window_.FolderRequests().size(), 1u);
        EXPECT_EQ(window_.FolderRequests()[0].caption, "Select application folder:");
        EXPECT_EQ(Text("Edit1"), c.result);
        EXPECT_EQ(window_.focused(), "BtnNext");
    }
    // Cancelled: nothing changes.
    window_.QueueFolder(std::nullopt);
    // This runs in the sandbox of the last case, so the field still holds the E:\Data picked
    // there.
    Press("Button4");
    EXPECT_EQ(Text("Edit1"), "E:\\Data");
}

TEST_F(Destination, TheDefaultFollowsTheUserFieldsAndSlashPWinsOnEveryShowing) {
    // The path depends on the user name, so the default has to be worked out again once the page
    // with that field is left.
    StartOn("InstallationPath=C:\\<UserName>\r\nInfoUserName=1\r\n");
    Press("BtnBack");
    form_->AtTop([this] { window_.UserType("EUser", "Ann"); });
    Press("BtnNext");
    EXPECT_EQ(Text("Edit1"), "C:\\Ann");
    // The field is filled again when the page is shown, so a folder typed here is lost on going
    // back and returning.
    window_.SetText("Edit1", "C:\\Mine");
    Press("BtnBack");
    Press("BtnNext");
    EXPECT_EQ(Text("Edit1"), "C:\\Ann");  // once changed, on every showing

    TearDown();
    SetUp();
    StartOn("", {"/P", "D:\\Fixed"});
    EXPECT_EQ(Text("Edit1"), "D:\\Fixed");
    // The same walk with /P: the typed folder gives way to the switch when the page is shown
    // again.
    window_.SetText("Edit1", "C:\\Other");
    Press("BtnBack");
    Press("BtnNext");
    EXPECT_EQ(Text("Edit1"), "D:\\Fixed");
}

// The default built on a user field is made again once the user changes the
// field, and /P is laid over it again: the switch still wins.
TEST_F(Destination, SlashPWinsOverADefaultBuiltOnAChangedUserField) {
    StartOn("InstallationPath=C:\\<UserName>\r\nInfoUserName=1\r\n", {"/P", "D:\\Fixed"});
    EXPECT_EQ(Text("Edit1"), "D:\\Fixed");
    Press("BtnBack");
    // The new name would make the default C:\Ann, which must not show through.
    form_->AtTop([this] { window_.UserType("EUser", "Ann"); });
    Press("BtnNext");
    EXPECT_EQ(Page(), 6);
    EXPECT_EQ(Text("Edit1"), "D:\\Fixed");
}

TEST_F(Destination, EnterInTheFolderFieldIsNext) {
    // A fixed figure, far more than the 7 bytes needed, keeps the space check from depending on
    // the host's disk.
    fs_->SetFreeSpace('C', 1 << 20);
    StartOn("");
    // The folder is typed as a user would type it, and Enter must carry it on to the ready page
    // unchanged.
    form_->AtTop([this] { window_.UserType("Edit1", "C:\\Typed"); });
    form_->AtTop([this] { window_.UserKey('\r'); });
    EXPECT_EQ(Page(), 8);
    EXPECT_EQ(Text("Edit1"), "C:\\Typed");
}

}  // namespace

namespace {

class LateCancel : public Wizard {};

// Cancel confirmed while the registry task runs: the rest of the registry
// lines are skipped, the run completes, and the setup ends once the finish
// page is set up: nothing launched, nothing left behind.
TEST_F(LateCancel, DuringTheRegistryTaskTheRunCompletesAndNothingIsLeft) {
    // Two values, A and then B, so that the question can come while a line is still to be done.
    // B's absence shows that the rest was skipped.
    const std::string registry =
        "[Registry]\r\n0=HKEY_CURRENT_USER\\Software\\T*?A*?REG_SZ*?1*?No*?No\r\n"
        "1=HKEY_CURRENT_USER\\Software\\T*?B*?REG_SZ*?2*?No*?No\r\n";
    Start({"Ready", "Finish"},
          "LaunchFile=1\r\nLaunchFileChecked=1\r\nLaunchFileName=C:\\x.exe\r\n" + registry);
    const std::string work = form_->context().state.workDir;
    bool asked = false;
    // The run calls this hook whenever it lets the window handle its messages, which is how the
    // test gets in during the run. It waits for the task label to name the registry step.
    window_.onProcessMessages = [&] {
        if (asked || window_.Text("LTask") != "Creating registry entries...") return;
        // Set before Close, so that messages handled during the question cannot ask a second time.
        asked = true;
        window_.QueueAnswer(sk::MsgAnswer::Yes);
        // Called directly and not through AtTop, because the hook already runs inside the click on
        // Next.
        window_.Close();
    };
    // Stays -1 if no exit is thrown. The cancelled run ends with a ProcessExit that comes out
    // through AtTop, and its code is checked below.
    int code = -1;
    try {
        form_->AtTop([this] { window_.Click("BtnNext"); });
    } catch (const sk::ProcessExit& e) {
        code = e.code;
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(code, sk::kExitCancelled);
    EXPECT_EQ(sk_test::ReadHost(root_ + "/c/Tool/a.txt"), "payload");  // the file task was done
    EXPECT_FALSE(registry_.ValueExists(sk::RegRoot::CurrentUser, "Software\\T", "B", false));
    // The finish page was reached, and yet its ticked launch choice did not run, as the empty
    // launcher shows.
    EXPECT_EQ(Page(), 10);
    EXPECT_TRUE(launcher_.calls.empty());
    EXPECT_FALSE(fs_->FolderExists(work));
}

}  // namespace
