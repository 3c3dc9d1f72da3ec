#include "wizard/page_table.h"

#include "platform/window_model.h"
#include "script/setup_keys.h"

namespace sk {
namespace {

// The keys behind pageEnabled[1..8].
const char* const kDialogKeys[8] = {
    key::DialogWelcome,           key::DialogLicense,      key::DialogReadme, key::DialogUserInfo,
    key::DialogDestinationFolder, key::DialogProgramGroup, key::DialogReady,  key::DialogFinish};

}  // namespace

void FillPageFlags(SetupContext& ctx) {
    SetupState& s = ctx.state;
    s.wizard.pageEnabled[0] = ctx.platform.window.Items("ComboLng").size() > 1;
    for (int i = 0; i < 8; ++i)
        s.wizard.pageEnabled[i + 1] = ReadSetupFlag(s.setupIni, kDialogKeys[i]);
}

}  // namespace sk
