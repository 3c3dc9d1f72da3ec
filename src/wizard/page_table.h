// The pages of the wizard: for each its name, its frame, its panel, the
// language section its texts come from and the flag that lets it appear. The
// navigator moves over this table; the pages' own files set them up. The
// table and its queries live in the header: a program pays only for what
// it uses of them.
#pragma once

#include "base/error.h"
#include "script/setup_keys.h"
#include "setup/setup_context.h"
#include "wizard/pages/pages.h"

namespace sk {

// The pages by name, numbered in the order the wizard shows them.
namespace page {
enum : int {
    Language = 1,
    Welcome,
    License,
    Readme,
    UserInfo,
    Destination,
    ProgramGroup,
    Ready,
    Installing,
    Finish,
};
}  // namespace page

constexpr int kFirstPage = page::Language;
constexpr int kInstallingPage = page::Installing;
constexpr int kFinishPage = page::Finish;

enum class PageFrame { Picture, Header };

struct PageSpec {
    int number;
    const char* name;
    PageFrame frame;
    // The page panel inside the header frame; "" on the picture frame.
    const char* panel;
    // Of the language file: on the header frame, texts 0 and 1 are the
    // header's title and subtitle, which ShowPage sets.
    const char* section;
    // Into WizardState::pageEnabled; -1: none.
    int flag;
    // The [Setup] key that fills the flag; nullptr on the language page,
    // whose flag says whether there is more than one language.
    const char* dialogKey;
    // Whether a cleared flag passes the page over; the finish page is
    // always prepared, and its flag only says whether it waits for the user.
    bool flagHides;
    const char* (*setUp)(SetupContext& ctx, const PageSpec& page);  // returns the control to focus
    bool (*leave)(SetupContext& ctx);  // the check made on Next; nullptr: none
};

inline constexpr PageSpec kPages[] = {
    {page::Language, "language", PageFrame::Picture, "", "Language", 0, nullptr, true,
     SetUpLanguagePage, nullptr},
    {page::Welcome, "welcome", PageFrame::Picture, "", "Welcome", 1, key::DialogWelcome, true,
     SetUpWelcomePage, nullptr},
    {page::License, "license", PageFrame::Header, "P1", "LicenseAgreement", 2, key::DialogLicense,
     true, SetUpLicensePage, nullptr},
    {page::Readme, "readme", PageFrame::Header, "P2", "Readme", 3, key::DialogReadme, true,
     SetUpReadmePage, nullptr},
    {page::UserInfo, "user information", PageFrame::Header, "P3", "UserInformation", 4,
     key::DialogUserInfo, true, SetUpUserInfoPage, LeaveUserInfoPage},
    {page::Destination, "destination", PageFrame::Header, "P4", "DestinationFolder", 5,
     key::DialogDestinationFolder, true, SetUpDestinationPage, LeaveDestinationPage},
    {page::ProgramGroup, "program group", PageFrame::Header, "P5", "ShortcutsFolder", 6,
     key::DialogProgramGroup, true, SetUpProgramGroupPage, LeaveProgramGroupPage},
    {page::Ready, "ready", PageFrame::Header, "P6", "ReadyToInstall", 7, key::DialogReady, true,
     SetUpReadyPage, nullptr},
    {page::Installing, "installing", PageFrame::Header, "P7", "Install", -1, nullptr, false,
     SetUpInstallingPage, nullptr},
    {page::Finish, "finish", PageFrame::Picture, "", "SetupComplete", 8, key::DialogFinish, false,
     SetUpFinishPage, nullptr},
};

constexpr int kPageCount = static_cast<int>(sizeof(kPages) / sizeof(kPages[0]));

// The flags the table fills, one a row that has one, in the order of the rows.
constexpr int PageFlagCount() {
    int n = 0;
    for (const PageSpec& p : kPages)
        if (p.flag >= 0) ++n;
    return n;
}

constexpr bool PagesInOrder() {
    int flag = 0;
    for (int i = 0; i < kPageCount; ++i) {
        if (kPages[i].number != i + 1) return false;
        if (kPages[i].flag >= 0 && kPages[i].flag != flag++) return false;
    }
    return kPages[kPageCount - 1].number == kFinishPage;
}

static_assert(PagesInOrder(), "rows by page number, flags numbered in row order");
static_assert(PageFlagCount() == kPageFlagCount, "WizardState::pageEnabled has one a flag");

// Page 1 to kPageCount; a ProgramError for any other number.
inline const PageSpec& Page(int number) {
    if (number < kFirstPage || number > kFinishPage) Raise<ProgramError>("no such page");
    return kPages[number - 1];
}

// Which pages may appear: the language page when there is more than one
// language, the others by their Dialog* keys. A start-up step.
void FillPageFlags(SetupContext& ctx);

// Whether a page is shown when the navigation reaches it.
inline bool IsPageShown(const WizardState& wizard, int number) {
    const PageSpec& p = Page(number);
    return p.flag < 0 || !p.flagHides || wizard.pageEnabled[p.flag];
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
