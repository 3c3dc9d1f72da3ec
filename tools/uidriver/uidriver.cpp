// uidriver: drives the windows of another process from a script of commands,
// one per line (see docs/uidriver.md). Every message to the target goes through
// SendMessageTimeout or is posted, so a hung target fails a command instead of
// hanging the test.
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPollMs = 50;
constexpr double kDefaultWaitSecs = 10.0;
constexpr int kMessageBoxTextId = 0xFFFF;

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::wstring Widen(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

std::string Narrow(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr,
                        nullptr);
    return s;
}

// Windows line breaks become '\n' so that the output compares with Linux text.
std::string ForOutput(const std::wstring& w) {
    std::string s = Narrow(w), out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return out;
}

void Print(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
}

// The messages to the target, each with a time limit the script may change.
class Channel {
public:
    UINT timeoutMs = 5000;

    // False when the window went away meanwhile; throws when it does not answer.
    bool Send(HWND h, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result) const {
        DWORD_PTR r = 0;
        if (SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, timeoutMs, &r)) {
            if (result) *result = r;
            return true;
        }
        if (!IsWindow(h)) return false;
        throw CommandError("window does not respond (message " + std::to_string(msg) + ")");
    }

    DWORD_PTR SendOrThrow(HWND h, UINT msg, WPARAM wp, LPARAM lp) const {
        DWORD_PTR r = 0;
        if (!Send(h, msg, wp, lp, &r)) throw CommandError("window was destroyed");
        return r;
    }

    // Lets the target finish handling what we sent before the next command
    // looks. A handler that opens a modal loop answers this from inside the
    // loop; a busy one is no error here, the next command's own limit applies.
    void Settle(HWND h) const {
        DWORD_PTR r;
        SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &r);
    }

    bool GetText(HWND h, std::wstring* out) const {
        DWORD_PTR len = 0;
        if (!Send(h, WM_GETTEXTLENGTH, 0, 0, &len)) return false;
        std::vector<wchar_t> buf(len + 1, L'\0');
        DWORD_PTR got = 0;
        if (!Send(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), &got))
            return false;
        out->assign(buf.data(), got < buf.size() ? got : buf.size() - 1);
        return true;
    }
};

std::wstring ClassOf(HWND h) {
    wchar_t name[256] = {};
    GetClassNameW(h, name, 256);
    std::wstring c = name;
    // Versioned classes of common controls 6 may read "6.0.x.y!Button".
    size_t bang = c.rfind(L'!');
    if (bang != std::wstring::npos) c.erase(0, bang + 1);
    return c;
}

bool ClassIs(HWND h, const wchar_t* name) { return lstrcmpiW(ClassOf(h).c_str(), name) == 0; }

// ---- matching -------------------------------------------------------------

// Access keys: "&Next" reads "Next", "&&" is a literal ampersand.
std::wstring StripAccessKeys(const std::wstring& s) {
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'&') {
            if (i + 1 < s.size() && s[i + 1] == L'&') {
                out += L'&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// A pattern "~x" means "contains x"; anything else matches exactly.
bool TitleMatches(const std::wstring& title, const std::wstring& pattern) {
    if (!pattern.empty() && pattern[0] == L'~')
        return title.find(pattern.substr(1)) != std::wstring::npos;
    return title == pattern;
}

bool CaptionMatches(const std::wstring& caption, const std::wstring& pattern) {
    std::wstring c = StripAccessKeys(caption);
    if (!pattern.empty() && pattern[0] == L'~') {
        std::wstring p = pattern.substr(1);
        return c.find(p) != std::wstring::npos || c.find(StripAccessKeys(p)) != std::wstring::npos;
    }
    return c == pattern || c == StripAccessKeys(pattern);
}

// ---- finding windows and controls -----------------------------------------

BOOL CALLBACK Collect(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> all;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

// All descendants, depth first in Z order: controls on nested pages too.
std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

std::wstring TitleOf(HWND h) {
    // A top-level title is kept by the system; reading it sends no message.
    wchar_t buf[1024] = {};
    GetWindowTextW(h, buf, 1024);
    return buf;
}

// Visible top-level windows with that title, topmost first.
std::vector<HWND> WindowsTitled(const std::wstring& pattern) {
    std::vector<HWND> found;
    for (HWND h : TopLevelWindows())
        if (IsWindowVisible(h) && TitleMatches(TitleOf(h), pattern)) found.push_back(h);
    return found;
}

struct ControlRef {
    enum Kind { kCaption, kId, kClass } kind = kCaption;
    std::wstring text;  // caption pattern or class name
    int number = 0;     // control id or class index
};

ControlRef ParseControl(const std::string& arg) {
    ControlRef ref;
    auto number = [&](const std::string& s) {
        char* end = nullptr;
        bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
        long v = std::strtol(s.c_str(), &end, hex ? 16 : 10);
        if (s.empty() || *end) throw CommandError("bad number in control '" + arg + "'");
        return static_cast<int>(v);
    };
    if (arg.size() > 1 && arg[0] == '#') {
        ref.kind = ControlRef::kId;
        ref.number = number(arg.substr(1));
    } else if (arg.compare(0, 6, "class:") == 0) {
        ref.kind = ControlRef::kClass;
        std::string rest = arg.substr(6);
        size_t colon = rest.rfind(':');
        if (colon == std::string::npos) {
            ref.text = Widen(rest);
        } else {
            ref.text = Widen(rest.substr(0, colon));
            ref.number = number(rest.substr(colon + 1));
        }
    } else {
        ref.text = Widen(arg);
    }
    return ref;
}

// The control in one window; among equal matches a visible one wins, since
// wizards keep the controls of other pages hidden.
HWND FindControlIn(const Channel& ch, HWND top, const ControlRef& ref) {
    HWND hidden = nullptr;
    int index = 0;
    for (HWND h : Descendants(top)) {
        bool match = false;
        switch (ref.kind) {
            case ControlRef::kId:
                match = GetDlgCtrlID(h) == ref.number;
                break;
            case ControlRef::kClass:
                if (lstrcmpiW(ClassOf(h).c_str(), ref.text.c_str()) == 0) {
                    if (index++ == ref.number) return h;
                }
                break;
            case ControlRef::kCaption: {
                std::wstring text;
                match = ch.GetText(h, &text) && CaptionMatches(text, ref.text);
                break;
            }
        }
        if (!match) continue;
        if (IsWindowVisible(h)) return h;
        if (!hidden) hidden = h;
    }
    return hidden;
}

struct Found {
    HWND top;
    HWND control;
};

// Several windows may share a title (a message box captioned like its
// wizard): the topmost one holding the control is meant.
Found FindControl(const Channel& ch, const std::string& title, const std::string& control) {
    std::vector<HWND> tops = WindowsTitled(Widen(title));
    if (tops.empty()) throw CommandError("no visible window titled '" + title + "'");
    ControlRef ref = ParseControl(control);
    for (HWND top : tops) {
        if (HWND h = FindControlIn(ch, top, ref)) return {top, h};
    }
    throw CommandError("no control '" + control + "' in window '" + title + "'");
}

// What a user could not operate, the driver refuses too: Wine's BM_CLICK
// fires on a disabled or hidden button and behind a modal box alike.
void RequireUsable(const Found& f, const std::string& control) {
    if (!IsWindowVisible(f.control)) throw CommandError("control '" + control + "' is hidden");
    for (HWND h = f.control; h; h = GetAncestor(h, GA_PARENT)) {
        if (!IsWindowEnabled(h)) {
            throw CommandError(h == f.control ? "control '" + control + "' is disabled"
                                              : "window of control '" + control +
                                                    "' is disabled (a modal window is open?)");
        }
        if (h == f.top) break;
    }
}

// SendNotifyMessage does not wait for the handler, so one that opens a modal
// window (a message box) does not block the driver; the WM_NULL sent after it
// returns once the click has been handled or the modal loop runs.
void Click(const Channel& ch, HWND button) {
    if (!ClassIs(button, L"Button")) throw CommandError("control is not a button");
    if (!SendNotifyMessageW(button, BM_CLICK, 0, 0)) throw CommandError("click not delivered");
    ch.Settle(button);
}

template <typename Pred>
bool WaitFor(double secs, Pred pred) {
    DWORD limit = static_cast<DWORD>(secs * 1000.0);
    DWORD start = GetTickCount();
    for (;;) {
        if (pred()) return true;
        if (GetTickCount() - start >= limit) return false;
        Sleep(kPollMs);
    }
}

// ---- message boxes --------------------------------------------------------

// MessageBox makes a dialog of statics and buttons only, its text in a static
// of id 0xFFFF; a wizard dialog is told apart by its other controls.
bool IsMessageBox(HWND h) {
    if (!IsWindowVisible(h) || !ClassIs(h, L"#32770")) return false;
    bool text = false;
    for (HWND c : Descendants(h)) {
        bool isStatic = ClassIs(c, L"Static");
        if (!isStatic && !ClassIs(c, L"Button")) return false;
        if (isStatic && GetDlgCtrlID(c) == kMessageBoxTextId) text = true;
    }
    return text;
}

// The topmost enabled message box: a box over a box disables the lower one.
HWND CurrentMessageBox() {
    for (HWND h : TopLevelWindows())
        if (IsMessageBox(h) && IsWindowEnabled(h)) return h;
    return nullptr;
}

HWND WaitMessageBox(double secs, const std::string& within) {
    HWND box = nullptr;
    if (!WaitFor(secs, [&] { return (box = CurrentMessageBox()) != nullptr; }))
        throw CommandError("no message box appeared" + within);
    return box;
}

std::vector<HWND> MessageBoxButtons(HWND box) {
    std::vector<HWND> buttons;
    for (HWND c : Descendants(box))
        if (ClassIs(c, L"Button") && IsWindowVisible(c)) buttons.push_back(c);
    return buttons;
}

// The caption, each line of the text after "| ", each button's caption.
void PrintMessageBox(const Channel& ch, HWND box) {
    Print("caption: " + Narrow(TitleOf(box)));
    std::wstring text;
    for (HWND c : Descendants(box))
        if (GetDlgCtrlID(c) == kMessageBoxTextId && ClassIs(c, L"Static")) ch.GetText(c, &text);
    std::string lines = ForOutput(text);
    size_t start = 0;
    for (;;) {
        size_t nl = lines.find('\n', start);
        Print("| " + lines.substr(start, nl == std::string::npos ? nl : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (HWND b : MessageBoxButtons(box)) {
        std::wstring caption;
        ch.GetText(b, &caption);
        Print("button: " + Narrow(caption));
    }
}

// ---- the script -----------------------------------------------------------

// Blanks separate arguments; double quotes group them, and inside quotes
// \n, \" and \\ are escapes (other backslashes stay, for Windows paths).
std::vector<std::string> Tokenize(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    char n = line[i];
                    if (n == 'n' || n == '"' || n == '\\') {
                        tok += n == 'n' ? '\n' : n;
                        ++i;
                        continue;
                    }
                }
                tok += c;
            }
            if (!closed) throw CommandError("unterminated quote");
            if (i < line.size() && line[i] != ' ' && line[i] != '\t')
                throw CommandError("blank expected after closing quote");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') tok += line[i++];
        }
        out.push_back(tok);
    }
    return out;
}

double Seconds(const std::vector<std::string>& args, size_t at) {
    if (args.size() <= at) return kDefaultWaitSecs;
    char* end = nullptr;
    double v = std::strtod(args[at].c_str(), &end);
    if (args[at].empty() || *end || v < 0) throw CommandError("bad seconds '" + args[at] + "'");
    return v;
}

// A failed wait says how long it waited: " within 30 s".
std::string Within(const std::vector<std::string>& args, size_t at) {
    return " within " + (args.size() > at ? args[at] : std::string("10")) + " s";
}

int Index(const std::string& s) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < 0) throw CommandError("bad index '" + s + "'");
    return static_cast<int>(v);
}

void Arity(const std::vector<std::string>& a, size_t min, size_t max) {
    size_t n = a.size() - 1;
    if (n < min || n > max) throw CommandError("wrong number of arguments for '" + a[0] + "'");
}

struct ListMessages {
    UINT count, textLen, text, getSel, setSel;
    WORD selChange;
};

const ListMessages* ListKind(HWND h) {
    static const ListMessages combo = {CB_GETCOUNT,  CB_GETLBTEXTLEN, CB_GETLBTEXT,
                                       CB_GETCURSEL, CB_SETCURSEL,    CBN_SELCHANGE};
    static const ListMessages list = {LB_GETCOUNT,  LB_GETTEXTLEN, LB_GETTEXT,
                                      LB_GETCURSEL, LB_SETCURSEL,  LBN_SELCHANGE};
    if (ClassIs(h, L"ComboBox")) return &combo;
    if (ClassIs(h, L"ListBox")) return &list;
    throw CommandError("control is neither a combo box nor a list box");
}

std::wstring ItemText(const Channel& ch, HWND h, const ListMessages& m, int i) {
    DWORD_PTR len = ch.SendOrThrow(h, m.textLen, i, 0);
    if (static_cast<LRESULT>(len) < 0) throw CommandError("cannot read item " + std::to_string(i));
    std::vector<wchar_t> buf(len + 1, L'\0');
    ch.SendOrThrow(h, m.text, i, reinterpret_cast<LPARAM>(buf.data()));
    return buf.data();
}

void Run(Channel& ch, const std::vector<std::string>& a) {
    const std::string& cmd = a[0];
    if (cmd == "wait-window") {
        Arity(a, 1, 2);
        std::wstring title = Widen(a[1]);
        if (!WaitFor(Seconds(a, 2), [&] { return !WindowsTitled(title).empty(); }))
            throw CommandError("no visible window titled '" + a[1] + "' appeared" + Within(a, 2));
    } else if (cmd == "wait-gone") {
        Arity(a, 1, 2);
        std::wstring title = Widen(a[1]);
        if (!WaitFor(Seconds(a, 2), [&] { return WindowsTitled(title).empty(); }))
            throw CommandError("window '" + a[1] + "' did not go" + Within(a, 2));
    } else if (cmd == "text") {
        Arity(a, 2, 2);
        std::wstring text;
        if (!ch.GetText(FindControl(ch, a[1], a[2]).control, &text))
            throw CommandError("control was destroyed");
        Print(ForOutput(text));
    } else if (cmd == "wait-text") {
        Arity(a, 3, 4);
        std::wstring want = Widen(a[3]), last;
        bool seen = false;
        bool ok = WaitFor(Seconds(a, 4), [&] {
            try {
                Found f = FindControl(ch, a[1], a[2]);
                seen = ch.GetText(f.control, &last);
                return seen && CaptionMatches(last, want);
            } catch (const CommandError&) {
                return false;
            }
        });
        if (!ok)
            throw CommandError(seen ? "no text '" + a[3] + "'" + Within(a, 4) + "; it reads '" +
                                          ForOutput(last) + "'"
                                    : "control '" + a[2] + "' did not appear" + Within(a, 4));
    } else if (cmd == "state") {
        Arity(a, 2, 2);
        HWND h = FindControl(ch, a[1], a[2]).control;
        bool checked = ClassIs(h, L"Button") && ch.SendOrThrow(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Print(std::string("visible=") + (IsWindowVisible(h) ? "1" : "0") +
              " enabled=" + (IsWindowEnabled(h) ? "1" : "0") + " checked=" + (checked ? "1" : "0"));
    } else if (cmd == "click") {
        Arity(a, 2, 2);
        Found f = FindControl(ch, a[1], a[2]);
        RequireUsable(f, a[2]);
        Click(ch, f.control);
    } else if (cmd == "set-text") {
        Arity(a, 3, 3);
        Found f = FindControl(ch, a[1], a[2]);
        RequireUsable(f, a[2]);
        if (ClassIs(f.control, L"Edit") && (GetWindowLongW(f.control, GWL_STYLE) & ES_READONLY))
            throw CommandError("control '" + a[2] + "' is read-only");
        std::wstring text = Widen(a[3]);
        // An edit keeps Windows line breaks.
        std::wstring crlf;
        for (wchar_t c : text) {
            if (c == L'\n') crlf += L'\r';
            crlf += c;
        }
        if (!ch.SendOrThrow(f.control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(crlf.c_str())))
            throw CommandError("control refused the text");
        ch.Settle(f.control);
    } else if (cmd == "type") {
        // As typed on the keyboard: one WM_CHAR for each UTF-16 unit, at the
        // end of an edit's text; a line break is Enter.
        Arity(a, 3, 3);
        Found f = FindControl(ch, a[1], a[2]);
        RequireUsable(f, a[2]);
        if (ClassIs(f.control, L"Edit")) {
            DWORD_PTR len = ch.SendOrThrow(f.control, WM_GETTEXTLENGTH, 0, 0);
            ch.SendOrThrow(f.control, EM_SETSEL, len, static_cast<LPARAM>(len));
        }
        for (wchar_t c : Widen(a[3])) {
            ch.SendOrThrow(f.control, WM_CHAR, c == L'\n' ? L'\r' : c, 1);
            ch.Settle(f.control);
        }
    } else if (cmd == "items") {
        Arity(a, 2, 2);
        HWND h = FindControl(ch, a[1], a[2]).control;
        const ListMessages& m = *ListKind(h);
        int n = static_cast<int>(ch.SendOrThrow(h, m.count, 0, 0));
        for (int i = 0; i < n; ++i) Print(ForOutput(ItemText(ch, h, m, i)));
    } else if (cmd == "position") {
        Arity(a, 2, 2);
        HWND h = FindControl(ch, a[1], a[2]).control;
        if (!ClassIs(h, L"msctls_progress32")) throw CommandError("control is not a progress bar");
        Print(std::to_string(static_cast<int>(ch.SendOrThrow(h, PBM_GETPOS, 0, 0))));
    } else if (cmd == "selected") {
        Arity(a, 2, 2);
        HWND h = FindControl(ch, a[1], a[2]).control;
        const ListMessages& m = *ListKind(h);
        int sel = static_cast<int>(static_cast<LRESULT>(ch.SendOrThrow(h, m.getSel, 0, 0)));
        if (sel < 0) {
            Print("index=-1 text=");
        } else {
            Print("index=" + std::to_string(sel) + " text=" + ForOutput(ItemText(ch, h, m, sel)));
        }
    } else if (cmd == "select") {
        Arity(a, 3, 3);
        Found f = FindControl(ch, a[1], a[2]);
        RequireUsable(f, a[2]);
        const ListMessages& m = *ListKind(f.control);
        int i = Index(a[3]);
        int n = static_cast<int>(ch.SendOrThrow(f.control, m.count, 0, 0));
        if (i >= n) throw CommandError("index " + a[3] + " beyond " + std::to_string(n) + " items");
        ch.SendOrThrow(f.control, m.setSel, i, 0);
        // Selecting by program sends no notification; a user's choice does.
        bool notifies =
            m.setSel == CB_SETCURSEL || (GetWindowLongW(f.control, GWL_STYLE) & LBS_NOTIFY);
        HWND parent = GetAncestor(f.control, GA_PARENT);
        if (notifies && parent) {
            SendNotifyMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(f.control), m.selChange),
                               reinterpret_cast<LPARAM>(f.control));
            ch.Settle(parent);
        }
    } else if (cmd == "wait-msgbox") {
        Arity(a, 0, 1);
        PrintMessageBox(ch, WaitMessageBox(Seconds(a, 1), Within(a, 1)));
    } else if (cmd == "watch-msgbox") {
        // A watchdog beside a program that should answer its own boxes: it
        // ends only when one box has stayed open that long.
        Arity(a, 1, 1);
        DWORD limit = static_cast<DWORD>(Seconds(a, 1) * 1000.0);
        HWND seen = nullptr;
        DWORD since = GetTickCount();
        for (;;) {
            HWND box = CurrentMessageBox();
            if (box != seen) {
                seen = box;
                since = GetTickCount();
            } else if (box && GetTickCount() - since >= limit) {
                PrintMessageBox(ch, box);
                throw CommandError("message box left unanswered for " + a[1] + " s");
            }
            Sleep(kPollMs);
        }
    } else if (cmd == "answer") {
        Arity(a, 1, 2);
        double secs = Seconds(a, 2);
        HWND box = WaitMessageBox(secs, Within(a, 2));
        std::wstring want = Widen(a[1]);
        HWND button = nullptr;
        for (HWND b : MessageBoxButtons(box)) {
            std::wstring caption;
            if (ch.GetText(b, &caption) && CaptionMatches(caption, want)) {
                button = b;
                break;
            }
        }
        if (!button) throw CommandError("message box has no button '" + a[1] + "'");
        if (!IsWindowEnabled(button)) throw CommandError("button '" + a[1] + "' is disabled");
        Click(ch, button);
        if (!WaitFor(secs, [&] { return !IsWindow(box) || !IsWindowVisible(box); }))
            throw CommandError("message box did not close after '" + a[1] + "'" + Within(a, 2));
    } else if (cmd == "close") {
        Arity(a, 1, 1);
        std::vector<HWND> tops = WindowsTitled(Widen(a[1]));
        if (tops.empty()) throw CommandError("no visible window titled '" + a[1] + "'");
        // Posted: the window may ask for confirmation in a modal box.
        if (!PostMessageW(tops[0], WM_CLOSE, 0, 0)) throw CommandError("WM_CLOSE not posted");
    } else if (cmd == "timeout") {
        Arity(a, 1, 1);
        ch.timeoutMs = static_cast<UINT>(Index(a[1]));
    } else if (cmd == "interval") {
        // The spacing of samples (a progress bar read over time), not a
        // wait for something: for that, the wait-* commands.
        Arity(a, 1, 1);
        Sleep(static_cast<DWORD>(Index(a[1])));
    } else {
        throw CommandError("unknown command '" + cmd + "'");
    }
}

bool ReadAll(FILE* f, std::string* out) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    return !std::ferror(f);
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);

    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool verbose = false;
    const wchar_t* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (lstrcmpW(argv[i], L"-v") == 0) {
            verbose = true;
        } else if (!path) {
            path = argv[i];
        } else {
            std::fputs("usage: uidriver [-v] [SCRIPT]   (commands from stdin without SCRIPT)\n",
                       stderr);
            return 2;
        }
    }

    std::string script;
    if (path && lstrcmpW(path, L"-") != 0) {
        FILE* f = _wfopen(path, L"rb");
        if (!f || !ReadAll(f, &script)) {
            std::fprintf(stderr, "uidriver: cannot read %s\n", Narrow(path).c_str());
            return 2;
        }
        std::fclose(f);
    } else if (!ReadAll(stdin, &script)) {
        std::fputs("uidriver: cannot read stdin\n", stderr);
        return 2;
    }
    if (script.compare(0, 3, "\xEF\xBB\xBF") == 0) script.erase(0, 3);

    Channel channel;
    size_t start = 0;
    for (int lineNo = 1; start < script.size(); ++lineNo) {
        size_t nl = script.find('\n', start);
        std::string line = script.substr(start, nl == std::string::npos ? nl : nl - start);
        start = nl == std::string::npos ? script.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (verbose) std::fprintf(stderr, "uidriver: %d: %s\n", lineNo, line.c_str());
        try {
            Run(channel, Tokenize(line));
        } catch (const CommandError& e) {
            std::printf("FAIL: %d: %s: %s\n", lineNo, line.substr(first).c_str(), e.what());
            std::fflush(stdout);
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
