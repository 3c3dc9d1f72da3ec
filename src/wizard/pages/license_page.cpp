// The license and readme pages: a rich-text file of the chosen language (or
// the default one) to read, and on the license page the agreement to accept.
#include "base/control_names.h"
#include "platform/system.h"
#include "platform/window_model.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "wizard/page_table.h"
#include "wizard/pages/pages.h"

namespace sk {
namespace {

// "L" or "R" + the language's name, or the default file when the language
// has none of its own. A file that cannot be shown leaves the view as it was.
void LoadText(SetupContext& ctx, const char* view, const char* prefix) {
    FileSystem& fs = ctx.platform.files;
    WindowModel& w = ctx.platform.window;
    std::string path = ctx.state.workDir + "\\" + prefix + w.Text(ctl::ComboLng) + ".rtf";
    if (!fs.FileExists(path)) path = ctx.state.workDir + "\\" + prefix + "(Default).rtf";
    try {
        w.LoadRichText(view, path);
    } catch (const Error&) {
    }
}

}  // namespace

const char* SetUpLicensePage(SetupContext& ctx, const PageSpec& page) {
    WindowModel& w = ctx.platform.window;
    w.SetText(ctl::Label4, PageText(ctx, page.section, 2));
    w.SetText(ctl::Label11, PageText(ctx, page.section, 3));
    w.SetText(ctl::CheckBox1, PageText(ctx, page.section, 4));
    w.SetVisible(ctl::Label11, false);
    w.SetVisible(ctl::CheckBox1, false);
    const char* focus;
    if (ReadSetupFlag(ctx.state.setupIni, key::AcceptAgreement)) {
        // Asked again on every showing, also after Back.
        w.SetChecked(ctl::CheckBox1, false);
        w.SetVisible(ctl::CheckBox1, true);
        w.SetEnabled(ctl::BtnNext, false);
        focus = ctl::CheckBox1;
    } else {
        // Pressing I Agree is the acceptance; its caption wins over Install.
        w.SetChecked(ctl::CheckBox1, true);
        w.SetVisible(ctl::Label11, true);
        w.SetText(ctl::BtnNext, LanguageText(ctx, "Buttons", 11));
        w.SetEnabled(ctl::BtnNext, true);
        focus = ctl::BtnNext;
    }
    LoadText(ctx, ctl::RichEdit1, "L");
    return focus;
}

void CheckBox1Click(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    const bool accepted = w.Checked(ctl::CheckBox1);
    w.SetEnabled(ctl::BtnNext, accepted);
    if (accepted) FocusIfPossible(w, ctl::BtnNext);
}

const char* SetUpReadmePage(SetupContext& ctx, const PageSpec& page) {
    WindowModel& w = ctx.platform.window;
    w.SetText(ctl::Label18, PageText(ctx, page.section, 2));
    LoadText(ctx, ctl::RichEdit2, "R");
    return ctl::BtnNext;
}

}  // namespace sk
