#include "wizard/navigator.h"

#include "base/control_names.h"
#include "completion/finish_actions.h"
#include "engine/installation.h"
#include "platform/window_model.h"
#include "script/languages.h"
#include "wizard/page_table.h"
#include "wizard/pages/pages.h"

namespace sk {
namespace {

// Whether any page from first to last (inclusive) is shown.
bool AnyShown(const WizardState& wizard, int first, int last) {
    for (int p = first; p <= last; ++p)
        if (IsPageShown(wizard, p)) return true;
    return false;
}

// Every panel the pages show, and what pages show only at times: each
// page shows its own again.
void HidePanels(WindowModel& w) {
    w.SetVisible(ctl::Panel1, false);
    w.SetVisible(ctl::Panel2, false);
    for (const PageSpec& p : kPages)
        if (*p.panel) w.SetVisible(p.panel, false);
    w.SetVisible(ctl::ComboLng, false);
    for (const FinishChoice& c : kFinishChoices) w.SetVisible(c.box, false);
    w.SetVisible(ctl::RadioGroup1, false);
}

void ShowFrame(WindowModel& w, const PageSpec& page) {
    if (page.frame == PageFrame::Picture) {
        w.SetVisible(ctl::Panel1, true);
        if (page.number == page::Language) w.SetVisible(ctl::ComboLng, true);
    } else {
        w.SetVisible(page.panel, true);
        w.SetVisible(ctl::Panel2, true);
    }
}

}  // namespace

void ShowPage(SetupContext& ctx, int page, bool forward) {
    WindowModel& w = ctx.platform.window;
    WizardState& wiz = ctx.state.wizard;
    // Disabled pages are passed over in the direction of travel; the
    // installing page is always shown, so going forward always lands.
    const int landed = LandingPage(wiz, page, forward);
    if (landed == 0) return;  // Back is hidden before the first shown page
    page = landed;
    wiz.currentPage = page;

    w.SetVisible(ctl::BtnBack, true);
    w.SetVisible(ctl::BtnNext, true);
    w.SetEnabled(ctl::BtnNext, true);
    HidePanels(w);
    // Button captions stand as the language file has them.
    w.SetText(ctl::BtnBack, LanguageText(ctx, "Buttons", 0));
    w.SetText(ctl::BtnNext, LanguageText(ctx, "Buttons", 1));
    w.SetText(ctl::BtnCancel, LanguageText(ctx, "Buttons", 2));
    if (page < kInstallingPage) {
        if (!AnyShown(wiz, page + 1, kInstallingPage - 1))
            w.SetText(ctl::BtnNext, LanguageText(ctx, "Buttons", 3));
        if (!AnyShown(wiz, kFirstPage, page - 1)) w.SetVisible(ctl::BtnBack, false);
    }

    const PageSpec& row = Page(page);
    const char* focus = row.setUp(ctx, row);
    // After the set-up: the destination page's title may name the folder
    // its set-up has just put in the field.
    if (row.frame == PageFrame::Header) {
        w.SetText(ctl::Text1, PageText(ctx, row.section, 0));
        w.SetText(ctl::Text2, PageText(ctx, row.section, 1));
    }
    ShowFrame(w, row);
    if (focus) FocusIfPossible(w, focus);

    if (page == kInstallingPage) {
        w.SetVisible(ctl::BtnBack, false);
        w.SetVisible(ctl::BtnNext, false);
        FocusIfPossible(w, ctl::BtnCancel);
        RunInstallation(ctx);
        ShowPage(ctx, kFinishPage, true);
        if (wiz.closeGranted) {
            // Cancel confirmed after the run's last look: the user cancelled,
            // so nothing is launched or restarted, but nothing is left behind.
            RunFinishActions(ctx, false);
            EndProcess(kExitCancelled);
        }
    } else if (page == kFinishPage && !wiz.pageEnabled[Page(kFinishPage).flag] &&
               !wiz.closeGranted) {
        // No finish page to wait on: Finish is pressed as by the user.
        w.Click(ctl::BtnNext);
    }
}

void FormActivate(SetupContext& ctx) {
    WizardState& wiz = ctx.state.wizard;
    if (!wiz.pendingFirstPage) return;
    wiz.pendingFirstPage = false;
    ShowPage(ctx, kFirstPage, true);
}

void BtnNextClick(SetupContext& ctx) {
    const int page = ctx.state.wizard.currentPage;
    if (page < kFirstPage) return;
    const PageSpec& row = Page(page);
    if (row.leave && !row.leave(ctx)) return;
    if (page == kFinishPage) {
        ctx.platform.window.Close();
        return;
    }
    if (page < kInstallingPage) ShowPage(ctx, page + 1, true);
}

void BtnBackClick(SetupContext& ctx) {
    const int page = ctx.state.wizard.currentPage;
    if (page > kFirstPage) ShowPage(ctx, page - 1, false);
}

void BtnCancelClick(SetupContext& ctx) { ctx.platform.window.Close(); }

bool FormCloseQuery(SetupContext& ctx) {
    WizardState& wiz = ctx.state.wizard;
    if (wiz.currentPage != kFinishPage) {
        if (!ConfirmCancel(ctx)) return false;
        if (wiz.currentPage == kInstallingPage) {
            // The run below this handler looks at the flag: in the file task
            // it ends the setup; otherwise it completes and the setup ends
            // once the finish page is set up (ShowPage).
            ctx.state.run.cancelRequested = true;
            wiz.closeGranted = true;
            ctx.platform.window.ProcessMessages();
            return false;
        }
        ctx.state.exitCode = kExitCancelled;
    } else {
        ctx.state.exitCode = CompletedExitCode(ctx);
    }
    // On any page but the finish page the choices are hidden: only the
    // clean-up takes effect.
    RunFinishActions(ctx);
    return true;
}

void FormClose(SetupContext&) {}

}  // namespace sk
