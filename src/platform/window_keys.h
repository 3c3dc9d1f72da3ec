// The wizard's keyboard rules, one set for both windows. Enter presses the
// default button, unless the focus is on a button (which takes Enter
// itself) or in a field whose key handler takes Enter; Esc is Cancel. No
// other key is filtered: the rest go to the focused control, and characters
// typed into a field pass its key handler first.
#pragma once

#include "base/control_names.h"
#include "base/window_layout.h"

namespace sk {

constexpr char kKeyBack = 8;
constexpr char kKeyTab = 9;
constexpr char kKeyEnter = 13;
constexpr char kKeyEsc = 27;

// The button Enter presses when the focus is on no button.
constexpr const char* kDefaultButton = ctl::BtnNext;

enum class KeyRoute {
    Control,  // to the focused control (and its key handler, see TakesKeyPress)
    Button,   // presses `button` as a click would; the focus stays
};

struct KeyTarget {
    KeyRoute route;
    const char* button;
};

// Where Enter, Esc or a character goes with the focus on the control of
// the table row `focused` (null when no control has it).
KeyTarget RouteKey(char key, const ControlSpec* focused);

// Characters typed into a control of this kind are handed to the window's
// key handler (WindowEvents::OnKeyPress) before the control takes them.
inline bool TakesKeyPress(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ComboList ||
           kind == ControlKind::ComboEdit;
}

}  // namespace sk
