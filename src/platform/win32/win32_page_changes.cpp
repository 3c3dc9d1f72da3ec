#include "platform/win32/win32_page_changes.h"

#include "base/window_layout.h"

namespace sk {
namespace win32ui {

void ApplyChange(WindowModel& window, const PendingChange& p) {
    const std::string name =
        p.index < 0 ? kForm : WizardLayout()[static_cast<size_t>(p.index)].name;
    switch (p.what) {
        case Change::Text:
            window.SetText(name, p.text);
            break;
        case Change::Visible:
            window.SetVisible(name, p.value != 0);
            break;
        case Change::Enabled:
            window.SetEnabled(name, p.value != 0);
            break;
        case Change::Checked:
            window.SetChecked(name, p.value != 0);
            break;
        case Change::Items:
            window.SetItems(name, p.items);
            break;
        case Change::Selected:
            window.SetSelected(name, p.value);
            break;
        case Change::Position:
            window.SetPosition(name, p.value);
            break;
    }
}

void RecordChange(ControlState& r, const PendingChange& p) {
    switch (p.what) {
        case Change::Text:
            r.SetText(p.text);
            break;
        case Change::Visible:
            r.visible = p.value != 0;
            break;
        case Change::Enabled:
            r.enabled = p.value != 0;
            break;
        case Change::Checked:
            r.SetChecked(p.value != 0);
            break;
        case Change::Items:
            r.SetItems(p.items);
            break;
        case Change::Selected:
            r.SetSelected(p.value);
            break;
        case Change::Position:
            r.SetPosition(p.value);
            break;
    }
}

}  // namespace win32ui
}  // namespace sk
