// What the parts of the Win32 window (win32_window*.cpp) share: colours
// and the small helpers over window handles.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/window_layout.h"

namespace sk {
namespace win32ui {

using K = ControlKind;

constexpr COLORREF kWhiteColor = RGB(255, 255, 255);

// Each part has its own: a function of internal linkage gets the
// compiler's cheaper calling convention and may be inlined.
namespace {

inline bool Is(const ControlSpec& s, unsigned flag) { return (s.flags & flag) != 0; }
inline DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

inline HBRUSH BrushFor(COLORREF c) {
    return c == kWhiteColor ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                            : GetSysColorBrush(COLOR_BTNFACE);
}

inline void Fill(HDC dc, const RECT& r, COLORREF c) { FillRect(dc, &r, BrushFor(c)); }

// A 24-bit bitmap of w x h pixels that GDI can draw into.
inline HBITMAP NewBitmap(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
}

inline std::string WindowText(HWND h) {
    int n = GetWindowTextLengthA(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(h, &s[0], n + 1)));
    return s;
}

}  // namespace
}  // namespace win32ui
}  // namespace sk
