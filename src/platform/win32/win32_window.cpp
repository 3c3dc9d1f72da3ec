#include "platform/win32/win32_window.h"

#include <commctrl.h>
#include <richedit.h>

#include <cstring>
#include <stdexcept>

#include "platform/system.h"
#include "platform/win32/win32_message_box.h"

namespace sk {
namespace {

constexpr char kFormClass[] = "SkWizard";
constexpr char kPanelClass[] = "SkPanel";
constexpr char kImageClass[] = "SkImage";
constexpr int kRadioIdBase = 900;
constexpr COLORREF kWhiteColor = RGB(255, 255, 255);
// The colour drawn pictures leave empty; their bottom-left pixel holds it.
constexpr COLORREF kKey = RGB(255, 0, 255);

using K = ControlKind;

bool Is(const ControlSpec& s, unsigned flag) { return (s.flags & flag) != 0; }

std::string WindowText(HWND h) {
    int n = GetWindowTextLengthA(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(h, &s[0], n + 1)));
    return s;
}

std::string Replace(std::string s, const char* from, const char* to) {
    size_t fl = std::strlen(from), tl = std::strlen(to);
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + tl))
        s.replace(at, fl, to);
    return s;
}

// Lone line feeds become CR LF, which a multi-line edit needs.
std::string ToCrLf(const std::string& s) { return Replace(Replace(s, "\r\n", "\n"), "\n", "\r\n"); }

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos <= s.size();) {
        size_t nl = s.find('\n', pos);
        if (nl == std::string::npos) nl = s.size();
        out.push_back(s.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return out;
}

DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

HBRUSH BrushFor(COLORREF c) {
    return c == kWhiteColor ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                            : GetSysColorBrush(COLOR_BTNFACE);
}

void Fill(HDC dc, const RECT& r, COLORREF c) { FillRect(dc, &r, BrushFor(c)); }

// ---- the pictures stored with the window -----------------------------------

struct Pen {
    Pen(HDC dc, COLORREF line, COLORREF fill)
        : dc_(dc), pen_(CreatePen(PS_SOLID, 1, line)), brush_(CreateSolidBrush(fill)) {
        oldPen_ = SelectObject(dc, pen_);
        oldBrush_ = SelectObject(dc, brush_);
    }
    ~Pen() {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
        DeleteObject(pen_);
        DeleteObject(brush_);
    }
    HDC dc_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldPen_, oldBrush_;
};

constexpr COLORREF kFolderLine = RGB(128, 88, 0);
constexpr COLORREF kFolderBack = RGB(224, 168, 32);
constexpr COLORREF kFolderFront = RGB(255, 212, 80);

void Poly(HDC dc, std::initializer_list<POINT> pts, COLORREF line, COLORREF fill) {
    Pen p(dc, line, fill);
    Polygon(dc, pts.begin(), static_cast<int>(pts.size()));
}

void Box(HDC dc, int l, int t, int r, int b, COLORREF line, COLORREF fill) {
    Pen p(dc, line, fill);
    Rectangle(dc, l, t, r, b);
}

// An open yellow folder, 37 x 37.
void DrawFolder(HDC dc) {
    Poly(dc, {{2, 7}, {13, 7}, {16, 10}, {33, 10}, {33, 31}, {2, 31}}, kFolderLine, kFolderBack);
    Poly(dc, {{2, 31}, {6, 15}, {36, 15}, {33, 31}}, kFolderLine, kFolderFront);
    Poly(dc, {{7, 16}, {34, 16}}, RGB(255, 240, 176), RGB(255, 240, 176));
}

// A folder with a program window rising out of it, 45 x 39.
void DrawProgramFolder(HDC dc) {
    Poly(dc, {{1, 13}, {12, 13}, {15, 16}, {36, 16}, {36, 37}, {1, 37}}, kFolderLine, kFolderBack);
    Box(dc, 14, 1, 44, 29, RGB(64, 64, 64), kWhiteColor);
    Box(dc, 15, 2, 43, 7, RGB(10, 36, 106), RGB(10, 36, 106));
    for (int y = 10; y <= 22; y += 4)
        Box(dc, 18, y, y == 22 ? 32 : 40, y + 2, RGB(160, 160, 160), RGB(192, 192, 192));
    Poly(dc, {{1, 37}, {5, 24}, {41, 24}, {37, 37}}, kFolderLine, kFolderFront);
}

HBITMAP Drawn(int w, int h, void (*draw)(HDC)) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r = {0, 0, w, h};
    HBRUSH key = CreateSolidBrush(kKey);
    FillRect(dc, &r, key);
    DeleteObject(key);
    draw(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}

HBITMAP StoredPicture(const std::string& name) {
    if (name == "Image5") return Drawn(37, 37, DrawFolder);
    if (name == "Image3") return Drawn(45, 39, DrawProgramFolder);
    return nullptr;
}

void RegisterClasses(HINSTANCE inst, WNDPROC form, WNDPROC panel, WNDPROC image) {
    WNDCLASSA wc{};
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpfnWndProc = form;
    wc.lpszClassName = kFormClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconA(inst, MAKEINTRESOURCEA(1));
    RegisterClassA(&wc);  // fails harmlessly when a second window registers again
    wc.hIcon = nullptr;
    wc.hbrBackground = nullptr;
    wc.lpfnWndProc = panel;
    wc.lpszClassName = kPanelClass;
    RegisterClassA(&wc);
    wc.lpfnWndProc = image;
    wc.lpszClassName = kImageClass;
    RegisterClassA(&wc);
}

DWORD CALLBACK ReadRtfFile(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* got) {
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(cookie), buf, static_cast<DWORD>(cb), &n, nullptr))
        return 1;
    *got = static_cast<LONG>(n);
    return 0;
}

struct Chunk {
    const char* p;
    size_t left;
};

DWORD CALLBACK ReadRtfText(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* got) {
    Chunk* c = reinterpret_cast<Chunk*>(cookie);
    size_t n = c->left < static_cast<size_t>(cb) ? c->left : static_cast<size_t>(cb);
    std::memcpy(buf, c->p, n);
    c->p += n;
    c->left -= n;
    *got = static_cast<LONG>(n);
    return 0;
}

// Rich text read in; false when the control did not take all of it.
bool StreamIn(HWND h, EDITSTREAMCALLBACK read, DWORD_PTR cookie) {
    EDITSTREAM es{};
    es.dwCookie = cookie;
    es.pfnCallback = read;
    SendMessageA(h, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
    return es.dwError == 0;
}

}  // namespace

// ---- creation -----------------------------------------------------------------

Win32Window::Win32Window() : lastPump_(GetTickCount() - 10) { Create(); }

Win32Window::~Win32Window() {
    events_ = nullptr;
    if (hwnd_) DestroyWindow(hwnd_);
    for (Control& c : controls_) {
        if (c.hfont) DeleteObject(c.hfont);
        if (c.picture) DeleteObject(c.picture);
        if (c.scaled) DeleteObject(c.scaled);
    }
    if (formHfont_) DeleteObject(formHfont_);
    if (richedit_) FreeLibrary(richedit_);
}

void Win32Window::Create() {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    RegisterClasses(inst, FormProc, PanelProc, ImageProc);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    if ((richedit_ = LoadLibraryA("Msftedit.dll")) != nullptr)
        richClass_ = "RICHEDIT50W";
    else if ((richedit_ = LoadLibraryA("riched20.dll")) != nullptr)
        richClass_ = "RichEdit20A";

    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    CreateWindowExA(0, kFormClass, "Setup", style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                    (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, inst, this);
    if (!hwnd_) throw Error("cannot create the wizard window");
    formHfont_ = MakeFont(formFont_);

    const std::vector<ControlSpec>& layout = WizardLayout();
    controls_.resize(layout.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        controls_[i].row = &layout[i];
        CreateControl(i);
    }
    // Pictures, labels and lines are drawn on their panel: below every
    // control of its own, and each over the ones before it in the table.
    for (size_t i = controls_.size(); i-- > 0;) {
        K k = controls_[i].row->kind;
        if (k == K::Image || k == K::Label || k == K::Line)
            SetWindowPos(controls_[i].hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win32Window::CreateControl(size_t index) {
    Control& c = controls_[index];
    const ControlSpec& s = *c.row;
    for (size_t i = 0; i < index; ++i)
        if (std::strcmp(controls_[i].row->name, s.parent) == 0) c.parent = static_cast<int>(i);
    HWND parent = c.parent < 0 ? hwnd_ : controls_[c.parent].hwnd;

    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (!Is(s, kHidden)) style |= WS_VISIBLE;
    if (Is(s, kDisabled)) style |= WS_DISABLED;
    DWORD ex = 0;
    const char* cls = "Static";
    const char* text = s.text;
    int h = s.h;
    switch (s.kind) {
        case K::Panel:
            cls = kPanelClass;
            style |= WS_CLIPCHILDREN;
            ex = WS_EX_CONTROLPARENT;
            break;
        case K::Image:
            cls = kImageClass;
            break;
        case K::Label:
            style |= Is(s, kWordWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP;
            if (Is(s, kCenterV) && !Is(s, kWordWrap)) style |= SS_CENTERIMAGE;
            break;
        case K::Button:
            cls = "Button";
            style |= WS_TABSTOP |
                     (std::strcmp(s.name, "BtnNext") == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case K::CheckBox:
            cls = "Button";
            style |= WS_TABSTOP | BS_AUTOCHECKBOX;
            break;
        case K::RadioGroup:
        case K::GroupBox:
            cls = "Button";
            style |= BS_GROUPBOX | WS_CLIPCHILDREN;
            ex = WS_EX_CONTROLPARENT;
            if (s.kind == K::RadioGroup) text = "";
            break;
        case K::Edit:
            cls = "Edit";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            ex = WS_EX_CLIENTEDGE;
            break;
        case K::ComboList:
        case K::ComboEdit:
            cls = "ComboBox";
            style |= WS_TABSTOP | WS_VSCROLL |
                     (s.kind == K::ComboList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
            h += 160;  // the dropped list's; the closed box takes its height from its font
            break;
        case K::Memo:
        case K::RichEdit:
            cls = s.kind == K::RichEdit && richClass_ ? richClass_ : "Edit";
            style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
            if (Is(s, kReadOnly)) style |= ES_READONLY;
            // A scroll bar that stays, disabled while the text fits.
            if (Is(s, kVScroll)) style |= WS_VSCROLL | (cls == richClass_ ? ES_DISABLENOSCROLL : 0);
            ex = WS_EX_CLIENTEDGE;
            break;
        case K::ProgressBar:
            cls = PROGRESS_CLASSA;
            break;
        case K::Line:
            style |= SS_ETCHEDHORZ;
            break;
    }
    c.hwnd = CreateWindowExA(ex, cls, text, style, s.x, s.y, s.w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(s.name))),
                             GetModuleHandleA(nullptr), this);

    if (s.fontPoints || Is(s, kBold)) {
        c.ownFont = true;
        c.font = formFont_;
        if (s.fontPoints) c.font.points = s.fontPoints;
        c.font.bold = Is(s, kBold);
        c.hfont = MakeFont(c.font);
    }
    switch (s.kind) {
        case K::Line:
            // The static grows itself by the edge it draws the line with.
            SetWindowPos(c.hwnd, nullptr, s.x, s.y, s.w, s.h, SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        case K::Panel:
        case K::ProgressBar:
            break;
        case K::Image:
            c.picture = StoredPicture(s.name);
            break;
        default:
            HookControl(c.hwnd, index);
            break;
    }
    if (s.kind == K::ComboEdit) {
        COMBOBOXINFO cbi{};
        cbi.cbSize = sizeof cbi;
        if (GetComboBoxInfo(c.hwnd, &cbi) && cbi.hwndItem)
            HookControl(cbi.hwndItem, index);
    }
    if (s.kind == K::ProgressBar) SendMessageA(c.hwnd, PBM_SETRANGE32, 0, 100);
    if (s.kind == K::RadioGroup) {
        c.items = Lines(s.text);
        BuildRadios(c);
    }
    ApplyFont(c);
}

void Win32Window::BuildRadios(Control& c) {
    for (HWND r : c.radios) DestroyWindow(r);
    c.radios.clear();
    DWORD state = Style(c.hwnd) & WS_DISABLED;
    for (size_t i = 0; i < c.items.size(); ++i) {
        c.radios.push_back(CreateWindowExA(
            0, "Button", c.items[i].c_str(),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON | state |
                (i == 0 ? WS_GROUP : 0),
            0, 0, 0, 0, c.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRadioIdBase + i)),
            GetModuleHandleA(nullptr), nullptr));
        SendMessageA(c.radios.back(), WM_SETFONT, reinterpret_cast<WPARAM>(EffectiveFont(c)),
                     FALSE);
    }
    int sel = c.lastSelected < static_cast<int>(c.items.size()) ? c.lastSelected : -1;
    SelectRadio(c, sel);
    ArrangeRadios(c);
}

// One row per item, sharing the space below the frame's caption line.
void Win32Window::ArrangeRadios(Control& c) {
    if (c.radios.empty()) return;
    RECT r;
    GetClientRect(c.hwnd, &r);
    HDC dc = GetDC(c.hwnd);
    HGDIOBJ old = SelectObject(dc, EffectiveFont(c));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(c.hwnd, dc);
    int n = static_cast<int>(c.radios.size());
    int room = r.bottom - tm.tmHeight - 5;
    int row = room / n, top = tm.tmHeight + 1 + (room % n) / 2;
    for (int i = 0; i < n; ++i)
        SetWindowPos(c.radios[i], nullptr, 8, top + i * row, r.right - 16, row,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::FitAutoSize(Control& c) {
    std::string text = WindowText(c.hwnd);
    if (text.empty()) text = " ";
    HDC dc = GetDC(c.hwnd);
    HGDIOBJ old = SelectObject(dc, EffectiveFont(c));
    RECT r = {0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(c.hwnd, dc);
    SetWindowPos(c.hwnd, nullptr, 0, 0, r.right, r.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT Win32Window::MakeFont(const FontSpec& f) const {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return CreateFontA(-MulDiv(f.points, dpi, 72), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE,
                       FALSE, FALSE, static_cast<BYTE>(f.charset), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       f.face.c_str());
}

HFONT Win32Window::EffectiveFont(const Control& c) const {
    return c.ownFont ? c.hfont : formHfont_;
}

void Win32Window::ApplyFont(Control& c) {
    switch (c.row->kind) {
        case K::Panel:
        case K::Image:
        case K::Line:
        case K::ProgressBar:
            return;
        default:
            break;
    }
    WPARAM f = reinterpret_cast<WPARAM>(EffectiveFont(c));
    SendMessageA(c.hwnd, WM_SETFONT, f, TRUE);
    for (HWND r : c.radios) SendMessageA(r, WM_SETFONT, f, TRUE);
    if (c.row->kind == K::RadioGroup) ArrangeRadios(c);
    if (Is(*c.row, kAutoSize)) FitAutoSize(c);
}

// ---- painting -------------------------------------------------------------------

COLORREF Win32Window::Backcolor(int index) const {
    if (index < 0) return GetSysColor(COLOR_BTNFACE);
    const ControlSpec& s = *controls_[index].row;
    if (Is(s, kWhite)) return kWhiteColor;
    return s.kind == K::Panel ? GetSysColor(COLOR_BTNFACE) : Backcolor(controls_[index].parent);
}

// The picture stretched to the image's size, made once per picture and size:
// the image and the labels over it draw from it one to one.
HBITMAP Win32Window::Scaled(const Control& image, int w, int h) const {
    if (image.scaled && image.scaledW == w && image.scaledH == h) return image.scaled;
    if (image.scaled) DeleteObject(image.scaled);
    image.scaled = nullptr;
    BITMAP bm;
    if (w <= 0 || h <= 0 || !GetObjectA(image.picture, sizeof bm, &bm)) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    image.scaled = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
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

// ---- window procedures ----------------------------------------------------------

LRESULT CALLBACK Win32Window::FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self =
            static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        self->hwnd_ = h;
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self) return DefWindowProcA(h, msg, wp, lp);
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
            break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

LRESULT CALLBACK Win32Window::PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrA(
            h, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(h, GWLP_USERDATA));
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
    return DefWindowProcA(h, msg, wp, lp);
}

LRESULT CALLBACK Win32Window::ImageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrA(
            h, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(h, GWLP_USERDATA));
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
    return DefWindowProcA(h, msg, wp, lp);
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
                LRESULT r = msg != WM_SETTEXT    ? 0
                            : IsWindowUnicode(h) ? DefWindowProcW(h, msg, wp, lp)
                                                 : DefWindowProcA(h, msg, wp, lp);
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
            if (msg == WM_CHAR && !(c.row->kind == K::ComboEdit && h == c.hwnd)) {
                // Common controls 6 are Unicode windows: their characters
                // are UTF-16, the handler's are in the ANSI code page.
                bool wide = IsWindowUnicode(h);
                char key = static_cast<char>(wp);
                if (wide) {
                    WCHAR wc = static_cast<WCHAR>(wp);
                    if (WideCharToMultiByte(CP_ACP, 0, &wc, 1, &key, 1, nullptr, nullptr) != 1)
                        key = '?';
                }
                self->Fire([&] { self->events_->OnKeyPress(c.row->name, key); });
                if (key == 0) return 0;
                wp = static_cast<unsigned char>(key);
                if (wide) {
                    WCHAR wc = 0;
                    MultiByteToWideChar(CP_ACP, 0, &key, 1, &wc, 1);
                    wp = wc;
                }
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
        case K::ComboList:
        case K::ComboEdit:
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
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

// ---- the message loop -------------------------------------------------------------

bool Win32Window::PreTranslate(const MSG& m) {
    if (!hwnd_ || m.message != WM_KEYDOWN || (m.wParam != VK_RETURN && m.wParam != VK_ESCAPE))
        return false;
    if (m.hwnd != hwnd_ && !IsChild(hwnd_, m.hwnd)) return false;
    for (const Control& c : controls_) {
        if ((c.row->kind == K::ComboList || c.row->kind == K::ComboEdit) &&
            SendMessageA(c.hwnd, CB_GETDROPPEDSTATE, 0, 0))
            return false;  // an open list closes itself on these keys
    }
    std::string target = m.wParam == VK_RETURN ? "BtnNext" : "BtnCancel";
    int f = IndexOf(GetFocus());
    if (m.wParam == VK_RETURN && f >= 0 && controls_[f].row->kind == K::Button)
        target = controls_[f].row->name;
    // As in a dialog: the button's handler runs, the focus stays.
    if (CanFocus(target)) OnCommand(MAKEWPARAM(0, BN_CLICKED), Get(target).hwnd);
    return true;
}

void Win32Window::Pump(const MSG& m) {
    if (PreTranslate(m)) return;
    if (hwnd_ && IsDialogMessageA(hwnd_, const_cast<MSG*>(&m))) return;
    TranslateMessage(&m);
    DispatchMessageA(&m);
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
    MSG m;
    while (!pending_ && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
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
        BOOL r = GetMessageA(&m, nullptr, 0, 0);
        if (r <= 0) {
            if (r == 0) PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        Pump(m);
    }
    Rethrow();
    return 0;
}

void Win32Window::Rethrow() {
    if (!pending_) return;
    std::exception_ptr e = pending_;
    pending_ = nullptr;
    std::rethrow_exception(e);
}

void Win32Window::Show() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
    Rethrow();
}

void Win32Window::Close() {
    if (hwnd_) SendMessageA(hwnd_, WM_CLOSE, 0, 0);
    Rethrow();
}

// ---- lookup --------------------------------------------------------------------------

Win32Window::Control& Win32Window::Get(const std::string& name) {
    return const_cast<Control&>(static_cast<const Win32Window*>(this)->Get(name));
}

const Win32Window::Control& Win32Window::Get(const std::string& name) const {
    for (const Control& c : controls_)
        if (name == c.row->name) return c;
    throw ProgramError("no control named " + name);
}

int Win32Window::IndexOf(HWND h) const {
    if (!h) return -1;
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].hwnd == h) return static_cast<int>(i);
    return -1;
}

int Win32Window::RadioIndex(const Control& group, HWND h) const {
    for (size_t i = 0; i < group.radios.size(); ++i)
        if (group.radios[i] == h) return static_cast<int>(i);
    return -1;
}

int Win32Window::CheckedRadio(const Control& group) const {
    for (size_t i = 0; i < group.radios.size(); ++i)
        if (SendMessageA(group.radios[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return static_cast<int>(i);
    return -1;
}

void Win32Window::SelectRadio(Control& group, int index) {
    for (size_t i = 0; i < group.radios.size(); ++i)
        SendMessageA(group.radios[i], BM_SETCHECK,
                     static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    group.lastSelected = index >= 0 && index < static_cast<int>(group.radios.size()) ? index : -1;
}

RECT Win32Window::RectInParent(HWND h) const {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

HWND Win32Window::Handle(const std::string& name) const {
    return name == kForm ? hwnd_ : Get(name).hwnd;
}

bool Win32Window::Has(const std::string& name) const {
    return name == kForm || FindControlSpec(name);
}

// ---- the model ---------------------------------------------------------------------------

std::string Win32Window::Text(const std::string& name) const {
    if (name == kForm) return WindowText(hwnd_);
    const Control& c = Get(name);
    std::string t = WindowText(c.hwnd);
    if (c.row->kind == K::Memo || c.row->kind == K::RichEdit)
        t = Replace(Replace(t, "\r\n", "\n"), "\r", "\n");
    return t;
}

void Win32Window::SetText(const std::string& name, const std::string& text) {
    if (name == kForm) {
        SetWindowTextA(hwnd_, text.c_str());
        return;
    }
    Control& c = Get(name);
    switch (c.row->kind) {
        case K::ComboList: {
            LRESULT i = SendMessageA(c.hwnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text.c_str()));
            if (i != CB_ERR) SendMessageA(c.hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
        case K::Memo:
            SetWindowTextA(c.hwnd, ToCrLf(text).c_str());
            return;
        case K::RichEdit:
            // Rich text given as text is read as such, as WM_SETTEXT alone
            // does only for ANSI windows.
            if (text.compare(0, 5, "{\\rtf") == 0) {
                Chunk chunk{text.data(), text.size()};
                StreamIn(c.hwnd, ReadRtfText, reinterpret_cast<DWORD_PTR>(&chunk));
                return;
            }
            SetWindowTextA(c.hwnd, text.c_str());
            return;
        default:
            SetWindowTextA(c.hwnd, text.c_str());
            break;
    }
    if (Is(*c.row, kAutoSize)) FitAutoSize(c);
}

bool Win32Window::Visible(const std::string& name) const {
    return (Style(Handle(name)) & WS_VISIBLE) != 0;
}

// Focus on a control that goes away moves on, as a dialog's would.
void Win32Window::MoveFocusFrom(HWND h) {
    if (GetActiveWindow() != hwnd_) return;
    HWND f = GetFocus();
    if (f && f != h && !IsChild(h, f)) return;
    HWND next = GetNextDlgTabItem(hwnd_, h, FALSE);
    ::SetFocus(next && next != h ? next : hwnd_);
}

void Win32Window::SetVisible(const std::string& name, bool visible) {
    if (name == kForm) {
        if (visible)
            Show();
        else
            ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    HWND h = Get(name).hwnd;
    HWND f = GetFocus();
    bool had = f && (f == h || IsChild(h, f));
    ShowWindow(h, visible ? SW_SHOWNA : SW_HIDE);
    if (!visible && had) MoveFocusFrom(h);
}

bool Win32Window::Enabled(const std::string& name) const {
    return !(Style(Handle(name)) & WS_DISABLED);
}

void Win32Window::SetEnabled(const std::string& name, bool enabled) {
    HWND h = Handle(name);
    HWND f = GetFocus();
    bool had = name != kForm && f && (f == h || IsChild(h, f));
    EnableWindow(h, enabled);
    if (name != kForm)
        for (HWND r : Get(name).radios) EnableWindow(r, enabled);
    if (!enabled && had) MoveFocusFrom(h);
}

bool Win32Window::Checked(const std::string& name) const {
    const Control& c = Get(name);
    return c.row->kind == K::CheckBox && SendMessageA(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Window::SetChecked(const std::string& name, bool checked) {
    const Control& c = Get(name);
    if (c.row->kind == K::CheckBox)
        SendMessageA(c.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::vector<std::string> Win32Window::Items(const std::string& name) const {
    const Control& c = Get(name);
    std::vector<std::string> out;
    switch (c.row->kind) {
        case K::ComboList:
        case K::ComboEdit: {
            LRESULT n = SendMessageA(c.hwnd, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                LRESULT len = SendMessageA(c.hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
                std::string s(static_cast<size_t>(len < 0 ? 0 : len) + 1, '\0');
                len = SendMessageA(c.hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(&s[0]));
                s.resize(static_cast<size_t>(len < 0 ? 0 : len));
                out.push_back(s);
            }
            break;
        }
        case K::RadioGroup:
            out = c.items;
            break;
        case K::Memo:
            out = Lines(Text(name));
            break;
        default:
            break;
    }
    return out;
}

void Win32Window::SetItems(const std::string& name, const std::vector<std::string>& items) {
    Control& c = Get(name);
    switch (c.row->kind) {
        case K::ComboList:
        case K::ComboEdit:
            SendMessageA(c.hwnd, CB_RESETCONTENT, 0, 0);
            for (const std::string& s : items)
                SendMessageA(c.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
            break;
        case K::RadioGroup:
            c.items = items;
            BuildRadios(c);
            break;
        case K::Memo: {
            std::string all;
            for (size_t i = 0; i < items.size(); ++i) all += (i ? "\n" : "") + items[i];
            SetText(name, all);
            break;
        }
        default:
            break;
    }
}

int Win32Window::Selected(const std::string& name) const {
    const Control& c = Get(name);
    switch (c.row->kind) {
        case K::ComboList:
        case K::ComboEdit:
            return static_cast<int>(SendMessageA(c.hwnd, CB_GETCURSEL, 0, 0));
        case K::RadioGroup:
            return CheckedRadio(c);
        default:
            return -1;
    }
}

void Win32Window::SetSelected(const std::string& name, int index) {
    Control& c = Get(name);
    switch (c.row->kind) {
        case K::ComboList:
        case K::ComboEdit:
            SendMessageA(c.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            break;
        case K::RadioGroup:
            SelectRadio(c, index);
            break;
        default:
            break;
    }
}

int Win32Window::Position(const std::string& name) const {
    const Control& c = Get(name);
    return c.row->kind == K::ProgressBar ? static_cast<int>(SendMessageA(c.hwnd, PBM_GETPOS, 0, 0))
                                         : 0;
}

void Win32Window::SetPosition(const std::string& name, int position) {
    const Control& c = Get(name);
    if (c.row->kind == K::ProgressBar && SendMessageA(c.hwnd, PBM_GETPOS, 0, 0) != position)
        SendMessageA(c.hwnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

bool Win32Window::CanFocus(const std::string& name) const {
    if (name == kForm) return hwnd_ && IsWindowVisible(hwnd_) && IsWindowEnabled(hwnd_);
    for (const Control* c = &Get(name);; c = &controls_[c->parent]) {
        DWORD st = c->hwnd ? Style(c->hwnd) : 0;
        if (!(st & WS_VISIBLE) || (st & WS_DISABLED)) return false;
        if (c->parent < 0) return true;
    }
}

void Win32Window::SetFocus(const std::string& name) {
    if (!CanFocus(name)) return;
    HWND h = Handle(name);
    if (name != kForm) {
        const Control& c = Get(name);
        if (!c.radios.empty()) {
            int sel = CheckedRadio(c);
            h = c.radios[sel < 0 ? 0 : sel];
        }
    }
    focus_ = h;  // a hidden window takes it when it is shown
    if (IsWindowVisible(hwnd_)) ::SetFocus(h);
}

void Win32Window::Click(const std::string& name) {
    if (name == kForm) {
        Fire([&] { events_->OnClick(name); });
    } else {
        Control& c = Get(name);
        if (c.row->kind == K::Button || c.row->kind == K::CheckBox) {
            if (IsWindowVisible(c.hwnd)) {
                SendMessageA(c.hwnd, BM_CLICK, 0, 0);
            } else {
                // Nobody sees it (a silent run): the same effect without moving focus.
                if (c.row->kind == K::CheckBox)
                    SendMessageA(c.hwnd, BM_SETCHECK, Checked(name) ? BST_UNCHECKED : BST_CHECKED,
                                 0);
                OnCommand(MAKEWPARAM(0, BN_CLICKED), c.hwnd);
            }
        } else {
            Fire([&] { events_->OnClick(name); });
        }
    }
    Rethrow();
}

void Win32Window::LoadPicture(const std::string& name, const std::string& path) {
    Control& c = Get(name);
    if (c.row->kind != K::Image) throw ProgramError(name + " is not an image");
    HBITMAP bmp = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                  LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bmp) throw PictureError("cannot load the picture " + path);
    if (c.picture) DeleteObject(c.picture);
    if (c.scaled) DeleteObject(c.scaled);
    c.picture = bmp;
    c.scaled = nullptr;
    // Labels over the picture show it too.
    RECT r = RectInParent(c.hwnd);
    RedrawWindow(GetParent(c.hwnd), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32Window::LoadRichText(const std::string& name, const std::string& path) {
    const Control& c = Get(name);
    if (c.row->kind != K::RichEdit) throw ProgramError(name + " is not a rich edit");
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) throw FileError("cannot open " + path);
    bool ok = StreamIn(c.hwnd, ReadRtfFile, reinterpret_cast<DWORD_PTR>(f));
    CloseHandle(f);
    if (!ok) throw FileError("cannot read " + path);
}

FontSpec Win32Window::Font(const std::string& name) const {
    if (name == kForm) return formFont_;
    const Control& c = Get(name);
    return c.ownFont ? c.font : formFont_;
}

void Win32Window::SetFont(const std::string& name, const FontSpec& font) {
    HFONT made = MakeFont(font);
    if (name == kForm) {
        HFONT old = formHfont_;
        formFont_ = font;
        formHfont_ = made;
        for (Control& c : controls_)
            if (!c.ownFont) ApplyFont(c);
        DeleteObject(old);
        return;
    }
    Control& c = Get(name);
    HFONT old = c.hfont;
    c.ownFont = true;
    c.font = font;
    c.hfont = made;
    ApplyFont(c);
    if (old) DeleteObject(old);
}

MsgAnswer Win32Window::ShowMessage(const MessageBoxRequest& request) {
    return Win32MessageBox(request.owned ? hwnd_ : nullptr, request);
}

}  // namespace sk
