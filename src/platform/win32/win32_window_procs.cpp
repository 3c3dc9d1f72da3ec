// The window procedures: the form's, the panels' and images', and the hook
// on the standard controls that turns their notifications into events.
#include "platform/win32/win32_window.h"

#include "platform/win32/win32_window_parts.h"

namespace sk {
using namespace win32ui;

namespace {

// The window a panel or image belongs to, kept in its user data from the
// creation parameters on.
Win32Window* OwnerOf(HWND h, UINT msg, LPARAM lp) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(
            h, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
}

}  // namespace

LRESULT CALLBACK Win32Window::FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self =
            static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) return DefWindowProcW(h, msg, wp, lp);
    return self->OnFormMessage(h, msg, wp, lp);
}

LRESULT Win32Window::OnFormMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (OnChildMessage(msg, wp, lp, &result)) return result;
    switch (msg) {
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(hwnd_, f)) focus_ = f;
                break;
            }
            if (HIWORD(wp)) break;  // minimized
            {
                HWND target = focus_;
                if (!target || !IsWindow(target) || !IsWindowVisible(target) ||
                    !IsWindowEnabled(target))
                    target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
                ::SetFocus(target ? target : hwnd_);
            }
            if (IsWindowVisible(hwnd_) && !activating_) {
                activating_ = true;
                Fire([&] { events_->OnActivate(); });
                activating_ = false;
            }
            return 0;
        case WM_CLOSE: {
            bool close = true;
            if (events_ && !pending_) {
                close = false;
                Fire([&] { close = events_->OnCloseQuery(); });
                if (close) Fire([&] { events_->OnClose(); });
            }
            if (close) DestroyWindow(hwnd_);
            return 0;
        }
        case WM_NCDESTROY:
            for (Control& c : controls_) {
                c.hwnd = nullptr;
                c.radios.clear();
            }
            focus_ = nullptr;
            hwnd_ = nullptr;
            // Closed while handling a message sent from another thread, the
            // loop still waits in GetMessage: a posted message wakes it.
            PostMessageW(nullptr, WM_NULL, 0, 0);
            break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK Win32Window::PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Win32Window* self = OwnerOf(h, msg, lp);
    if (self) {
        LRESULT result = 0;
        if (self->OnChildMessage(msg, wp, lp, &result)) return result;
        switch (msg) {
            case WM_ERASEBKGND:
            case WM_PRINTCLIENT: {
                RECT r;
                GetClientRect(h, &r);
                Fill(reinterpret_cast<HDC>(wp), r, self->Backcolor(self->IndexOf(h)));
                return 1;
            }
            case WM_CLOSE:  // a multi-line edit sends it on Esc: the window decides that
                return 0;
        }
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK Win32Window::ImageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Win32Window* self = OwnerOf(h, msg, lp);
    int i = self ? self->IndexOf(h) : -1;
    if (i >= 0 && (msg == WM_PAINT || msg == WM_PRINTCLIENT)) {
        const Control& c = self->controls_[i];
        PAINTSTRUCT ps;
        HDC dc = msg == WM_PAINT ? BeginPaint(h, &ps) : reinterpret_cast<HDC>(wp);
        RECT r;
        GetClientRect(h, &r);
        if (!c.picture || Is(*c.row, kTransparent)) Fill(dc, r, self->Backcolor(c.parent));
        self->PaintImage(dc, c, r);
        if (msg == WM_PAINT) EndPaint(h, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcW(h, msg, wp, lp);
}

void Win32Window::HookControl(HWND h, UINT_PTR id) {
    hooks_.push_back(std::unique_ptr<Hook>(new Hook{this, id, nullptr}));
    Hook* k = hooks_.back().get();
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(k));
    k->old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::ControlProc)));
}

LRESULT CALLBACK Win32Window::ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Hook* k = reinterpret_cast<Hook*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    Win32Window* self = k->self;
    const UINT_PTR id = k->id;
    Control& c = self->controls_[id];
    switch (c.row->kind) {
        case K::Label:
            if (msg == WM_PAINT || msg == WM_PRINTCLIENT) {
                PAINTSTRUCT ps;
                HDC dc = msg == WM_PAINT ? BeginPaint(h, &ps) : reinterpret_cast<HDC>(wp);
                self->PaintLabel(dc, c);
                if (msg == WM_PAINT) EndPaint(h, &ps);
                return 0;
            }
            if (msg == WM_ERASEBKGND) return 1;
            // A static draws itself at once on these, past WM_PAINT and
            // without what lies behind it: keep the text, paint later.
            if (msg == WM_SETTEXT || msg == WM_ENABLE) {
                LRESULT r = msg == WM_SETTEXT ? DefWindowProcW(h, msg, wp, lp) : 0;
                InvalidateRect(h, nullptr, FALSE);
                return r;
            }
            break;
        case K::GroupBox:
        case K::RadioGroup: {
            LRESULT result = 0;
            if (self->OnChildMessage(msg, wp, lp, &result)) return result;
            if (msg == WM_ERASEBKGND) {
                RECT r;
                GetClientRect(h, &r);
                Fill(reinterpret_cast<HDC>(wp), r, self->Backcolor(static_cast<int>(id)));
                return 1;
            }
            break;
        }
        case K::Edit:
        case K::ComboList:
        case K::ComboEdit:
            // An editable combo's own window passes characters on to its edit.
            // Characters are UTF-16 units here. The handler's key is one
            // byte of UTF-8 text, so it gets the ASCII ones; any other
            // letter goes to the control as typed.
            if (msg == WM_CHAR && wp < 0x80 && !(c.row->kind == K::ComboEdit && h == c.hwnd)) {
                char key = static_cast<char>(wp);
                self->Fire([&] { self->events_->OnKeyPress(c.row->name, key); });
                if (key == 0) return 0;
                wp = static_cast<unsigned char>(key);
            }
            break;
        default:
            break;
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(k->old));
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    }
    return CallWindowProcW(k->old, h, msg, wp, lp);
}

bool Win32Window::OnChildMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    switch (msg) {
        case WM_COMMAND:
            if (!lp) return false;
            OnCommand(wp, reinterpret_cast<HWND>(lp));
            *result = 0;
            return true;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            *result = OnCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
            return *result != 0;
    }
    return false;
}

void Win32Window::OnCommand(WPARAM wp, HWND from) {
    const int code = HIWORD(wp);
    for (Control& g : controls_) {
        if (RadioIndex(g, from) < 0) continue;
        int sel = CheckedRadio(g);
        if (code == BN_CLICKED && sel != g.lastSelected) {
            g.lastSelected = sel;
            Fire([&] { events_->OnClick(g.row->name); });
        }
        return;
    }
    int i = IndexOf(from);
    if (i < 0) return;
    const Control& c = controls_[i];
    switch (c.row->kind) {
        case K::Button:
        case K::CheckBox:
            if (code == BN_CLICKED) Fire([&] { events_->OnClick(c.row->name); });
            break;
        case K::Edit:
        case K::ComboList:
        case K::ComboEdit:
            // An edit tells of the program's changes too.
            if ((code == EN_CHANGE || code == CBN_SELCHANGE || code == CBN_EDITCHANGE) && !quiet_)
                Fire([&] { events_->OnChange(c.row->name); });
            break;
        default:
            break;
    }
}

LRESULT Win32Window::OnCtlColor(HDC dc, HWND from) {
    int i = IndexOf(from);
    for (size_t g = 0; i < 0 && g < controls_.size(); ++g)
        if (RadioIndex(controls_[g], from) >= 0) i = static_cast<int>(g);
    if (i < 0) return 0;
    const ControlSpec& s = *controls_[i].row;
    COLORREF back;
    switch (s.kind) {
        case K::Memo:  // read-only edits would be grey by themselves
            back = Is(s, kButtonFace) ? GetSysColor(COLOR_BTNFACE) : kWhiteColor;
            break;
        case K::CheckBox:
        case K::RadioGroup:
        case K::GroupBox:
            back = Backcolor(i);
            break;
        default:
            return 0;
    }
    SetBkColor(dc, back);
    return reinterpret_cast<LRESULT>(BrushFor(back));
}

}  // namespace sk
