// The second half of start-up: the setup script, the settings the whole run
// depends on, the language.
#pragma once

#include "setup/setup_context.h"

namespace sk {

// The steps of start-up that belong to the wizard's pages.
struct StartupWizardSteps {
    void (*fillPageFlags)(SetupContext& ctx);         // which pages may appear
    void (*fillProgramGroupList)(SetupContext& ctx);  // the program group page's list
};

void PrepareStartup(SetupContext& ctx, const StartupWizardSteps& wizard);

// The desktop and Quick Launch choices, shown and ticked when a [Shortcuts]
// line asks for such a shortcut, and the file-type choice of [Extensions].
void PrepareShortcutChoices(SetupContext& ctx);

}  // namespace sk
