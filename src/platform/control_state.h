// The values of one control as the program sets and reads them, by the
// rules of window_model.h, without a window: the headless window's records,
// and the Win32 window's until it makes its controls. One place for the
// rules both keep.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/window_layout.h"
#include "platform/window_model.h"

namespace sk {

struct ControlState {
    const ControlSpec* row = nullptr;  // its row of the layout table; null for the form
    std::string text;
    bool visible = true, enabled = true, checked = false;
    std::vector<std::string> items;
    int selected = -1;
    int position = 0;
    std::optional<FontSpec> ownFont;
    bool Is(ControlKind k) const { return row && row->kind == k; }

    // Takes the values the layout table starts `of` with (null: the form's);
    // for a state as constructed.
    void Start(const ControlSpec* of);

    void SetText(const std::string& t);
    bool Checked() const { return Is(ControlKind::CheckBox) && checked; }
    void SetChecked(bool v) {
        if (Is(ControlKind::CheckBox)) checked = v;
    }
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& list);
    int Selected() const;
    void SetSelected(int index);
    int Position() const { return Is(ControlKind::ProgressBar) ? position : 0; }
    void SetPosition(int p) {
        if (Is(ControlKind::ProgressBar)) position = p < 0 ? 0 : p > 100 ? 100 : p;
    }
    // Its own font, or the form's.
    FontSpec Font(const ControlState& form) const { return ownFont ? *ownFont : *form.ownFont; }
};

bool IsCombo(const ControlState& c);
bool HasItems(const ControlState& c);  // the combo boxes and the radio group
// Line ends of a multi-line control read back as single line feeds.
std::string LineFeeds(const std::string& s);

}  // namespace sk
