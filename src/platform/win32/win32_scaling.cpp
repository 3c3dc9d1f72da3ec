#include "platform/win32/win32_scaling.h"

#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_parts.h"

namespace sk {
namespace win32ui {

HFONT MakeFont(const FontSpec& f) {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return CreateFontW(-MulDiv(f.points, dpi, 72), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE,
                       FALSE, FALSE, static_cast<BYTE>(f.charset), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Wide(f.face).c_str());
}

// The picture stretched to the image's size, made once per picture and size:
// the image and the labels over it draw from it one to one. A picture of the
// image's size is that already; a copy would only double its memory.
HBITMAP Scale(HBITMAP picture, bool keyed, int w, int h, ScaledPicture& cache) {
    if (cache.bitmap && cache.w == w && cache.h == h) return cache.bitmap;
    DropScaled(picture, cache);
    BITMAP bm;
    if (w <= 0 || h <= 0 || !GetObjectW(picture, sizeof bm, &bm)) return nullptr;
    if (bm.bmWidth == w && bm.bmHeight == h) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        cache.key = GetPixel(dc, 0, h - 1);
        SelectObject(dc, old);
        DeleteDC(dc);
        cache.bitmap = picture;
        cache.w = w;
        cache.h = h;
        return cache.bitmap;
    }
    cache.bitmap = NewBitmap(w, h);
    cache.w = w;
    cache.h = h;
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, picture), oldTo = SelectObject(to, cache.bitmap);
    // As a transparent picture, the colour of its bottom-left pixel is left
    // out; blending would smear it into the edges, so that one is not blended.
    cache.key = GetPixel(from, 0, bm.bmHeight - 1);
    SetStretchBltMode(to, keyed ? COLORONCOLOR : HALFTONE);
    SetBrushOrgEx(to, 0, 0, nullptr);
    StretchBlt(to, 0, 0, w, h, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return cache.bitmap;
}

void DropScaled(HBITMAP picture, ScaledPicture& cache) {
    if (cache.bitmap && cache.bitmap != picture) DeleteObject(cache.bitmap);
    cache.bitmap = nullptr;
}

}  // namespace win32ui
}  // namespace sk
