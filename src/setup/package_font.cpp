#include "setup/package_font.h"

#include "platform/system.h"

namespace sk {

void RemoveSetupFont(SetupContext& ctx) {
    const std::string& font = ctx.state.fontFile;
    try {
        if (font.empty() || !ctx.platform.files.FileExists(font)) return;
        ctx.platform.fonts.RemoveFont(font);
        ctx.platform.fonts.BroadcastFontChange();
    } catch (const Error&) {
    }
}

}  // namespace sk
