// Painting: panel colours, stretched pictures, labels drawn over them.
#include "platform/win32/win32_window.h"

#include "platform/win32/win32_window_parts.h"

namespace sk {
using namespace win32ui;

COLORREF Win32Window::Backcolor(int index) const {
    if (index < 0) return GetSysColor(COLOR_BTNFACE);
    const ControlSpec& s = *controls_[index].row;
    if (Is(s, kWhite)) return kWhiteColor;
    return s.kind == K::Panel ? GetSysColor(COLOR_BTNFACE) : Backcolor(controls_[index].parent);
}

void Win32Window::PaintImage(HDC dc, const Control& image, const RECT& d) const {
    if (!image.picture) return;
    int w = d.right - d.left, h = d.bottom - d.top;
    HBITMAP bmp = Scale(image.picture, Is(*image.row, kTransparent), w, h, image.scaled);
    if (!bmp) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    if (Is(*image.row, kTransparent))
        GdiTransparentBlt(dc, d.left, d.top, w, h, mem, 0, 0, w, h, image.scaled.key);
    else
        BitBlt(dc, d.left, d.top, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

// What a panel shows at `area` (in dc coordinates): its colour and the
// pictures on it; `origin` is where the panel's client area starts in dc.
void Win32Window::PaintPanel(HDC dc, const Control& panel, POINT origin, const RECT& area) const {
    int self = static_cast<int>(&panel - controls_.data());
    Fill(dc, area, Backcolor(self));
    for (const Control& c : controls_) {
        if (c.parent != self || c.row->kind != K::Image || !(Style(c.hwnd) & WS_VISIBLE)) continue;
        RECT d = RectInParent(c.hwnd);
        OffsetRect(&d, origin.x, origin.y);
        PaintImage(dc, c, d);
    }
}

void Win32Window::PaintLabel(HDC dc, const Control& c) const {
    const ControlSpec& s = *c.row;
    RECT rc;
    GetClientRect(c.hwnd, &rc);
    if (Is(s, kTransparent) && c.parent >= 0) {
        RECT at = RectInParent(c.hwnd);
        PaintPanel(dc, controls_[c.parent], POINT{-at.left, -at.top}, rc);
    } else {
        Fill(dc, rc, Backcolor(c.parent));
    }
    const std::wstring text = WideText(c.hwnd);
    HGDIOBJ old = SelectObject(dc, EffectiveFont(c));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(c.hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    UINT flags = DT_LEFT | DT_EXPANDTABS | (Is(s, kWordWrap) ? DT_WORDBREAK : 0);
    RECT r = rc;
    if (Is(s, kCenterV)) {
        if (!Is(s, kWordWrap)) {
            flags |= DT_SINGLELINE | DT_VCENTER;
        } else {
            // Word-wrapped text centred: measure it, then shift it down.
            RECT m = rc;
            DrawTextW(dc, text.c_str(), -1, &m, flags | DT_CALCRECT);
            int spare = (rc.bottom - rc.top) - (m.bottom - m.top);
            if (spare > 0) r.top += spare / 2;
        }
    }
    DrawTextW(dc, text.c_str(), -1, &r, flags);
    SelectObject(dc, old);
}

}  // namespace sk
