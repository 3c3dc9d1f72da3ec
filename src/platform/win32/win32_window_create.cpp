// The window built from the layout table: classes, controls, radio items,
// fonts, and the pictures that come with it.
#include "platform/win32/win32_window.h"

#include <commctrl.h>
#include <richedit.h>

#include <cstring>
#include <initializer_list>

#include "platform/win32/win32_window_parts.h"
#include "platform/window_keys.h"

namespace sk {
using namespace win32ui;
namespace {

constexpr wchar_t kFormClass[] = L"SkWizard";
constexpr wchar_t kPanelClass[] = L"SkPanel";
constexpr wchar_t kImageClass[] = L"SkImage";
constexpr int kRadioIdBase = 900;

// ---- the pictures stored with the window -----------------------------------

// The colour drawn pictures leave empty; their bottom-left pixel holds it.
constexpr COLORREF kKey = RGB(255, 0, 255);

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
    HBITMAP bmp = NewBitmap(w, h);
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
    WNDCLASSW wc{};
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpfnWndProc = form;
    wc.lpszClassName = kFormClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(1));
    RegisterClassW(&wc);  // fails harmlessly when a second window registers again
    wc.hIcon = nullptr;
    wc.hbrBackground = nullptr;
    wc.lpfnWndProc = panel;
    wc.lpszClassName = kPanelClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = image;
    wc.lpszClassName = kImageClass;
    RegisterClassW(&wc);
}

}  // namespace

Win32Window::Win32Window() : lastPump_(GetTickCount() - 10) { Plan(); }

Win32Window::~Win32Window() {
    events_ = nullptr;
    if (display_) CloseHandle(display_);
    if (hwnd_) DestroyWindow(hwnd_);
    for (Control& c : controls_) {
        if (c.hfont) DeleteObject(c.hfont);
        DropScaled(c.picture, c.scaled);
        if (c.picture) DeleteObject(c.picture);
    }
    if (formHfont_) DeleteObject(formHfont_);
}

void Win32Window::Plan() {
    const std::vector<ControlSpec>& layout = WizardLayout();
    controls_.resize(layout.size());
    // The pages: hidden panels on a panel. A page holding a control with a
    // font of its own is made with the window, so that the font comes from
    // the window's design font, as it would have.
    for (size_t i = 0; i < layout.size(); ++i) {
        Control& c = controls_[i];
        c.row = &layout[i];
        for (size_t j = 0; j < i; ++j)
            if (std::strcmp(controls_[j].row->name, c.row->parent) == 0)
                c.parent = static_cast<int>(j);
        if (c.parent < 0) continue;
        const Control& up = controls_[c.parent];
        c.page = up.page >= 0 ? up.page : up.isPage ? c.parent : -1;
        c.isPage = c.page < 0 && c.row->kind == K::Panel && Is(*c.row, kHidden);
    }
    for (const Control& c : controls_)
        if (c.page >= 0 && (c.row->fontPoints || Is(*c.row, kBold))) controls_[c.page].made = true;
    for (Control& c : controls_)
        if (c.page >= 0 && controls_[c.page].made) c.page = -1;
    record_.resize(layout.size() + 1);
    for (size_t i = 0; i < layout.size(); ++i) record_[i].Start(&layout[i]);
    record_.back().Start(nullptr);
}

static DWORD WINAPI SetUpDisplay(void*) {
    GetDesktopWindow();
    return 0;
}

void Win32Window::PrepareDisplay() {
    if (!display_ && Recording())
        display_ = CreateThread(nullptr, 0, SetUpDisplay, nullptr, 0, nullptr);
}

void Win32Window::DisplayReady() {
    if (!display_) return;
    WaitForSingleObject(display_, INFINITE);
    CloseHandle(display_);
    display_ = nullptr;
}

void Win32Window::Create() {
    DisplayReady();
    HINSTANCE inst = GetModuleHandleW(nullptr);
    RegisterClasses(inst, FormProc, PanelProc, ImageProc);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    CreateWindowExW(0, kFormClass, L"Setup", style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                    (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, inst, this);
    if (!hwnd_) throw Error("cannot create the wizard window");
    formHfont_ = MakeFont(formFont_);
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].page < 0) CreateControl(i);
    LowerDrawn(-1);
}

void Win32Window::Need() const { const_cast<Win32Window*>(this)->Made(); }

void Win32Window::Made() {
    if (!Recording()) return;
    std::vector<ControlState>().swap(record_);
    Create();
    std::vector<std::function<void()>> replay;
    replay.swap(replay_);
    for (const std::function<void()>& f : replay) f();
    for (int p : deferred_.TakeRead())
        if (!controls_[p].made) MakePage(p);
}

ControlState& Win32Window::Recorded(const std::string& name) {
    if (name == kForm) return record_.back();
    return record_[static_cast<size_t>(&Find(name) - controls_.data())];
}

void Win32Window::NoteRead(const std::string& name) const {
    if (name == kForm) return;
    const Control& c = Find(name);
    if (c.page >= 0) deferred_.NoteRead(c.page);
}

// Pictures, labels and lines are drawn on their panel: below every control
// of its own, and each over the ones before it in the table.
void Win32Window::LowerDrawn(int page) {
    for (size_t i = controls_.size(); i-- > 0;) {
        const Control& c = controls_[i];
        K k = c.row->kind;
        if (c.page == page && (k == K::Image || k == K::Label || k == K::Line))
            SetWindowPos(c.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win32Window::MakePage(int page) {
    controls_[page].made = true;
    for (size_t i = static_cast<size_t>(page); i < controls_.size(); ++i)
        if (controls_[i].page == page) CreateControl(i);
    LowerDrawn(page);
    for (const PendingChange& p :
         deferred_.Take([&](int index) { return controls_[index].page == page; }))
        win32ui::ApplyChange(*this, p);
}

bool Win32Window::Record(const std::string& name, Change what, int value, const std::string& text,
                         const std::vector<std::string>& items) {
    if (!Recording()) return false;
    const int index = name == kForm ? -1 : static_cast<int>(&Find(name) - controls_.data());
    PendingChange p{index, what, text, items, value};
    win32ui::RecordChange(Recorded(name), p);
    replay_.push_back([this, p = std::move(p)] { win32ui::ApplyChange(*this, p); });
    return true;
}

bool Win32Window::RecordFont(const std::string& name, const FontSpec& font) {
    if (!Recording()) return false;
    Recorded(name).ownFont = font;
    replay_.push_back([this, name, font] { SetFont(name, font); });
    return true;
}

void Win32Window::PreparePage(const std::string& panel) {
    Need();
    const Control& c = Find(panel);
    if (c.isPage && !c.made && hwnd_) MakePage(static_cast<int>(&c - controls_.data()));
}

void Win32Window::CreateControl(size_t index) {
    Control& c = controls_[index];
    const ControlSpec& s = *c.row;
    HWND parent = c.parent < 0 ? hwnd_ : controls_[c.parent].hwnd;

    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (!Is(s, kHidden)) style |= WS_VISIBLE;
    if (Is(s, kDisabled)) style |= WS_DISABLED;
    DWORD ex = 0;
    const wchar_t* cls = L"Static";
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
            cls = L"Button";
            style |= WS_TABSTOP |
                     (std::strcmp(s.name, kDefaultButton) == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case K::CheckBox:
            cls = L"Button";
            style |= WS_TABSTOP | BS_AUTOCHECKBOX;
            break;
        case K::RadioGroup:
        case K::GroupBox:
            cls = L"Button";
            style |= BS_GROUPBOX | WS_CLIPCHILDREN;
            ex = WS_EX_CONTROLPARENT;
            if (s.kind == K::RadioGroup) text = "";
            break;
        case K::Edit:
            cls = L"Edit";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            ex = WS_EX_CLIENTEDGE;
            break;
        case K::ComboList:
        case K::ComboEdit:
            cls = L"ComboBox";
            style |= WS_TABSTOP | WS_VSCROLL |
                     (s.kind == K::ComboList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
            h += 160;  // the dropped list's; the closed box takes its height from its font
            break;
        case K::Memo:
        case K::RichEdit:
            cls = s.kind == K::RichEdit && richClass_ ? richClass_ : L"Edit";
            style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
            if (Is(s, kReadOnly)) style |= ES_READONLY;
            // A scroll bar that stays, disabled while the text fits.
            if (Is(s, kVScroll)) style |= WS_VSCROLL | (cls == richClass_ ? ES_DISABLENOSCROLL : 0);
            ex = WS_EX_CLIENTEDGE;
            break;
        case K::ProgressBar:
            cls = PROGRESS_CLASSW;
            break;
        case K::Line:
            style |= SS_ETCHEDHORZ;
            break;
    }
    c.hwnd = CreateWindowExW(ex, cls, nullptr, style, s.x, s.y, s.w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(s.name))),
                             GetModuleHandleW(nullptr), this);
    // Through the one conversion (no field of the table has a text to tell of).
    if (*text) SendText(c.hwnd, WM_SETTEXT, 0, text);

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
        if (GetComboBoxInfo(c.hwnd, &cbi) && cbi.hwndItem) HookControl(cbi.hwndItem, index);
    }
    if (s.kind == K::ProgressBar) SendMessageW(c.hwnd, PBM_SETRANGE32, 0, 100);
    if (s.kind == K::RadioGroup) {
        c.items = TextLines(s.text);
        BuildRadios(c);
    }
    ApplyFont(c);
}

void Win32Window::BuildRadios(Control& c) {
    for (HWND r : c.radios) DestroyWindow(r);
    c.radios.clear();
    DWORD state = Style(c.hwnd) & WS_DISABLED;
    for (size_t i = 0; i < c.items.size(); ++i) {
        c.radios.push_back(CreateWindowExW(
            0, L"Button", nullptr,
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON | state |
                (i == 0 ? WS_GROUP : 0),
            0, 0, 0, 0, c.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRadioIdBase + i)),
            GetModuleHandleW(nullptr), nullptr));
        SendText(c.radios.back(), WM_SETTEXT, 0, c.items[i]);
        SendMessageW(c.radios.back(), WM_SETFONT, reinterpret_cast<WPARAM>(EffectiveFont(c)),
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
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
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
    const std::wstring text = WideText(c.hwnd);
    HDC dc = GetDC(c.hwnd);
    HGDIOBJ old = SelectObject(dc, EffectiveFont(c));
    RECT r = {0, 0, 0, 0};
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(c.hwnd, dc);
    SetWindowPos(c.hwnd, nullptr, 0, 0, r.right, r.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT Win32Window::EffectiveFont(const Control& c) const {
    return c.ownFont ? c.hfont : formHfont_;
}

void Win32Window::ApplyFont(Control& c) {
    if (!c.hwnd) return;  // not made yet: it takes the font then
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
    SendMessageW(c.hwnd, WM_SETFONT, f, TRUE);
    for (HWND r : c.radios) SendMessageW(r, WM_SETFONT, f, TRUE);
    if (c.row->kind == K::RadioGroup) ArrangeRadios(c);
    if (Is(*c.row, kAutoSize)) FitAutoSize(c);
}

}  // namespace sk
