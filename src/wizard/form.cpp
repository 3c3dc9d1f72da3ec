#include "wizard/form.h"

#include "engine/installation.h"
#include "script/languages.h"
#include "startup/preparation.h"
#include "startup/unpacking.h"
#include "startup/work_folder.h"

namespace sk {

TForm1::TForm1(Platform platform) : ctx_(platform) { ctx_.platform.window.SetEvents(this); }

void TForm1::FormCreate() {
    UnpackSetupData(ctx_);
    try {
        PrepareStartup(ctx_);
    } catch (const Error& e) {
        // An error no step handles (such as a failing 64-bit query): shown,
        // then the setup ends as at the other start-up exits, leaving no
        // work folder behind.
        MessageBoxRequest box;
        box.text = e.what();
        box.caption = "Setup";
        box.icon = MsgIcon::Error;
        ctx_.platform.window.ShowMessage(box);
        AbortSetup(ctx_, 1);
    }
}

void TForm1::OnChange(const std::string& control) {
    if (control == "ComboLng") ComboLngChange(ctx_);
}

void TForm1::OnKeyPress(const std::string& control, char& key) {
    if (control == "ComboLng") ComboLngKeyPress(ctx_, key);
}

void TForm1::OnActivate() {
    // The first activation shows the first page; the pages come later, so
    // for now the window keeps the picture frame.
    ctx_.state.pendingFirstPage = false;
}

bool TForm1::OnCloseQuery() { return true; }

void TForm1::OnClose() {
    // What the finish leaves clean: the package's font and the work folder.
    RemoveSetupFont(ctx_);
    RemoveWorkFolder(ctx_);
}

}  // namespace sk
