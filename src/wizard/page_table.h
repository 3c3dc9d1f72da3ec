// The ten pages of the wizard: for each its frame, its panel, the language
// section its texts come from and the flag that lets it appear. The
// navigator moves over this table; the pages' own files set them up.
#pragma once

#include "setup/setup_context.h"

namespace sk {

constexpr int kFirstPage = 1;
constexpr int kInstallingPage = 9;
constexpr int kFinishPage = 10;

enum class PageFrame { Picture, Header };

struct PageSpec {
    int number;
    const char* name;
    PageFrame frame;
    const char* panel;     // the page panel inside the header frame; "" on the picture frame
    const char* section;   // of the language file
    int enabledIndex;      // into WizardState::pageEnabled; -1: always shown
};

// Page 1 to 10; a ProgramError for any other number.
const PageSpec& Page(int number);

// Which pages may appear: the language page when there is more than one
// language, the others by their Dialog* keys. A start-up step.
void FillPageFlags(SetupContext& ctx);

// Whether a page is shown when the navigation reaches it.
bool IsPageShown(const WizardState& wizard, int number);

// The page the navigation lands on from page: page itself when it is shown,
// else the next shown one in the direction of travel. The installing page
// is always shown, so going forward always lands; going back from the
// first shown page gives 0.
int LandingPage(const WizardState& wizard, int page, bool forward);

}  // namespace sk
