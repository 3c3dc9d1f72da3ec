// The user information page: up to three fields the script asks for, the
// required ones marked with "*" and refused, by focus only, when empty.
#include "base/control_names.h"
#include "platform/window_model.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "wizard/page_table.h"
#include "wizard/pages/pages.h"

namespace sk {
namespace {

struct Field {
    const char* label;
    const char* edit;
    const char* showKey;
    const char* requiredKey;
};

const Field kFields[] = {
    {ctl::LUser, ctl::EUser, key::InfoUserName, key::InfoUserNameReq},
    {ctl::LCompany, ctl::ECompany, key::InfoCompany, key::InfoCompanyReq},
    {ctl::LCustomInfo, ctl::ECustomInfo, key::InfoCustom, key::InfoCustomReq},
};

}  // namespace

const char* SetUpUserInfoPage(SetupContext& ctx, const PageSpec& page) {
    WindowModel& w = ctx.platform.window;
    const IniFile& ini = ctx.state.setupIni;
    w.SetText(ctl::Label5, PageText(ctx, page.section, 2));
    const char* focus = nullptr;
    for (int i = 0; i < 3; ++i) {
        const Field& f = kFields[i];
        const bool shown = ReadSetupFlag(ini, f.showKey);
        w.SetVisible(f.label, shown);
        w.SetVisible(f.edit, shown);
        if (!shown) continue;
        // The custom label is the script's name and the colon, expanded together.
        std::string label =
            i < 2 ? PageText(ctx, page.section, 3 + i)
                  : ExpandVariables(ctx, ReadSetupText(ini, key::InfoCustomName) + ":");
        if (ReadSetupFlag(ini, f.requiredKey)) label += "*";
        w.SetText(f.label, label);
        if (!focus) focus = f.edit;
    }
    return focus;  // none shown: the focus stays where it is
}

bool LeaveUserInfoPage(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    const IniFile& ini = ctx.state.setupIni;
    for (const Field& f : kFields) {
        if (!ReadSetupFlag(ini, f.showKey) || !ReadSetupFlag(ini, f.requiredKey)) continue;
        // Blanks count as text; only an empty field is refused.
        if (!w.Text(f.edit).empty()) continue;
        FocusIfPossible(w, f.edit);
        return false;
    }
    return true;
}

}  // namespace sk
