// A small window for proving uidriver under Wine: one control of each kind
// the wizard uses, each with a visible effect the driver can read back.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

// The ids run from 100 (kNext) up to 110 (kBusy). Add gives each one to a control, and it comes
// back in the low word of WM_COMMAND's wParam, where Command switches on it.
enum : int {
    kNext = 100,
    kLabel,
    kDisabled,
    kEdit,
    kOption,
    kLanguage,
    kKind,
    kAsk,
    kQuit,
    kHidden,
    kBusy,
};

// Lives on WinMain's stack for the whole message loop; the window keeps only a pointer to it.
// Build must fill in label before SetLabel can have any effect.
struct Target {
    int clicks = 0;
    int exitCode = 0;
    std::wstring outPath;
    HWND label = nullptr;
};

void SetLabel(Target* t, const std::wstring& text) { SetWindowTextW(t->label, text.c_str()); }

// The buffer has one extra place for the terminator, and the final resize trims it to the count
// actually copied, so an empty control gives an empty string.
std::wstring TextOf(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring s(n + 1, L'\0');
    s.resize(GetWindowTextW(h, &s[0], n + 1));
    return s;
}

// Passing -1 as the length makes n count the terminator, which is cut off again before writing:
// "é" gives n = 3 and a two-byte file. Empty text still creates an empty file.
bool WriteUtf8(const std::wstring& path, const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], n, nullptr, nullptr);
    bytes.resize(n - 1);
    // Binary mode keeps the edit control's \r\n line ends as they are.
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write;
    // its result counts because buffered bytes may only reach the disk here.
    return std::fclose(f) == 0 && ok;
}

HWND Add(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, int x, int y,
         int w, int h, DWORD exStyle = 0) {
    // For a child window the menu argument carries the control id.
    HWND c = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return c;
}

// Creation order is also the Tab order. The initial check and selection set here send no
// WM_COMMAND, so the label still reads "ready" afterwards.
void Build(HWND w, Target* t) {
    Add(w, L"Button", L"&Next >", BS_PUSHBUTTON | WS_TABSTOP, kNext, 10, 10, 90, 25);
    t->label = Add(w, L"Static", L"ready", 0, kLabel, 110, 15, 200, 20);
    Add(w, L"Button", L"Disabled", BS_PUSHBUTTON | WS_DISABLED, kDisabled, 10, 45, 90, 25);
    Add(w, L"Edit", L"", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, kEdit, 110, 42,
        200, 34, WS_EX_CLIENTEDGE);
    HWND option =
        Add(w, L"Button", L"Option", BS_AUTOCHECKBOX | WS_TABSTOP, kOption, 10, 84, 90, 20);
    SendMessageW(option, BM_SETCHECK, BST_CHECKED, 0);
    // The height of 120 includes the dropped-down list, not just the closed box.
    HWND combo = Add(w, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kLanguage,
                     110, 82, 200, 120);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"English"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Deutsch"));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    HWND list = Add(w, L"ListBox", L"", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, kKind, 110, 110, 200,
                    60, WS_EX_CLIENTEDGE);
    for (const wchar_t* item : {L"Full", L"Compact", L"Custom"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    Add(w, L"Button", L"Ask", BS_PUSHBUTTON | WS_TABSTOP, kAsk, 10, 180, 90, 25);
    Add(w, L"Button", L"Quit", BS_PUSHBUTTON | WS_TABSTOP, kQuit, 110, 180, 90, 25);
    Add(w, L"Button", L"Busy", BS_PUSHBUTTON | WS_TABSTOP, kBusy, 210, 180, 90, 25);
    // Add forces WS_VISIBLE, so the button has to be hidden in a separate step.
    HWND hidden = Add(w, L"Button", L"Hidden", BS_PUSHBUTTON, kHidden, 10, 120, 90, 25);
    ShowWindow(hidden, SW_HIDE);
}

void Command(HWND w, Target* t, int id, int code, HWND control) {
    switch (id) {
        case kNext:
            SetLabel(t, L"clicked " + std::to_wstring(++t->clicks));
            break;
        // A user can't press either button, so this text shows that a click was delivered
        // regardless of their state.
        case kDisabled:
        case kHidden:
            SetLabel(t, L"unreachable button clicked");
            break;
        case kLanguage:
        case kKind:
            // Both constants equal 1; other notifications, such as focus changes, leave the label
            // alone.
            if (code == CBN_SELCHANGE || code == LBN_SELCHANGE) {
                UINT getSel = id == kLanguage ? CB_GETCURSEL : LB_GETCURSEL;
                UINT getText = id == kLanguage ? CB_GETLBTEXT : LB_GETTEXT;
                // The get-text messages take no buffer size, so every item added in Build must
                // stay below 64 characters.
                wchar_t item[64] = {};
                SendMessageW(control, getText, SendMessageW(control, getSel, 0, 0),
                             reinterpret_cast<LPARAM>(item));
                SetLabel(t, std::wstring(L"chose ") + item);
            }
            break;
        case kBusy:
            // Stops answering messages for a while, as a hung wizard would.
            SetLabel(t, L"busy");
            Sleep(3000);
            SetLabel(t, L"rested");
            break;
        case kAsk: {
            // The box runs its own message loop, so the label changes only after an answer. Esc
            // counts as Cancel.
            int r = MessageBoxW(w, L"Line one\r\n\r\nLine two", L"Question",
                                MB_YESNOCANCEL | MB_ICONQUESTION);
            SetLabel(t, r == IDYES ? L"Yes" : r == IDNO ? L"No" : r == IDCANCEL ? L"Cancel" : L"?");
            break;
        }
        case kQuit:
            // The text must be read before DestroyWindow takes the edit control away. A failed
            // write keeps the window open; without a path, nothing is saved.
            if (!t->outPath.empty() && !WriteUtf8(t->outPath, TextOf(GetDlgItem(w, kEdit)))) {
                SetLabel(t, L"cannot write " + t->outPath);
                break;
            }
            // Must precede DestroyWindow, which sends WM_DESTROY before it returns. Closing by the
            // title bar skips this and exits with 0.
            t->exitCode = 7;
            DestroyWindow(w);
            break;
    }
}

LRESULT CALLBACK WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // Null for messages that arrive before WM_CREATE; those fall through to DefWindowProcW.
    auto* t = reinterpret_cast<Target*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    switch (msg) {
        case WM_CREATE:
            t = static_cast<Target*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
            // Stored before Build so that a notification sent while the controls are being created
            // already finds the state.
            SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(t));
            Build(w, t);
            return 0;
        case WM_COMMAND:
            Command(w, t, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
            return 0;
        case WM_DESTROY:
            PostQuitMessage(t->exitCode);
            return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    Target target;
    int argc = 0;
    // The wide command line is parsed here because WinMain's own argument is ANSI; argv[0] is the
    // program, so the optional output path is argv[1].
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc > 1) target.outPath = argv[1];

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"SkDriverTarget";
    RegisterClassW(&wc);

    // WM_CREATE runs inside this call, so all controls exist once it returns.
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"Driver Target",
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 40, 40, 330,
                             250, nullptr, nullptr, instance, &target);
    if (!w) return 2;
    ShowWindow(w, show);
    UpdateWindow(w);

    MSG m;
    // Zero means WM_QUIT and -1 an error; both end the loop.
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        // Gives this ordinary window dialog keys such as Tab and Alt+N. Messages it handles must
        // not be dispatched again.
        if (!IsDialogMessageW(w, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // Carries the value given to PostQuitMessage: 7 after Quit.
    return static_cast<int>(m.wParam);
}
