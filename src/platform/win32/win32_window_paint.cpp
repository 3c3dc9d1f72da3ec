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

// The picture stretched to the image's size, made once per picture and size:
// the image and the labels over it draw from it one to one. A picture of the
// image's size is that already; a copy would only double its memory.
HBITMAP Win32Window::Scaled(const Control& image, int w, int h) const {
    if (image.scaled && image.scaledW == w && image.scaledH == h) return image.scaled;
    DropScaled(image);
    BITMAP bm;
    if (w <= 0 || h <= 0 || !GetObjectA(image.picture, sizeof bm, &bm)) return nullptr;
    if (bm.bmWidth == w && bm.bmHeight == h) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, image.picture);
        image.key = GetPixel(dc, 0, h - 1);
        SelectObject(dc, old);
        DeleteDC(dc);
        image.scaled = image.picture;
        image.scaledW = w;
        image.scaledH = h;
        return image.scaled;
    }
    image.scaled = NewBitmap(w, h);
    image.scaledW = w;
    image.scaledH = h;
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, image.picture), oldTo = SelectObject(to, image.scaled);
    // As a transparent picture, the colour of its bottom-left pixel is left
    // out; blending would smear it into the edges, so that one is not blended.
    bool keyed = Is(*image.row, kTransparent);
    image.key = GetPixel(from, 0, bm.bmHeight - 1);
    SetStretchBltMode(to, keyed ? COLORONCOLOR : HALFTONE);
    SetBrushOrgEx(to, 0, 0, nullptr);
    StretchBlt(to, 0, 0, w, h, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return image.scaled;
}

void Win32Window::DropScaled(const Control& image) {
    if (image.scaled && image.scaled != image.picture) DeleteObject(image.scaled);
    image.scaled = nullptr;
}

void Win32Window::PaintImage(HDC dc, const Control& image, const RECT& d) const {
    if (!image.picture) return;
    int w = d.right - d.left, h = d.bottom - d.top;
    HBITMAP bmp = Scaled(image, w, h);
    if (!bmp) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    if (Is(*image.row, kTransparent))
        GdiTransparentBlt(dc, d.left, d.top, w, h, mem, 0, 0, w, h, image.key);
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
    std::string text = WindowText(c.hwnd);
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
            DrawTextA(dc, text.c_str(), -1, &m, flags | DT_CALCRECT);
            int spare = (rc.bottom - rc.top) - (m.bottom - m.top);
            if (spare > 0) r.top += spare / 2;
        }
    }
    DrawTextA(dc, text.c_str(), -1, &r, flags);
    SelectObject(dc, old);
}

}  // namespace sk
