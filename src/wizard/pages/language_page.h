// The language page: the language list's handlers.
#pragma once

#include "setup/setup_context.h"

namespace sk {

// The user picked another language: its texts apply at once.
void ComboLngChange(SetupContext& ctx);

// A key pressed in the language list: Enter moves on to the next page.
void ComboLngKeyPress(SetupContext& ctx, char& key);

}  // namespace sk
