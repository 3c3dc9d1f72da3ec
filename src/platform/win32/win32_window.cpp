// The window model over the real controls: lookup by name, texts, states,
// items, focus, clicks, pictures, rich text, fonts.
#include "platform/win32/win32_window.h"

#include <commctrl.h>
#include <richedit.h>

#include <cstring>

#include "base/rich_text_limits.h"
#include "platform/bitmap_check.h"
#include "platform/headless_window.h"
#include "platform/system.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_system_dlls.h"
#include "platform/win32/win32_window_parts.h"

namespace sk {
using namespace win32ui;
namespace {

// Line ends as a multi-line edit needs them (CR LF), or as the model gives
// them back (LF), whichever the text came with.
std::string LineEnds(const std::string& s, bool crlf) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            if (crlf) out += '\r';
            c = '\n';
        }
        out += c;
    }
    return out;
}

// What is left of a text being streamed into a control.
struct Pending {
    const char* at;
    size_t left;
};

DWORD CALLBACK ReadPending(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* got) {
    Pending& p = *reinterpret_cast<Pending*>(cookie);
    const size_t n = p.left < static_cast<size_t>(cb) ? p.left : static_cast<size_t>(cb);
    std::memcpy(buf, p.at, n);
    p.at += n;
    p.left -= n;
    *got = static_cast<LONG>(n);
    return 0;
}

// Text read in, as RTF (SF_RTF) or as it stands (SF_TEXT: never taken for
// RTF, as WM_SETTEXT would take a text that starts with "{\rtf"); false
// when the control did not take all of it. A text that is no RTF goes in as
// UTF-16 when it is UTF-8 (it comes back from UTF-16 as it was; a mark
// before it dropped), which the control reads whatever the code page; any
// other as the ANSI bytes it always was.
bool StreamIn(HWND h, const std::string& text, WPARAM format) {
    Pending p{text.data(), text.size()};
    std::wstring w;
    if (format == SF_TEXT || text.compare(0, 2, "{\\") != 0) {  // {\rtf, {\urtf
        format = SF_TEXT;
        w = Wide(text);
        if (Utf8(w) == text) {
            const size_t mark = w[0] == 0xFEFF;  // w[0] of an empty text is its end
            p = {reinterpret_cast<const char*>(w.data() + mark),
                 (w.size() - mark) * sizeof(wchar_t)};
            format = SF_TEXT | SF_UNICODE;
        }
    }
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&p);
    es.pfnCallback = ReadPending;
    SendMessageW(h, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&es));
    return es.dwError == 0;
}

// The file, or its first `most` bytes.
bool ReadFileStart(const std::string& path, int64_t most, std::string* bytes) {
    HANDLE f = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(f, &size) != 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(size.QuadPart < most ? size.QuadPart : most));
        DWORD n = 0;
        ok = bytes->empty() ||
             (ReadFile(f, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &n, nullptr) &&
              n == bytes->size());
    }
    CloseHandle(f);
    return ok;
}

HBITMAP LoadBitmapFile(const std::string& path) {
    return static_cast<HBITMAP>(LoadImageW(nullptr, Wide(path).c_str(), IMAGE_BITMAP, 0, 0,
                                           LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// A bitmap of the plainest kind (an info header, uncompressed, one plane,
// its palette before its pixels), which the system surely loads.
bool IsPlainBitmap(const std::string& b) {
    if (!IsLoadableBitmap(b) || Le(b, 14, 4) != 40 || Le(b, 26, 2) != 1 || Le(b, 30, 4) != 0)
        return false;
    const uint32_t bits = Le(b, 28, 2), used = Le(b, 46, 4);
    const uint32_t colors = bits > 8 ? used : used ? used : 1u << bits;
    return (bits > 8 || used <= (1u << bits)) && colors <= 256 &&
           14 + 40 + 4 * colors <= Le(b, 10, 4);
}

// The message built in one place: each throw would carry its own.
template <class E>
[[noreturn]] __attribute__((noinline)) void Fail(const char* what, const std::string& subject) {
    std::string message = what;
    message += subject;
    throw E(message);
}

}  // namespace

Win32Window::Control& Win32Window::Get(const std::string& name) {
    return const_cast<Control&>(static_cast<const Win32Window*>(this)->Get(name));
}

const Win32Window::Control& Win32Window::Get(const std::string& name) const {
    const Control& c = Find(name);
    if (Unmade(c)) const_cast<Win32Window*>(this)->MakePage(c.page);
    return c;
}

const Win32Window::Control& Win32Window::Find(const std::string& name) const {
    for (const Control& c : controls_)
        if (name == c.row->name) return c;
    Fail<ProgramError>("no control named ", name);
}

bool Win32Window::Keep(const std::string& name, Change what, int value, const std::string& text,
                       const std::vector<std::string>& items) {
    if (name == kForm) return false;
    const Control& c = Find(name);
    if (!Unmade(c)) return false;
    deferred_.Keep({static_cast<int>(&c - controls_.data()), what, text, items, value});
    return true;
}

int Win32Window::IndexOf(HWND h) const {
    if (!h) return -1;
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].hwnd == h) return static_cast<int>(i);
    return -1;
}

int Win32Window::ControlOf(HWND h) const {
    // Up from a radio item to its group, from a combo box's edit to the box.
    for (; h && h != hwnd_; h = GetParent(h)) {
        int i = IndexOf(h);
        if (i >= 0) return i;
    }
    return -1;
}

int Win32Window::RadioIndex(const Control& group, HWND h) const {
    for (size_t i = 0; i < group.radios.size(); ++i)
        if (group.radios[i] == h) return static_cast<int>(i);
    return -1;
}

int Win32Window::CheckedRadio(const Control& group) const {
    for (size_t i = 0; i < group.radios.size(); ++i)
        if (SendMessageW(group.radios[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return static_cast<int>(i);
    return -1;
}

void Win32Window::SelectRadio(Control& group, int index) {
    for (size_t i = 0; i < group.radios.size(); ++i)
        SendMessageW(group.radios[i], BM_SETCHECK,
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
    Need();
    return name == kForm ? hwnd_ : Get(name).hwnd;
}

bool Win32Window::Has(const std::string& name) const {
    return name == kForm || FindControlSpec(name);
}

std::string Win32Window::Text(const std::string& name) const {
    if (Recording()) return ReadRecord(name).text;
    if (name == kForm) return WindowText(hwnd_);
    const Control& c = Get(name);
    std::string t = WindowText(c.hwnd);
    if (c.row->kind == K::Memo || c.row->kind == K::RichEdit) t = LineFeeds(t);
    return t;
}

void Win32Window::SetText(const std::string& name, const std::string& text) {
    if (Record(name, Change::Text, 0, text)) return;
    if (name == kForm) {
        SendText(hwnd_, WM_SETTEXT, 0, text);
        return;
    }
    if (Keep(name, Change::Text, 0, text)) return;
    Control& c = Get(name);
    if (c.row->kind == K::ComboList) {
        LRESULT i = SendText(c.hwnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
        if (i != CB_ERR) SendMessageW(c.hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return;
    }
    quiet_ = true;  // an edit reports this change as a user's
    SendText(c.hwnd, WM_SETTEXT, 0, c.row->kind == K::Memo ? LineEnds(text, true) : text);
    quiet_ = false;
    if (Is(*c.row, kAutoSize)) FitAutoSize(c);
}

bool Win32Window::Visible(const std::string& name) const {
    if (Recording()) return ReadRecord(name).visible;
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
    if (!(name == kForm && visible) && Record(name, Change::Visible, visible)) return;
    if (name == kForm) {
        if (visible)
            Show();
        else
            ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    if (Keep(name, Change::Visible, visible)) return;
    const Control& page = Find(name);
    if (visible && page.isPage && !page.made && hwnd_)
        MakePage(static_cast<int>(&page - controls_.data()));
    HWND h = Get(name).hwnd;
    HWND f = GetFocus();
    bool had = f && (f == h || IsChild(h, f));
    ShowWindow(h, visible ? SW_SHOWNA : SW_HIDE);
    if (!visible && had) MoveFocusFrom(h);
}

bool Win32Window::Enabled(const std::string& name) const {
    if (Recording()) return ReadRecord(name).enabled;
    return !(Style(Handle(name)) & WS_DISABLED);
}

void Win32Window::SetEnabled(const std::string& name, bool enabled) {
    if (Record(name, Change::Enabled, enabled)) return;
    if (Keep(name, Change::Enabled, enabled)) return;
    HWND h = Handle(name);
    HWND f = GetFocus();
    bool had = name != kForm && f && (f == h || IsChild(h, f));
    EnableWindow(h, enabled);
    if (name != kForm)
        for (HWND r : Get(name).radios) EnableWindow(r, enabled);
    if (!enabled && had) MoveFocusFrom(h);
}

bool Win32Window::Checked(const std::string& name) const {
    if (Recording()) return ReadRecord(name).Checked();
    const Control& c = Get(name);
    return c.row->kind == K::CheckBox && SendMessageW(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Window::SetChecked(const std::string& name, bool checked) {
    if (Record(name, Change::Checked, checked)) return;
    if (Keep(name, Change::Checked, checked)) return;
    const Control& c = Get(name);
    if (c.row->kind == K::CheckBox)
        SendMessageW(c.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::vector<std::string> Win32Window::Items(const std::string& name) const {
    if (Recording()) return ReadRecord(name).Items();
    const Control& c = Get(name);
    std::vector<std::string> out;
    switch (c.row->kind) {
        case K::ComboList:
        case K::ComboEdit: {
            LRESULT n = SendMessageW(c.hwnd, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                LRESULT len = SendMessageW(c.hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
                std::wstring s;
                s.resize(static_cast<size_t>(len < 0 ? 0 : len) + 1);
                len = SendMessageW(c.hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(&s[0]));
                out.push_back(Utf8(s.data(), len < 0 ? 0 : static_cast<int>(len)));
            }
            break;
        }
        case K::RadioGroup:
            out = c.items;
            break;
        case K::Memo:
            out = TextLines(Text(name));
            break;
        default:
            break;
    }
    return out;
}

void Win32Window::SetItems(const std::string& name, const std::vector<std::string>& items) {
    if (Record(name, Change::Items, 0, {}, items)) return;
    if (Keep(name, Change::Items, 0, {}, items)) return;
    Control& c = Get(name);
    switch (c.row->kind) {
        case K::ComboList:
        case K::ComboEdit:
            SendMessageW(c.hwnd, CB_RESETCONTENT, 0, 0);
            for (const std::string& s : items) SendText(c.hwnd, CB_ADDSTRING, 0, s);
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
    if (Recording()) return ReadRecord(name).Selected();
    const Control& c = Get(name);
    switch (c.row->kind) {
        case K::ComboList:
        case K::ComboEdit:
            return static_cast<int>(SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0));
        case K::RadioGroup:
            return CheckedRadio(c);
        default:
            return -1;
    }
}

void Win32Window::SetSelected(const std::string& name, int index) {
    if (Record(name, Change::Selected, index)) return;
    if (Keep(name, Change::Selected, index)) return;
    Control& c = Get(name);
    switch (c.row->kind) {
        case K::ComboList:
        case K::ComboEdit:
            SendMessageW(c.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            break;
        case K::RadioGroup:
            SelectRadio(c, index);
            break;
        default:
            break;
    }
}

int Win32Window::Position(const std::string& name) const {
    if (Recording()) return ReadRecord(name).Position();
    const Control& c = Get(name);
    return c.row->kind == K::ProgressBar ? static_cast<int>(SendMessageW(c.hwnd, PBM_GETPOS, 0, 0))
                                         : 0;
}

void Win32Window::SetPosition(const std::string& name, int position) {
    if (Record(name, Change::Position, position)) return;
    if (Keep(name, Change::Position, position)) return;
    const Control& c = Get(name);
    if (c.row->kind == K::ProgressBar && SendMessageW(c.hwnd, PBM_GETPOS, 0, 0) != position)
        SendMessageW(c.hwnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

bool Win32Window::CanFocus(const std::string& name) const {
    Need();
    if (name == kForm) return hwnd_ && IsWindowVisible(hwnd_) && IsWindowEnabled(hwnd_);
    for (const Control* c = &Get(name);; c = &controls_[c->parent]) {
        DWORD st = c->hwnd ? Style(c->hwnd) : 0;
        if (!(st & WS_VISIBLE) || (st & WS_DISABLED)) return false;
        if (c->parent < 0) return true;
    }
}

void Win32Window::SetFocus(const std::string& name) {
    Need();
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

std::string Win32Window::Focused() const {
    // Before the window nothing could have taken the focus.
    if (!hwnd_) return "";
    // A hidden window keeps the focus it will give on showing.
    int i = ControlOf(IsWindowVisible(hwnd_) ? GetFocus() : focus_);
    const char* name = i < 0 ? "" : controls_[i].row->name;
    return name;
}

void Win32Window::Click(const std::string& name) {
    Need();
    if (name == kForm) {
        Fire([&] { events_->OnClick(name); });
    } else if (CanFocus(name)) {  // where a user could click it
        Control& c = Get(name);
        if (c.row->kind == K::Button || c.row->kind == K::CheckBox) {
            if (IsWindowVisible(c.hwnd)) {
                SendMessageW(c.hwnd, BM_CLICK, 0, 0);
            } else {
                // Nobody sees it (a silent run): the same effect without moving focus.
                if (c.row->kind == K::CheckBox)
                    SendMessageW(c.hwnd, BM_SETCHECK, Checked(name) ? BST_UNCHECKED : BST_CHECKED,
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
    NoteRead(name);
    Control& c = Recording() ? const_cast<Control&>(Find(name)) : Get(name);
    if (c.row->kind != K::Image) Fail<ProgramError>("not an image: ", name);
    // Before the window a plain bitmap is only read, so that a run that
    // shows nothing draws nothing (and needs no graphics libraries); the
    // system loads it with the window. Any other kind it loads now, so that
    // one it cannot load fails here.
    std::string bytes;
    const bool read = ReadFileStart(path, int64_t(64) << 20, &bytes);
    if (Recording() && read && IsPlainBitmap(bytes)) {
        replay_.push_back([this, &c, path] {
            HBITMAP bmp = LoadBitmapFile(path);
            if (bmp) AttachPicture(c, bmp);
        });
        return;
    }
    // The system's loader reads past the end of a bitmap cut short (and
    // crashes under Wine): the file is measured before it is handed over.
    HBITMAP bmp = nullptr;
    if (read && IsLoadableBitmap(bytes)) bmp = LoadBitmapFile(path);
    if (!bmp) Fail<PictureError>("cannot load the picture ", path);
    if (Recording()) {
        replay_.push_back([this, &c, bmp] { AttachPicture(c, bmp); });
        return;
    }
    AttachPicture(c, bmp);
}

void Win32Window::AttachPicture(Control& c, HBITMAP bmp) {
    DropScaled(c.picture, c.scaled);
    if (c.picture) DeleteObject(c.picture);
    c.picture = bmp;
    // Labels over the picture show it too.
    RECT r = RectInParent(c.hwnd);
    RedrawWindow(GetParent(c.hwnd), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The rich-text library comes with the first rich text, so that a run that
// shows none (a silent one) loads none; the views, plain edits until then,
// are made again as rich edits, where they were and as they were.
void Win32Window::LoadRichEditLibrary() {
    if (richTried_) return;
    richTried_ = true;
    if (SystemDll("msftedit.dll"))
        richClass_ = L"RICHEDIT50W";
    else if (SystemDll("riched20.dll"))
        richClass_ = L"RichEdit20W";
    else
        return;
    quiet_ = true;
    for (size_t i = 0; i < controls_.size(); ++i) {
        Control& c = controls_[i];
        HWND old = c.hwnd;
        if (c.row->kind != K::RichEdit || !old) continue;
        const DWORD style = Style(old);
        const RECT r = RectInParent(old);
        const std::string text = WindowText(old);
        const bool focused = GetFocus() == old;
        CreateControl(i);
        SendText(c.hwnd, WM_SETTEXT, 0, text);
        EnableWindow(c.hwnd, !(style & WS_DISABLED));
        SetWindowPos(c.hwnd, old, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE | ((style & WS_VISIBLE) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        if (focus_ == old) focus_ = c.hwnd;
        if (focused) ::SetFocus(c.hwnd);
        DestroyWindow(old);
    }
    quiet_ = false;
}

void Win32Window::LoadRichText(const std::string& name, const std::string& path) {
    Need();
    if (Get(name).row->kind != K::RichEdit) Fail<ProgramError>("not a rich edit: ", name);
    LoadRichEditLibrary();
    const Control& c = Get(name);
    std::string bytes;
    if (!ReadFileStart(path, static_cast<int64_t>(kRichTextMaxBytes) + 1, &bytes))
        Fail<FileError>("cannot read ", path);
    // What the control cannot take safely is shown without its formatting
    // (of a document too large, the text of its first part).
    const bool rich = RichTextRefusal(bytes).empty();
    if (bytes.size() > kRichTextMaxBytes) bytes.resize(kRichTextMaxBytes);
    if (!StreamIn(c.hwnd, rich ? bytes : LineEnds(RtfPlainText(bytes), true),
                  rich ? SF_RTF : SF_TEXT))
        Fail<FileError>("cannot read ", path);
}

FontSpec Win32Window::Font(const std::string& name) const {
    if (Recording()) return ReadRecord(name).Font(record_.back());
    if (name == kForm) return formFont_;
    const Control& c = Get(name);
    return c.ownFont ? c.font : formFont_;
}

void Win32Window::SetFont(const std::string& name, const FontSpec& font) {
    if (RecordFont(name, font)) return;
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
    if (request.owned) Need();  // its owner, with all it holds
    DisplayReady();
    return Win32MessageBox(request.owned ? hwnd_ : nullptr, request);
}

std::optional<std::string> Win32Window::BrowseForFolder(const std::string& caption,
                                                        const std::string& startFolder) {
    Need();
    return Win32BrowseForFolder(hwnd_, caption, startFolder);
}

}  // namespace sk
