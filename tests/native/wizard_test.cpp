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
