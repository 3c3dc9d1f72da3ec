// The language files: found in the work folder, one chosen and applied to
// the window, and changed from the language list.
#pragma once

#include <string>

#include "setup/setup_context.h"

namespace sk {

// Fills ComboLng, chooses the start language and applies it. Without any
// language file the package is damaged (stage code 0).
void LoadLanguages(SetupContext& ctx);
// Opens a language file as the current one and applies its window texts.
void ApplyLanguage(SetupContext& ctx, const std::string& path);
// The file of a language in the work folder.
std::string LanguagePath(SetupContext& ctx, const std::string& name);

// The caption of the file-type choice in the current language: [ShortcutsFolder]
// 6 with the extension of [Extensions] 0 (the text before its first "*?").
std::string FileTypeCaption(SetupContext& ctx);

// A text of the current language file ("" when missing).
std::string LanguageText(SetupContext& ctx, const std::string& section, int index);

// [Messages] index (or fallback when the file has none) formatted with one
// argument. A text that is no valid format is shown as it stands with the
// argument on a line of its own: a faulty language file must not end the
// setup at the moment it reports something else.
std::string LanguageMessage(SetupContext& ctx, int index, const std::string& argument,
                            const char* fallback = "");

// The close question of the wizard: [Messages] 1 under the caption
// [Messages] 0, Yes and No, No the default. True when the user confirms.
bool ConfirmCancel(SetupContext& ctx);

}  // namespace sk
