// The ready, installing and finish pages: the summary before anything is
// written, the progress of the run, and the result with the finish choices.
#include "base/control_names.h"
#include "completion/finish_actions.h"
#include "platform/window_model.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "wizard/page_table.h"
#include "wizard/pages/pages.h"

namespace sk {

// Rebuilds the summary from the controls on every showing, so choices changed after Back are
// picked up.
const char* SetUpReadyPage(SetupContext& ctx, const PageSpec& page) {
    WindowModel& w = ctx.platform.window;
    w.SetText(ctl::Label7, PageText(ctx, page.section, 2));
    // The headings come from the language file's own [Setup], as they stand.
    std::vector<std::string> m{LanguageText(ctx, "Setup", 0), "\t" + w.Text(ctl::Edit1), ""};
    if (!w.Checked(ctl::CheckBox2)) {
        m.push_back(LanguageText(ctx, "Setup", 1));
        m.push_back("\t" + w.Text(ctl::ComboBox1));
    }
    const bool desktop = w.Checked(ctl::CheckBox3), quickLaunch = w.Checked(ctl::CheckBox4),
               fileType = w.Checked(ctl::CheckBox5);
    if (desktop || quickLaunch || fileType) {
        m.push_back("");
        m.push_back(LanguageText(ctx, "Setup", 2));
        // These captions come from the language file, not from CheckBox3 and CheckBox4, which get
        // theirs only when the program group page is set up, and that page may have been passed
        // over. CheckBox5 is captioned at start-up, so its own text serves.
        if (desktop) m.push_back("\t" + PageText(ctx, Page(page::ProgramGroup).section, 4));
        if (quickLaunch) m.push_back("\t" + PageText(ctx, Page(page::ProgramGroup).section, 5));
        if (fileType) m.push_back("\t" + w.Text(ctl::CheckBox5));
    }
    w.SetItems(ctl::Memo1, m);
    return ctl::BtnNext;
}

// Only sets the caption: ShowPage starts the installation itself, once this page's frame is
// visible.
const char* SetUpInstallingPage(SetupContext& ctx, const PageSpec& page) {
    WindowModel& w = ctx.platform.window;
    w.SetText(ctl::LTask, PageText(ctx, page.section, 2));
    return ctl::BtnCancel;
}

// Must run after the installation, whose installErrors picks the result text. ShowPage also calls
// it when the finish flag is cleared, so the ticks are set before Finish is pressed by itself.
const char* SetUpFinishPage(SetupContext& ctx, const PageSpec& page) {
    WindowModel& w = ctx.platform.window;
    const IniFile& ini = ctx.state.setupIni;
    w.SetText(ctl::Label1, PageText(ctx, page.section, 0));
    const std::string result = LanguageText(ctx, page.section, ctx.state.run.installErrors ? 2 : 3);
    // The raw texts are joined first and expanded once, so the <#> marks between them go through
    // the same expansion.
    w.SetText(ctl::Label2,
              ExpandVariables(ctx, LanguageText(ctx, page.section, 1) + "<#><#>" + result));
    for (const FinishChoice& c : kFinishChoices)
        w.SetText(c.box, c.captionKey ? ExpandVariables(ctx, ReadSetupText(ini, c.captionKey))
                                      : PageText(ctx, page.section, c.captionText));
    // ShowPage has just made Back visible again, so it is hidden here.
    w.SetVisible(ctl::BtnBack, false);
    w.SetVisible(ctl::BtnCancel, false);
    w.SetText(ctl::BtnNext, LanguageText(ctx, "Buttons", 8));
    if (ReadSetupFlag(ini, key::RestartComputer)) {
        w.SetVisible(ctl::RadioGroup1, true);
        // The restart text replaces the whole result, a warning included.
        w.SetText(ctl::Label2, PageText(ctx, page.section, 6));
        w.SetText(ctl::RadioGroup1, PageText(ctx, page.section, 7));
        w.SetItems(ctl::RadioGroup1,
                   {PageText(ctx, page.section, 8), PageText(ctx, page.section, 9)});
    }
    for (const FinishChoice& c : kFinishChoices) {
        // HidePanels has hidden every choice. Showing and ticking have separate keys, so a box can
        // be ticked and stay hidden.
        if (ReadSetupFlag(ini, c.showKey)) w.SetVisible(c.box, true);
        if (ReadSetupFlag(ini, c.tickKey)) w.SetChecked(c.box, true);  // never unticked here
    }
    return ctl::BtnNext;
}

// Finish is BtnNext under the caption set above; this moves the focus without pressing it.
void FocusNext(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    FocusIfPossible(w, ctl::BtnNext);
}

}  // namespace sk
