#include "script/languages.h"

#include "script/setup_keys.h"
#include "script/variables.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"
#include "setup/exits.h"
#include "platform/system_queries.h"

namespace sk {
namespace {

IniFile OpenIni(SetupContext& ctx, const std::string& path) {
    std::string text;
    // A file that does not exist reads as empty.
    return ReadTextFile(ctx.platform.files, ctx.platform.system, path, &text) ? IniFile::Parse(text)
                                                                              : IniFile();
}

}  // namespace

std::string LanguagePath(SetupContext& ctx, const std::string& name) {
    return ctx.state.workDir + "\\" + name + "qs.lng";
}

std::string LanguageText(SetupContext& ctx, const std::string& section, int index) {
    return ctx.state.languageIni.ReadText(section, std::to_string(index));
}

std::string LanguageMessage(SetupContext& ctx, int index, const std::string& argument,
                            const char* fallback) {
    std::string text = LanguageText(ctx, "Messages", index);
    if (text.empty()) text = fallback;
    // The line breaks go in first: a format shown whole has them too.
    return FormatOrAppend(ReplaceAllNoCase(text, "<#>", "\r\n"), argument, "\r\n");
}

void LoadLanguages(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    std::vector<std::string> names;
    for (const DirEntry& e : ctx.platform.files.List(ctx.state.workDir + "\\*qs.lng"))
        if (!e.isFolder) names.push_back(e.name.substr(0, e.name.size() - 6));
    w.SetItems(ctl::ComboLng, names);
    if (names.empty()) {
        ctx.state.setupIni = IniFile();
        ReportDamagedPackage(ctx, 0);
    }
    int selected = -1;
    std::string def = ReadSetupText(ctx.state.setupIni, key::DefaultLanguage);
    for (size_t i = 0; i < names.size() && selected < 0; ++i)
        if (names[i] == def) selected = static_cast<int>(i);  // letter case counts
    std::string system = std::to_string(ctx.platform.system.SystemDefaultLangId());
    if (ReadSetupFlag(ctx.state.setupIni, key::AutoDetectLanguage)) {
        // Every file is looked at: the last one with the system's id wins.
        for (size_t i = 0; i < names.size(); ++i)
            if (OpenIni(ctx, LanguagePath(ctx, names[i])).ReadText("Info", "id") == system)
                selected = static_cast<int>(i);
    }
    // Nothing chosen: the first language rather than none at all.
    if (selected < 0) selected = 0;
    w.SetSelected(ctl::ComboLng, selected);
    ApplyLanguage(ctx, LanguagePath(ctx, w.Text(ctl::ComboLng)));
}

void ApplyLanguage(SetupContext& ctx, const std::string& path) {
    WindowModel& w = ctx.platform.window;
    ctx.state.languageIni = OpenIni(ctx, path);
    std::string title = ExpandVariables(ctx, LanguageText(ctx, "Title", 0));
    w.SetText(kForm, title);
    w.SetApplicationTitle(title);
    w.SetText(ctl::Label1, ExpandVariables(ctx, LanguageText(ctx, "Language", 0)));
    w.SetText(ctl::Label2, ExpandVariables(ctx, LanguageText(ctx, "Language", 1)));
    w.SetText(ctl::BtnBack, LanguageText(ctx, "Buttons", 0));
    w.SetText(ctl::BtnNext, LanguageText(ctx, "Buttons", 1));
    w.SetText(ctl::BtnCancel, LanguageText(ctx, "Buttons", 2));
}

std::string FileTypeCaption(SetupContext& ctx) {
    std::string ext = ctx.state.setupIni.ReadText("Extensions", "0");
    // A line without "*?" names no extension: the caption shows a lone ".".
    const size_t cut = ext.find("*?");
    ext = "." + (cut == std::string::npos ? std::string() : ext.substr(0, cut));
    const std::string caption = LanguageText(ctx, "ShortcutsFolder", 6);
    return FormatOrAppend(caption, ext, " ");
}

bool ConfirmCancel(SetupContext& ctx) {
    const std::string caption = ExpandVariables(ctx, LanguageText(ctx, "Messages", 0));
    const std::string text = ExpandVariables(ctx, LanguageText(ctx, "Messages", 1));
    const MessageBoxRequest box = Owned(QuestionBox(text, caption, MsgButtons::YesNo, 1));
    // Someone pressed Cancel or closed the window: under /Q that stands.
    return AskUser(ctx, box, MsgAnswer::Yes) == MsgAnswer::Yes;
}

}  // namespace sk
