/*
 * Fills the flags that page navigation reads, from the setup script's dialog keys and the language
 * list.
 */
#include "wizard/page_table.h"

#include "base/control_names.h"
#include "platform/window_model.h"
#include "script/setup_keys.h"

namespace sk {

void FillPageFlags(SetupContext& ctx) {
    SetupState& s = ctx.state;
    for (const PageSpec& p : kPages) {
        if (p.flag < 0) continue;
        // The language list must be filled first: one entry gives 1 > 1, a cleared flag.
        s.wizard.pageEnabled[p.flag] = p.dialogKey
                                           ? ReadSetupFlag(s.setupIni, p.dialogKey)
                                           : ctx.platform.window.Items(ctl::ComboLng).size() > 1;
    }
}

}  // namespace sk
