#include "platform/window_keys.h"

#include <cstring>

namespace sk {

KeyTarget RouteKey(char key, const ControlSpec* focused) {
    if (key == kKeyEsc) return {KeyRoute::Button, ctl::BtnCancel};
    if (key != kKeyEnter) return {KeyRoute::Control, nullptr};
    if (!focused) return {KeyRoute::Button, kDefaultButton};
    // Their handlers turn Enter into Next themselves.
    if (std::strcmp(focused->name, ctl::ComboLng) == 0 ||
        std::strcmp(focused->name, ctl::Edit1) == 0)
        return {KeyRoute::Control, nullptr};
    if (focused->kind == ControlKind::Button) return {KeyRoute::Button, focused->name};
    return {KeyRoute::Button, kDefaultButton};
}

}  // namespace sk
