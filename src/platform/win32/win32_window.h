// The wizard window with real Win32 controls, built from WizardLayout().
//
// Changes made by the program (SetText, SetChecked, SetSelected, SetItems)
// raise no events; only a user's action or Click() does. Click() sends a
// button in sight BM_CLICK; one nobody sees (the window hidden, as in a
// silent run) gets the same effect without taking the focus. Enter and Esc
// are taken before the dialog manager, by the rules of window_keys.h.
//
// The window and its controls are made when something first needs them (a
// box it owns, a handle, the focus, showing): until then the values are held
// in a record, which answers the reads, and every change is made on the
// controls after, in order. A silent run that shows no box makes none.
//
// The application title is kept but not shown: the window is the only
// top-level window, so its taskbar button carries the window's own text.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "platform/control_state.h"
#include "platform/win32/win32_page_changes.h"
#include "platform/win32/win32_scaling.h"
#include "platform/window_model.h"
#include "base/window_layout.h"

namespace sk {

class Win32Window : public WindowModel {
public:
    Win32Window();
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    void SetEvents(WindowEvents* events) override { events_ = events; }
    bool Has(const std::string& name) const override;
    std::string Text(const std::string& name) const override;
    void SetText(const std::string& name, const std::string& text) override;
    bool Visible(const std::string& name) const override;
    void SetVisible(const std::string& name, bool visible) override;
    bool Enabled(const std::string& name) const override;
    void SetEnabled(const std::string& name, bool enabled) override;
    bool Checked(const std::string& name) const override;
    void SetChecked(const std::string& name, bool checked) override;
    std::vector<std::string> Items(const std::string& name) const override;
    void SetItems(const std::string& name, const std::vector<std::string>& items) override;
    int Selected(const std::string& name) const override;
    void SetSelected(const std::string& name, int index) override;
    int Position(const std::string& name) const override;
    void SetPosition(const std::string& name, int position) override;
    bool CanFocus(const std::string& name) const override;
    void SetFocus(const std::string& name) override;
    std::string Focused() const override;
    void Click(const std::string& name) override;
    void LoadPicture(const std::string& name, const std::string& path) override;
    FontSpec Font(const std::string& name) const override;
    void SetFont(const std::string& name, const FontSpec& font) override;
    void SetApplicationTitle(const std::string& title) override { appTitle_ = title; }
    MsgAnswer ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> BrowseForFolder(const std::string& caption,
                                               const std::string& startFolder) override;
    void ProcessMessages() override;
    void ProcessMessagesIfDue() override;
    void PreparePage(const std::string& panel) override;
    void Show() override;
    void Close() override;

    void LoadRichText(const std::string& name, const std::string& path) override;
    // For a run that will show the window: the display is set up on another
    // thread meanwhile (under Wine its desktop is a process of its own, which
    // the first call that needs it starts and waits for); the window, when
    // made, waits for that thread.
    void PrepareDisplay();
    // Runs until the window is destroyed; returns 0.
    int RunMessageLoop();
    // The window of a control, or of the wizard for "Form1"; null after Close.
    HWND Handle(const std::string& name) const;
    const std::string& ApplicationTitle() const { return appTitle_; }

private:
    struct Control {
        const ControlSpec* row = nullptr;
        HWND hwnd = nullptr;
        int parent = -1;      // index of the parent control, -1 for the form
        int page = -1;        // the page panel it is made with, -1: made with the window
        bool isPage = false;  // a page panel
        bool made = false;    // a page panel whose controls are made
        bool ownFont = false;
        FontSpec font;
        HFONT hfont = nullptr;      // own font, or null
        HBITMAP picture = nullptr;  // images
        mutable win32ui::ScaledPicture scaled;
        std::vector<HWND> radios;  // the radio group's buttons
        std::vector<std::string> items;
        int lastSelected = 0;
    };

    static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ImageProc(HWND, UINT, WPARAM, LPARAM);
    // A control's own window procedure, replaced by ours; the record is kept
    // in the control's user data. (comctl32's SetWindowSubclass keeps it in
    // a window property, which costs a round trip to Wine's server for
    // every message.)
    struct Hook {
        Win32Window* self;
        UINT_PTR id;
        WNDPROC old;
    };
    std::vector<std::unique_ptr<Hook>> hooks_;
    void HookControl(HWND h, UINT_PTR id);
    static LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM);

    LRESULT OnFormMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    // Messages a container (the form, a panel, a group box) gets from its children.
    bool OnChildMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    void OnCommand(WPARAM wp, HWND from);
    LRESULT OnCtlColor(HDC dc, HWND from);
    bool PreTranslate(const MSG& msg);
    void Pump(const MSG& msg);
    void MoveFocusFrom(HWND h);

    // Handlers run inside window procedures, where an exception must not
    // pass: it is kept, no handler runs after it, and the call that led
    // there (Click, Show, the loops) throws it.
    template <typename F>
    void Fire(F f) {
        if (!events_ || pending_) return;
        try {
            f();
        } catch (...) {
            KeepPending();
        }
    }
    void KeepPending();
    void Rethrow();

    // The controls' table (rows, parents, pages), then the windows.
    void Plan();
    void Create();
    // Makes the window where it is not yet made: the changes held are made
    // on it in order, and the pages whose controls were read are made, as
    // each read would have made its page.
    void Need() const;
    void Made();
    // A control's record before the window; a read notes its page.
    ControlState& Recorded(const std::string& name);
    const ControlState& ReadRecord(const std::string& name) const {
        NoteRead(name);
        return const_cast<Win32Window*>(this)->Recorded(name);
    }
    // A read before the window: its page is made with the window.
    void NoteRead(const std::string& name) const;
    void AttachPicture(Control& c, HBITMAP bmp);
    void CreateControl(size_t index);
    // The controls of a page (a hidden panel on a panel) are made when the
    // page is first shown or one of them is read: start-up makes only what
    // the first page needs. Until then the program's changes to them are
    // kept, and made in order after.
    using Change = win32ui::Change;
    using PendingChange = win32ui::PendingChange;
    bool Unmade(const Control& c) const { return c.page >= 0 && hwnd_ && !controls_[c.page].made; }
    bool Keep(const std::string& name, Change what, int value, const std::string& text = {},
              const std::vector<std::string>& items = {});
    // Before the window: true when the change was recorded, in the
    // control's record and to be made on the window after.
    bool Record(const std::string& name, Change what, int value, const std::string& text = {},
                const std::vector<std::string>& items = {});
    bool RecordFont(const std::string& name, const FontSpec& font);
    void MakePage(int page);
    void LowerDrawn(int page);
    void LoadRichEditLibrary();
    void BuildRadios(Control& c);
    void ArrangeRadios(Control& c);
    void FitAutoSize(Control& c);
    void ApplyFont(Control& c);
    HFONT EffectiveFont(const Control& c) const;

    void PaintPanel(HDC dc, const Control& panel, POINT offset, const RECT& area) const;
    void PaintImage(HDC dc, const Control& image, const RECT& dest) const;
    void PaintLabel(HDC dc, const Control& label) const;
    COLORREF Backcolor(int index) const;

    // Get makes the control's page first; Find does not.
    Control& Get(const std::string& name);
    const Control& Get(const std::string& name) const;
    const Control& Find(const std::string& name) const;
    int IndexOf(HWND h) const;
    // The control a window belongs to: itself, a radio item's group, an
    // editable combo box's edit; -1 for none.
    int ControlOf(HWND h) const;
    int RadioIndex(const Control& group, HWND h) const;
    int CheckedRadio(const Control& group) const;
    void SelectRadio(Control& group, int index);
    RECT RectInParent(HWND h) const;

    HANDLE display_ = nullptr;  // the thread of PrepareDisplay
    // Waits for that thread: the first window or box would otherwise set
    // the display up a second time beside it.
    void DisplayReady();
    // Until the window is made: by the layout table's row, the form last.
    std::vector<ControlState> record_;
    bool Recording() const { return !record_.empty(); }
    std::vector<std::function<void()>> replay_;
    // Changes to unmade pages, and pages read before the window (reads are
    // const, hence mutable).
    mutable win32ui::PageChanges deferred_;
    HWND hwnd_ = nullptr;
    HWND focus_ = nullptr;  // restored on activation
    std::vector<Control> controls_;
    WindowEvents* events_ = nullptr;
    FontSpec formFont_;
    HFONT formHfont_ = nullptr;
    bool richTried_ = false;              // the rich-text library looked for
    const wchar_t* richClass_ = nullptr;  // its class, once loaded
    std::string appTitle_;
    bool activating_ = false;
    bool quiet_ = false;  // the program is changing a control: no events
    std::exception_ptr pending_;
    unsigned long lastPump_ = 0;  // GetTickCount of the last look at the queue
};

}  // namespace sk
