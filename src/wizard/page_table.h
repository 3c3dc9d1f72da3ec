// The ten pages of the wizard: for each its frame, its panel, the language
// section its texts come from and the flag that lets it appear. The
// navigator moves over this table; the pages' own files set them up. The
// table and its queries live in the header: a program pays only for what
// it uses of them.
#pragma once

#include "base/error.h"
#include "setup/setup_context.h"
#include "wizard/pages/pages.h"

namespace sk {

constexpr int kFirstPage = 1;
constexpr int kInstallingPage = 9;
constexpr int kFinishPage = 10;

enum class PageFrame { Picture, Header };

struct PageSpec {
    int number;
    const char* name;
    PageFrame frame;
    const char* panel;    // the page panel inside the header frame; "" on the picture frame
    const char* section;  // of the language file
    int enabledIndex;     // into WizardState::pageEnabled; -1: always shown
    const char* (*setUp)(SetupContext& ctx);  // returns the control to focus
    bool (*leave)(SetupContext& ctx);         // the check made on Next; nullptr: none
};

inline constexpr PageSpec kPages[] = {
    {1, "language", PageFrame::Picture, "", "Language", 0, SetUpLanguagePage, nullptr},
    {2, "welcome", PageFrame::Picture, "", "Welcome", 1, SetUpWelcomePage, nullptr},
    {3, "license", PageFrame::Header, "P1", "LicenseAgreement", 2, SetUpLicensePage, nullptr},
    {4, "readme", PageFrame::Header, "P2", "Readme", 3, SetUpReadmePage, nullptr},
    {5, "user information", PageFrame::Header, "P3", "UserInformation", 4, SetUpUserInfoPage,
     LeaveUserInfoPage},
    {6, "destination", PageFrame::Header, "P4", "DestinationFolder", 5, SetUpDestinationPage,
     LeaveDestinationPage},
    {7, "program group", PageFrame::Header, "P5", "ShortcutsFolder", 6, SetUpProgramGroupPage,
     LeaveProgramGroupPage},
    {8, "ready", PageFrame::Header, "P6", "ReadyToInstall", 7, SetUpReadyPage, nullptr},
    {9, "installing", PageFrame::Header, "P7", "Install", -1, SetUpInstallingPage, nullptr},
    // Always prepared; its flag only says whether it waits for the user.
    {10, "finish", PageFrame::Picture, "", "SetupComplete", -1, SetUpFinishPage, nullptr},
};

// Page 1 to 10; a ProgramError for any other number.
inline const PageSpec& Page(int number) {
    if (number < kFirstPage || number > kFinishPage) throw ProgramError("no such page");
    return kPages[number - 1];
}

// Which pages may appear: the language page when there is more than one
// language, the others by their Dialog* keys. A start-up step.
void FillPageFlags(SetupContext& ctx);

// Whether a page is shown when the navigation reaches it.
inline bool IsPageShown(const WizardState& wizard, int number) {
    const PageSpec& p = Page(number);
    return p.enabledIndex < 0 || wizard.pageEnabled[p.enabledIndex];
}

// The page the navigation lands on from page: page itself when it is shown,
// else the next shown one in the direction of travel. The installing page
// is always shown, so going forward always lands; going back from the
// first shown page gives 0.
inline int LandingPage(const WizardState& wizard, int page, bool forward) {
    for (; page >= kFirstPage && page <= kFinishPage; page += forward ? 1 : -1)
        if (IsPageShown(wizard, page)) return page;
    return 0;
}

}  // namespace sk
