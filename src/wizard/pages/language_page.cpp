#include "wizard/pages/language_page.h"

#include "platform/window_model.h"
#include "script/languages.h"

namespace sk {

void ComboLngChange(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    ctx.state.languageIni = IniFile();
    ApplyLanguage(ctx, LanguagePath(ctx, w.Text("ComboLng")));
    if (w.CanFocus("ComboLng")) w.SetFocus("ComboLng");
}

void ComboLngKeyPress(SetupContext& ctx, char& key) {
    if (key != 13) return;
    key = 0;
    ctx.platform.window.Click("BtnNext");
}

}  // namespace sk
