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
