#include "wizard/page_table.h"

#include "base/error.h"
#include "platform/window_model.h"
#include "script/setup_keys.h"

namespace sk {
namespace {

const PageSpec kPages[] = {
    {1, "language", PageFrame::Picture, "", "Language", 0},
    {2, "welcome", PageFrame::Picture, "", "Welcome", 1},
    {3, "license", PageFrame::Header, "P1", "LicenseAgreement", 2},
    {4, "readme", PageFrame::Header, "P2", "Readme", 3},
    {5, "user information", PageFrame::Header, "P3", "UserInformation", 4},
    {6, "destination", PageFrame::Header, "P4", "DestinationFolder", 5},
    {7, "program group", PageFrame::Header, "P5", "ShortcutsFolder", 6},
    {8, "ready", PageFrame::Header, "P6", "ReadyToInstall", 7},
    {9, "installing", PageFrame::Header, "P7", "Install", -1},
    // Always prepared; its flag only says whether it waits for the user.
    {10, "finish", PageFrame::Picture, "", "SetupComplete", -1},
};

// The keys behind pageEnabled[1..8].
const char* const kDialogKeys[8] = {"DialogWelcome",      "DialogLicense", "DialogReadme", "DialogUserInfo",
                                    "DialogDestinationFolder", "DialogProgramGroup", "DialogReady",
                                    "DialogFinish"};

}  // namespace

const PageSpec& Page(int number) {
    if (number < kFirstPage || number > kFinishPage) throw ProgramError("no page " + std::to_string(number));
    return kPages[number - 1];
}

void FillPageFlags(SetupContext& ctx) {
    SetupState& s = ctx.state;
    s.wizard.pageEnabled[0] = ctx.platform.window.Items("ComboLng").size() > 1;
    for (int i = 0; i < 8; ++i) s.wizard.pageEnabled[i + 1] = ReadSetupFlag(s.setupIni, kDialogKeys[i]);
}

bool IsPageShown(const WizardState& wizard, int number) {
    const PageSpec& p = Page(number);
    return p.enabledIndex < 0 || wizard.pageEnabled[p.enabledIndex];
}

int LandingPage(const WizardState& wizard, int page, bool forward) {
    for (; page >= kFirstPage && page <= kFinishPage; page += forward ? 1 : -1)
        if (IsPageShown(wizard, page)) return page;
    return 0;
}

}  // namespace sk
