// What the wizard window holds for controls that are not made yet: the
// program's changes to the controls of a page not yet made, kept in order
// until the page is made, and the pages read before the window exists,
// which are made with it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/control_state.h"
#include "platform/window_model.h"

namespace sk {
namespace win32ui {

enum class Change { Text, Visible, Enabled, Checked, Items, Selected, Position };

struct PendingChange {
    int index;  // the control's row in the layout table, -1: the form
    Change what;
    std::string text;
    std::vector<std::string> items;
    int value;
};

// Makes a change on the window through its ordinary setters.
void ApplyChange(WindowModel& window, const PendingChange& p);
// Notes a change in a control's record, before the window exists.
void RecordChange(ControlState& record, const PendingChange& p);

class PageChanges {
public:
    void Keep(PendingChange p) { changes_.push_back(std::move(p)); }
    // Takes out, in order, the changes whose control onPage(index) names.
    template <typename OnPage>
    std::vector<PendingChange> Take(OnPage onPage) {
        std::vector<PendingChange> taken, rest;
        for (PendingChange& p : changes_) (onPage(p.index) ? taken : rest).push_back(std::move(p));
        changes_.swap(rest);
        return taken;
    }
    // A read before the window: its page is made with the window.
    void NoteRead(int page) {
        for (int p : readPages_)
            if (p == page) return;
        readPages_.push_back(page);
    }
    std::vector<int> TakeRead() {
        std::vector<int> pages;
        pages.swap(readPages_);
        return pages;
    }

private:
    std::vector<PendingChange> changes_;
    std::vector<int> readPages_;
};

}  // namespace win32ui
}  // namespace sk
