#include "platform/win32/win32_message_box.h"

#include <shlobj.h>

#include <string>
#include <vector>

#include "platform/win32/win32_text.h"

namespace sk {
namespace {

// The ids MessageBox gives its text and icon; tools find a box's text by the first.
constexpr WORD kTextId = 0xFFFF;
constexpr WORD kIconId = 0x0440;
constexpr WORD kNoToAll = 0x100;
constexpr WORD kYesToAll = 0x101;

struct Choice {
    WORD id;
    const wchar_t* caption;
    MsgAnswer answer;
};
const Choice kChoices[] = {
    {IDYES, L"&Yes", MsgAnswer::Yes},
    {IDNO, L"&No", MsgAnswer::No},
    {kNoToAll, L"No to &All", MsgAnswer::NoToAll},
    {kYesToAll, L"Yes to &All", MsgAnswer::YesToAll},
};

LPCSTR IconOf(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Error:
            return IDI_HAND;
        case MsgIcon::Warning:
            return IDI_EXCLAMATION;
        case MsgIcon::Question:
            return IDI_QUESTION;
        case MsgIcon::Information:
            return IDI_ASTERISK;
        case MsgIcon::None:
            break;
    }
    return nullptr;
}

UINT IconFlag(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Error:
            return MB_ICONHAND;
        case MsgIcon::Warning:
            return MB_ICONEXCLAMATION;
        case MsgIcon::Question:
            return MB_ICONQUESTION;
        case MsgIcon::Information:
            return MB_ICONASTERISK;
        case MsgIcon::None:
            break;
    }
    return 0;
}

UINT ButtonsFlag(MsgButtons b) {
    switch (b) {
        case MsgButtons::OkCancel:
            return MB_OKCANCEL;
        case MsgButtons::YesNo:
            return MB_YESNO;
        case MsgButtons::YesNoCancel:
            return MB_YESNOCANCEL;
        case MsgButtons::RetryCancel:
            return MB_RETRYCANCEL;
        case MsgButtons::AbortRetryIgnore:
            return MB_ABORTRETRYIGNORE;
        case MsgButtons::Ok:
        case MsgButtons::YesNoNoAllYesAll:
            break;
    }
    return MB_OK;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// ---- the four-button box ---------------------------------------------------

struct Box {
    const MessageBoxRequest* request = nullptr;
    HWND owner = nullptr;
    HFONT font = nullptr;
    std::vector<HWND> disabled;  // what an unowned box disabled, enabled again at its end
};

class Template {
public:
    explicit Template(DWORD style) {
        Dword(style);
        Dword(0);
        for (int i = 0; i < 8; ++i) Word(0);  // count, placement, no menu, class, title
    }
    void Item(DWORD style, WORD id, WORD atom) {
        if (t_.size() % 2) Word(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (int i = 0; i < 4; ++i) Word(0);  // placed once the text is measured
        Word(id);
        Word(0xFFFF);
        Word(atom);
        Word(0);  // no title
        Word(0);  // no creation data
        ++t_[4];
    }
    LPCDLGTEMPLATEW Get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(t_.data()); }

private:
    void Word(WORD w) { t_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    std::vector<WORD> t_;
};

BOOL CALLBACK DisableOther(HWND h, LPARAM lp) {
    Box* box = reinterpret_cast<Box*>(lp);
    if (IsWindowEnabled(h)) {
        EnableWindow(h, FALSE);
        box->disabled.push_back(h);
    }
    return TRUE;
}

void Layout(HWND dlg, Box& box) {
    const MessageBoxRequest& r = *box.request;
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
        box.font = CreateFontIndirectW(&ncm.lfMessageFont);
    HFONT font = box.font ? box.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    const std::wstring text = Wide(r.text);
    SetWindowTextW(dlg, Wide(r.caption).c_str());
    SetDlgItemTextW(dlg, kTextId, text.c_str());
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    HMONITOR mon = MonitorFromWindow(box.owner ? box.owner : dlg, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(mon, &mi);
    const RECT& work = mi.rcWork;

    HWND iconWnd = GetDlgItem(dlg, kIconId);
    int iconW = 0, iconH = 0;
    if (LPCSTR res = IconOf(r.icon)) {
        SendMessageW(iconWnd, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, res)), 0);
        iconW = GetSystemMetrics(SM_CXICON);
        iconH = GetSystemMetrics(SM_CYICON);
    } else {
        ShowWindow(iconWnd, SW_HIDE);
    }

    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    // Sizes as a message box has them with a 13-pixel font, scaled to this one.
    auto px = [&](int v) { return MulDiv(v, tm.tmHeight, 13); };
    int margin = px(11), gap = px(6);
    int maxText = (work.right - work.left) * 3 / 5 - iconW - 3 * margin;
    if (maxText < px(200)) maxText = px(200);
    RECT tr = {0, 0, maxText, 0};
    DrawTextW(dc, text.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    int bw = px(75), bh = px(23);
    for (const Choice& c : kChoices) {
        RECT cr = {0, 0, 0, 0};
        DrawTextW(dc, c.caption, -1, &cr, DT_CALCRECT | DT_SINGLELINE);
        if (cr.right + px(16) > bw) bw = cr.right + px(16);
    }
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);

    int rowW = 4 * bw + 3 * gap;
    int textX = margin + (iconW ? iconW + margin : 0);
    int bodyH = iconH > tr.bottom ? iconH : tr.bottom;
    int clientW = textX + tr.right + margin;
    if (clientW < rowW + 2 * margin) clientW = rowW + 2 * margin;
    int clientH = margin + bodyH + margin + bh + margin;

    MoveWindow(iconWnd, margin, margin, iconW, iconH, FALSE);
    MoveWindow(GetDlgItem(dlg, kTextId), textX, margin + (bodyH - tr.bottom) / 2, tr.right,
               tr.bottom, FALSE);
    int x = (clientW - rowW) / 2, y = margin + bodyH + margin;
    for (const Choice& c : kChoices) {
        HWND b = GetDlgItem(dlg, c.id);
        SetWindowTextW(b, c.caption);
        MoveWindow(b, x, y, bw, bh, FALSE);
        x += bw + gap;
    }

    RECT wr = {0, 0, clientW, clientH};
    AdjustWindowRectEx(&wr, static_cast<DWORD>(GetWindowLongW(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dlg, GWL_EXSTYLE)));
    int ww = wr.right - wr.left, wh = wr.bottom - wr.top;
    SetWindowPos(dlg, nullptr, work.left + (work.right - work.left - ww) / 2,
                 work.top + (work.bottom - work.top - wh) / 2, ww, wh,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    WORD def = kChoices[Clamp(r.defaultButton, 0, 3)].id;
    SendMessageW(dlg, DM_SETDEFID, def, 0);
    SetFocus(GetDlgItem(dlg, def));
    if (!box.owner)
        EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&box));
    MessageBeep(IconFlag(r.icon));
}

void End(HWND dlg, Box& box, MsgAnswer a) {
    // Enabled before the box goes, so that activation returns to them.
    for (HWND h : box.disabled) EnableWindow(h, TRUE);
    box.disabled.clear();
    EndDialog(dlg, static_cast<INT_PTR>(a) + 1);
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    Box* box = reinterpret_cast<Box*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(dlg, DWLP_USER, lp);
            Layout(dlg, *reinterpret_cast<Box*>(lp));
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (!box || HIWORD(wp) != BN_CLICKED) break;
            for (const Choice& c : kChoices) {
                if (LOWORD(wp) == c.id) {
                    End(dlg, *box, c.answer);
                    return TRUE;
                }
            }
            if (LOWORD(wp) == IDCANCEL) {  // Esc
                End(dlg, *box, MsgAnswer::No);
                return TRUE;
            }
            break;
        case WM_CLOSE:  // the close button, Alt+F4
            if (box) End(dlg, *box, MsgAnswer::Closed);
            return TRUE;
    }
    return FALSE;
}

MsgAnswer FourButtonBox(HWND owner, const MessageBoxRequest& r) {
    Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOIDLEMSG |
               (owner ? 0 : DS_SETFOREGROUND));
    t.Item(SS_ICON, kIconId, 0x0082);
    t.Item(SS_LEFT | SS_NOPREFIX, kTextId, 0x0082);
    for (size_t i = 0; i < 4; ++i)
        t.Item(WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | BS_PUSHBUTTON, kChoices[i].id, 0x0080);
    Box box;
    box.request = &r;
    box.owner = owner;
    INT_PTR got = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, BoxProc,
                                          reinterpret_cast<LPARAM>(&box));
    for (HWND h : box.disabled) EnableWindow(h, TRUE);
    if (box.font) DeleteObject(box.font);
    return got > 0 ? static_cast<MsgAnswer>(got - 1) : MsgAnswer::Closed;
}

int CALLBACK OnBrowserEvent(HWND h, UINT msg, LPARAM, LPARAM startFolder) {
    if (msg == BFFM_INITIALIZED && startFolder)
        SendMessageW(h, BFFM_SETSELECTIONW, TRUE, startFolder);
    return 0;
}

}  // namespace

MsgAnswer Win32MessageBox(HWND owner, const MessageBoxRequest& r) {
    if (r.buttons == MsgButtons::YesNoNoAllYesAll) return FourButtonBox(owner, r);
    UINT flags = ButtonsFlag(r.buttons) | IconFlag(r.icon) |
                 static_cast<UINT>(Clamp(r.defaultButton, 0, 3)) * MB_DEFBUTTON2;
    if (!owner) flags |= MB_TASKMODAL | MB_SETFOREGROUND;
    const std::wstring text = Wide(r.text), caption = Wide(r.caption);
    switch (MessageBoxW(owner, text.c_str(), r.noCaption ? nullptr : caption.c_str(), flags)) {
        case IDOK:
            return MsgAnswer::Ok;
        case IDCANCEL:
            return MsgAnswer::Cancel;
        case IDYES:
            return MsgAnswer::Yes;
        case IDNO:
            return MsgAnswer::No;
        case IDRETRY:
            return MsgAnswer::Retry;
        case IDABORT:
            return MsgAnswer::Abort;
        case IDIGNORE:
            return MsgAnswer::Ignore;
    }
    return MsgAnswer::Closed;
}

std::optional<std::string> Win32BrowseForFolder(HWND owner, const std::string& caption,
                                                const std::string& startFolder) {
    wchar_t path[MAX_PATH];  // the display name first, then the path
    const std::wstring title = Wide(caption), start = Wide(startFolder);
    BROWSEINFOW bi{};
    bi.hwndOwner = owner;
    bi.pszDisplayName = path;
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = OnBrowserEvent;
    bi.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
    CoInitialize(nullptr);  // as for a shortcut: with the first that needs it
    LPITEMIDLIST item = SHBrowseForFolderW(&bi);
    if (!item) return std::nullopt;
    BOOL isFolder = SHGetPathFromIDListW(item, path);
    CoTaskMemFree(item);
    if (!isFolder) return std::nullopt;
    return Utf8(path);
}

}  // namespace sk
