// The message loop, the keys it takes before the dialog manager, and the
// exception kept from a handler until the call that led there.
#include "platform/win32/win32_window.h"

#include "platform/win32/win32_window_parts.h"
#include "platform/window_keys.h"

namespace sk {
using namespace win32ui;

bool Win32Window::PreTranslate(const MSG& m) {
    if (!hwnd_ || m.message != WM_KEYDOWN || (m.wParam != VK_RETURN && m.wParam != VK_ESCAPE))
        return false;
    if (m.hwnd != hwnd_ && !IsChild(hwnd_, m.hwnd)) return false;
    for (const Control& c : controls_) {
        if ((c.row->kind == K::ComboList || c.row->kind == K::ComboEdit) &&
            SendMessageW(c.hwnd, CB_GETDROPPEDSTATE, 0, 0))
            return false;  // an open list closes itself on these keys
    }
    int f = ControlOf(GetFocus());
    KeyTarget t =
        RouteKey(m.wParam == VK_RETURN ? kKeyEnter : kKeyEsc, f < 0 ? nullptr : controls_[f].row);
    if (t.route == KeyRoute::Control) {
        // Past the dialog manager, which would press the default button:
        // the field's key handler gets Enter as a typed character.
        TranslateMessage(&m);
        DispatchMessageW(&m);
    } else if (CanFocus(t.button)) {
        // As in a dialog: the button's handler runs, the focus stays.
        OnCommand(MAKEWPARAM(0, BN_CLICKED), Get(t.button).hwnd);
    }
    return true;
}

void Win32Window::Pump(const MSG& m) {
    if (PreTranslate(m)) return;
    if (hwnd_ && IsDialogMessageW(hwnd_, const_cast<MSG*>(&m))) return;
    TranslateMessage(&m);
    DispatchMessageW(&m);
}

void Win32Window::ProcessMessagesIfDue() {
    // Looking at the queue costs far more than copying 2,048 bytes (under
    // Wine a round trip to its server and the X connection), so a busy loop
    // looks once per tick at most: as responsive as a person can tell.
    const DWORD now = GetTickCount();
    if (now - lastPump_ < 10) return;
    ProcessMessages();
}

void Win32Window::ProcessMessages() {
    lastPump_ = GetTickCount();
    // Before the window nothing of ours can be waiting; the first look at
    // the queue would bring in the window libraries (and Wine its desktop).
    if (Recording()) return;
    MSG m;
    while (!pending_ && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        Pump(m);
    }
    Rethrow();
}

int Win32Window::RunMessageLoop() {
    MSG m;
    while (hwnd_ && !pending_) {
        BOOL r = GetMessageW(&m, nullptr, 0, 0);
        if (r <= 0) {
            if (r == 0) PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        Pump(m);
    }
    Rethrow();
    return 0;
}

void Win32Window::KeepPending() {
    pending_ = std::current_exception();
    // Wakes a loop that waits in GetMessage while it runs a message sent
    // from another thread.
    PostMessageW(nullptr, WM_NULL, 0, 0);
}

void Win32Window::Rethrow() {
    if (!pending_) return;
    std::exception_ptr e = pending_;
    pending_ = nullptr;
    std::rethrow_exception(e);
}

void Win32Window::Show() {
    Need();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
    Rethrow();
}

void Win32Window::Close() {
    Need();
    if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    Rethrow();
}

}  // namespace sk
