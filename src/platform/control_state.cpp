#include "platform/control_state.h"

#include "base/ascii.h"

namespace sk {

namespace {

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

}  // namespace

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

ControlState InitialState(const ControlSpec* row) {
    ControlState c;
    if (!row) {
        c.text = "Setup";
        c.visible = false;
        c.ownFont = FontSpec{};
        return c;
    }
    const ControlSpec& s = *row;
    c.row = row;
    c.visible = !(s.flags & kHidden);
    c.enabled = !(s.flags & kDisabled);
    if (s.kind == ControlKind::RadioGroup) {
        c.items = TextLines(s.text);
        c.selected = 0;
    } else {
        c.text = s.text;
    }
    if (s.fontPoints || (s.flags & kBold)) {
        FontSpec f;
        if (s.fontPoints) f.points = s.fontPoints;
        f.bold = (s.flags & kBold) != 0;
        c.ownFont = f;
    }
    return c;
}

void ControlState::SetText(const std::string& t) {
    if (Is(ControlKind::ComboList)) {
        // Only one of its items, which it then selects.
        for (size_t i = 0; i < items.size(); ++i)
            if (SameText(items[i], t)) return SetSelected(static_cast<int>(i));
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
