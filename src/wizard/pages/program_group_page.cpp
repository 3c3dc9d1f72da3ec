#include "wizard/pages/program_group_page.h"

#include "script/setup_keys.h"
#include "script/variables.h"
#include "platform/system.h"
#include "platform/window_model.h"

namespace sk {

void FillProgramGroupList(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    const std::string d = ExpandVariables(ctx, ReadSetupText(ctx.state.setupIni, "ProgramGroup"));
    std::vector<std::string> items{d};
    std::string menu;
    switch (ReadSetupInteger(ctx.state.setupIni, "UserMenu")) {
        case 0:
        case 2:
            menu = GetVariableValue(ctx, "<ProgramsMenu>");
            break;
        case 1:
            menu = GetVariableValue(ctx, "<CommonProgramsMenu>");
            break;
        default:
            break;
    }
    if (!menu.empty()) {
        try {
            for (const DirEntry& e : ctx.platform.files.List(menu + "\\*.*"))
                if (e.isFolder && e.name != "." && e.name != "..") items.push_back(e.name + "\\" + d);
        } catch (const Error&) {
            // A menu that cannot be listed offers the default alone.
        }
    }
    w.SetItems("ComboBox1", items);
    w.SetSelected("ComboBox1", 0);
    w.SetText("ComboBox1", d);
}

}  // namespace sk
