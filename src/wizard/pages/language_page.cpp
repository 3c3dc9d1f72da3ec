// The language page and the welcome page: the picture frame with a title,
// a body text and, on the language page, the language list.
#include "base/control_names.h"
#include "platform/window_model.h"
#include "script/languages.h"
#include "script/variables.h"
#include "wizard/page_table.h"
#include "wizard/pages/pages.h"

namespace sk {

std::string PageText(SetupContext& ctx, const char* section, int index) {
    return ExpandVariables(ctx, LanguageText(ctx, section, index));
}

namespace {

const char* SetUpPictureTexts(SetupContext& ctx, const char* section) {
    WindowModel& w = ctx.platform.window;
    w.SetText(ctl::Label1, PageText(ctx, section, 0));
    w.SetText(ctl::Label2, PageText(ctx, section, 1));
    return ctl::BtnNext;
}

}  // namespace

const char* SetUpLanguagePage(SetupContext& ctx, const PageSpec& page) {
    return SetUpPictureTexts(ctx, page.section);
}

const char* SetUpWelcomePage(SetupContext& ctx, const PageSpec& page) {
    return SetUpPictureTexts(ctx, page.section);
}

void ComboLngChange(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    ctx.state.languageIni = IniFile();
    ApplyLanguage(ctx, LanguagePath(ctx, w.Text(ctl::ComboLng)));
    // Start-up captioned the file-type choice in the first language.
    if (ctx.state.setupIni.HasSection("Extensions"))
        w.SetText(ctl::CheckBox5, FileTypeCaption(ctx));
    FocusIfPossible(w, ctl::ComboLng);
}

void ComboLngKeyPress(SetupContext& ctx, char& key) {
    if (key != '\r') return;
    key = 0;
    ctx.platform.window.Click(ctl::BtnNext);
}

}  // namespace sk
