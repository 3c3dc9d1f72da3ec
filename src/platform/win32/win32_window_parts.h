// What the parts of the Win32 window (win32_window*.cpp) share: colours
// and the small helpers over window handles.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/window_layout.h"
#include "platform/win32/win32_text.h"

namespace sk {
namespace win32ui {

using K = ControlKind;

constexpr COLORREF kWhiteColor = RGB(255, 255, 255);

// Each part has its own: a function of internal linkage gets the
// compiler's cheaper calling convention and may be inlined.
namespace {

inline bool Is(const ControlSpec& s, unsigned flag) { return (s.flags & flag) != 0; }
inline DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)); }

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

__attribute__((noinline)) inline std::wstring WideText(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring s;
    s.resize(static_cast<size_t>(n) + 1);
    s.resize(static_cast<size_t>(GetWindowTextW(h, &s[0], n + 1)));
    return s;
}

inline std::string WindowText(HWND h) { return Utf8(WideText(h)); }

// A message that carries a text, in UTF-16; one copy of the conversion for
// every such call.
__attribute__((noinline)) inline LRESULT SendText(HWND h, UINT msg, WPARAM wp,
                                                  const std::string& text) {
    return SendMessageW(h, msg, wp, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

}  // namespace
}  // namespace win32ui
}  // namespace sk
