#include "platform/control_state.h"

#include "base/ini_file.h"

namespace sk {

std::string LineFeeds(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsCombo(const ControlState& c) {
    return c.Is(ControlKind::ComboList) || c.Is(ControlKind::ComboEdit);
}

bool HasItems(const ControlState& c) { return IsCombo(c) || c.Is(ControlKind::RadioGroup); }

void ControlState::Start(const ControlSpec* of) {
    row = of;
    if (!of) {
        text = "Setup";
        visible = false;
        ownFont = FontSpec{};
        return;
    }
    visible = !(of->flags & kHidden);
    enabled = !(of->flags & kDisabled);
    if (of->kind == ControlKind::RadioGroup) {
        items = TextLines(of->text);
        selected = 0;
    } else {
        text = of->text;
    }
    if (of->fontPoints || (of->flags & kBold)) {
        FontSpec f;
        if (of->fontPoints) f.points = of->fontPoints;
        f.bold = (of->flags & kBold) != 0;
        ownFont = f;
    }
}

void ControlState::SetText(const std::string& t) {
    if (Is(ControlKind::ComboList)) {
        // Only one of its items, which it then selects.
        for (size_t i = 0; i < items.size(); ++i)
            if (EqualsNoCase(items[i], t)) return SetSelected(static_cast<int>(i));
    } else if (Is(ControlKind::Memo) || Is(ControlKind::RichEdit)) {
        text = LineFeeds(t);
    } else {
        text = t;
    }
}

std::vector<std::string> ControlState::Items() const {
    if (Is(ControlKind::Memo)) return TextLines(text);
    return HasItems(*this) ? items : std::vector<std::string>{};
}

void ControlState::SetItems(const std::vector<std::string>& list) {
    if (Is(ControlKind::Memo)) {
        std::string all;
        for (size_t i = 0; i < list.size(); ++i) all += (i ? "\n" : "") + list[i];
        text = LineFeeds(all);
    } else if (IsCombo(*this)) {
        items = list;
        selected = -1;
        text.clear();
    } else if (Is(ControlKind::RadioGroup)) {
        items = list;
        if (selected >= static_cast<int>(list.size())) selected = -1;
    }
}

int ControlState::Selected() const { return HasItems(*this) ? selected : -1; }

void ControlState::SetSelected(int index) {
    if (!HasItems(*this)) return;
    selected = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
    if (IsCombo(*this)) text = selected >= 0 ? items[selected] : "";
}

}  // namespace sk
