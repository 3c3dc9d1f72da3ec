#include "wizard/form.h"

#include "script/languages.h"
#include "startup/preparation.h"
#include "startup/unpacking.h"
#include "startup/work_folder.h"

namespace sk {

TForm1::TForm1(Platform platform) : ctx_(platform) { ctx_.platform.window.SetEvents(this); }

void TForm1::FormCreate() {
    UnpackSetupData(ctx_);
    PrepareStartup(ctx_);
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
