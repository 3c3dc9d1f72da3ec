#include "wizard/form.h"

#include "base/control_names.h"
#include "completion/finish_actions.h"
#include "wizard/navigator.h"
#include "wizard/page_table.h"
#include "wizard/pages/pages.h"
#include "startup/command_line.h"
#include "startup/preparation.h"
#include "startup/unpacking.h"
#include "platform/window_model.h"

namespace sk {

TForm1::TForm1(Platform platform) : ctx_(platform) { ctx_.platform.window.SetEvents(this); }

void TForm1::RunAtTop(void (*operation)(void*), void* arg) {
    ++depth_;
    try {
        operation(arg);
    } catch (const ProcessExit& e) {
        if (--depth_ == 0) FinishExit(ctx_, e);
        throw;
    }
    --depth_;
}

void TForm1::FormCreate() {
    AtTop([this] {
        ReadUnattendedSwitches(ctx_);
        UnpackSetupData(ctx_);
        try {
            PrepareStartup(ctx_, StartupWizardSteps{FillPageFlags, FillProgramGroupList});
        } catch (const Error& e) {
            // An error no step handles (such as a failing 64-bit query): shown,
            // then the setup ends as at the other start-up exits, leaving no
            // work folder behind.
            AskUser(ctx_, ErrorBox(e.what(), "Setup"));
            AbortSetup(ctx_, kExitFailed);
        }
        // The first page is set up when the window first becomes active, just
        // after it shows: its controls are made before, so that they are
        // there as soon as the window is.
        const PageSpec& first = Page(LandingPage(ctx_.state.wizard, kFirstPage, true));
        if (first.frame == PageFrame::Header) ctx_.platform.window.PreparePage(first.panel);
    });
}

void TForm1::OnClick(const std::string& control) {
    static const struct {
        const char* control;
        void (*handler)(SetupContext&);
    } kClicks[] = {
        {ctl::BtnNext, BtnNextClick},     {ctl::BtnBack, BtnBackClick},
        {ctl::BtnCancel, BtnCancelClick}, {ctl::CheckBox1, CheckBox1Click},
        {ctl::Button4, Button4Click},     {ctl::CheckBox2, CheckBox2Click},
        {ctl::RadioGroup1, FocusNext},
    };
    for (const auto& c : kClicks)
        if (control == c.control) return c.handler(ctx_);
    for (const FinishChoice& c : kFinishChoices)
        if (control == c.box) return FocusNext(ctx_);
}

void TForm1::OnChange(const std::string& control) {
    if (control == ctl::ComboLng) ComboLngChange(ctx_);
    // The window tells only of a user's changes.
    if (control == ctl::EUser || control == ctl::ECompany || control == ctl::ECustomInfo)
        ctx_.state.wizard.userInfoChanged = true;
}

void TForm1::OnKeyPress(const std::string& control, char& key) {
    if (control == ctl::ComboLng) ComboLngKeyPress(ctx_, key);
    if (control == ctl::Edit1) Edit1KeyPress(ctx_, key);
}

void TForm1::OnActivate() { FormActivate(ctx_); }

bool TForm1::OnCloseQuery() { return FormCloseQuery(ctx_); }

void TForm1::OnClose() { FormClose(ctx_); }

}  // namespace sk
