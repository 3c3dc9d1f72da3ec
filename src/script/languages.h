// The language files: found in the work folder, one chosen and applied to
// the window, and changed from the language list.
#pragma once

#include <string>

#include "startup/setup_context.h"

namespace sk {

// Fills ComboLng, chooses the start language and applies it. Without any
// language file the package is damaged (stage code 0).
void LoadLanguages(SetupContext& ctx);
// Opens a language file as the current one and applies its window texts.
void ApplyLanguage(SetupContext& ctx, const std::string& path);
// The user picked another language.
void ComboLngChange(SetupContext& ctx);
// A key pressed in the language list: Enter moves on to the next page.
void ComboLngKeyPress(SetupContext& ctx, char& key);

// A text of the current language file ("" when missing).
std::string LanguageText(SetupContext& ctx, const std::string& section, int index);

// [Messages] index (or fallback when the file has none) formatted with one
// argument. A text that is no valid format is shown as it stands with the
// argument on a line of its own: a faulty language file must not end the
// setup at the moment it reports something else.
std::string LanguageMessage(SetupContext& ctx, int index, const std::string& argument, const char* fallback = "");

}  // namespace sk
