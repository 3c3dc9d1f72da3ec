// The program group page: the group below the Programs menu, declining it,
// and the desktop, Quick Launch and file-type choices prepared at start-up.
#include "base/control_names.h"
#include "setup/exits.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "startup/command_line.h"
#include "platform/system.h"
#include "platform/window_model.h"
#include "wizard/page_table.h"
#include "wizard/pages/pages.h"

namespace sk {

void FillProgramGroupList(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    const std::string d =
        ExpandVariables(ctx, ReadSetupText(ctx.state.setupIni, key::ProgramGroup));
    std::vector<std::string> items{d};
    std::string menu;
    // A silent run shows no list: the default alone, without looking up
    // the menu's folder (the shell's library) or listing it.
    switch (IsSilentInstallation(ctx) ? -1 : ReadSetupInteger(ctx.state.setupIni, key::UserMenu)) {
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
                if (e.isFolder && e.name != "." && e.name != "..")
                    items.push_back(e.name + "\\" + d);
        } catch (const Error&) {
            // A menu that cannot be listed offers the default alone.
        }
    }
    w.SetItems(ctl::ComboBox1, items);
    w.SetSelected(ctl::ComboBox1, 0);
    w.SetText(ctl::ComboBox1, d);
}

const char* SetUpProgramGroupPage(SetupContext& ctx, const PageSpec& page) {
    WindowModel& w = ctx.platform.window;
    w.SetText(ctl::Label3, PageText(ctx, page.section, 2));
    w.SetText(ctl::CheckBox2, PageText(ctx, page.section, 3));
    w.SetText(ctl::CheckBox3, PageText(ctx, page.section, 4));
    w.SetText(ctl::CheckBox4, PageText(ctx, page.section, 5));
    return ctl::BtnNext;
}

void CheckBox2Click(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    // Ticked or unticked, the field goes back to the default group.
    w.SetText(ctl::ComboBox1,
              ExpandVariables(ctx, ReadSetupText(ctx.state.setupIni, key::ProgramGroup)));
    w.SetEnabled(ctl::ComboBox1, !w.Checked(ctl::CheckBox2));
}

bool LeaveProgramGroupPage(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    if (!w.Text(ctl::ComboBox1).empty()) return true;
    const std::string text = PageText(ctx, "ShortcutsFolder", 0);
    AskUser(ctx, Owned(WarningBox(text, w.Text(ctl::Form1))));
    FocusIfPossible(w, ctl::ComboBox1);
    return false;
}

}  // namespace sk
