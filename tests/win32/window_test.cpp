// The wizard window with real controls, under Wine: the window contract
// (tests/common/window_cases.h) with real mouse and key messages, every
// control where the layout table puts it, fonts, pictures and labels as the
// screen shows them, message boxes as a user answers them; and the free
// space of a drive that the pages ask the file system for.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/window_cases.h"
#include "platform/system.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window.h"
#include "base/window_layout.h"

namespace {

using K = sk::ControlKind;
using Strings = std::vector<std::string>;

// The two colours differ in the red and blue channels alone, so a picture read with its bytes in
// the wrong order would show them swapped.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The buffer starts empty, so a window that is gone yields "" and matches no class.
std::string ClassOf(HWND h) {
    char b[64] = "";
    GetClassNameA(h, b, sizeof b);
    return b;
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

// Cuts the text at 1023 characters. For a window of this process the call sends it a message, so
// from a helper thread it returns once the window's own thread handles messages.
std::string TextOf(HWND h) {
    char b[1024] = "";
    GetWindowTextA(h, b, sizeof b);
    return b;
}

// The window's rectangle in its parent's client coordinates, the ones the layout table uses. Both
// corners are mapped together as two points from the screen.
RECT RectIn(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// What was asked of the font, not the face the system picked for it. A control that was given no
// font leaves the structure zeroed.
LOGFONTA FontOf(HWND h) {
    LOGFONTA lf{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf;
}

// The lfHeight of a font of so many points. It is negative to mean the height of the characters
// without the internal leading: at 96 dpi 8 points give -11, 10 give -13 and 12 give -16.
int Height(int points) {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return -MulDiv(points, dpi, 72);
}

// The size of one line of text in a window's font.
SIZE TextSize(HWND h, const char* text) {
    HDC dc = GetDC(h);
    // A fresh device context has the system's default font, so the control's own is selected for
    // measuring and the old one put back before the release. An "&" would be measured as a letter;
    // callers pass the text without it.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)));
    SIZE s;
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &s);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    s.cy = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return s;
}

// The direct children of one class, in reading order: by top edge, then by left. GetWindow walks
// them in z-order, which need not match what a user sees, and the tests rely on index 0 being the
// uppermost radio button or the leftmost box button.
std::vector<HWND> Children(HWND parent, const char* cls) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (_stricmp(ClassOf(c).c_str(), cls) == 0) out.push_back(c);
    std::sort(out.begin(), out.end(), [](HWND a, HWND b) {
        RECT ra = RectIn(a), rb = RectIn(b);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return out;
}

// A 24-bit Windows bitmap; px gives the colour at (x, y), y from the top.
std::string Bmp24(int w, int h, const std::function<COLORREF(int, int)>& px) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16, while
    // 100 take 300 as they are. The pixels start after 14 + 40 = 54 bytes of headers.
    int row = (w * 3 + 3) / 4 * 4;
    std::string b(54 + row * h, '\0');
    // Writes the n low bytes of v, lowest first: 654 becomes 8E 02 00 00. Header fields not
    // written stay zero, which for the compression means plain pixels.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The file's first row is the picture's lowest, so y is turned round for px. The
            // colour bytes go in as blue, green, red.
            COLORREF c = px(x, h - 1 - y);
            size_t at = 54 + static_cast<size_t>(y * row + x * 3);
            b[at] = static_cast<char>(GetBValue(c));
            b[at + 1] = static_cast<char>(GetGValue(c));
            b[at + 2] = static_cast<char>(GetRValue(c));
        }
    return b;
}

// A folder under the user's temporary folder, removed with the object. Its name depends on the
// process alone, so two objects alive at once in one process would share it, and the first to go
// would take its own files along.
class TempDir {
public:
    TempDir() {
        char t[MAX_PATH];
        GetTempPathA(MAX_PATH, t);
        path_ = std::string(t) + "sk_window_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempDir() {
        // The files go first, since RemoveDirectoryA takes only an empty folder. A file put there
        // by other means than Write would keep the folder alive.
        for (const std::string& f : files_) DeleteFileA(f.c_str());
        for (const std::string& f : folders_) RemoveDirectoryA(f.c_str());
        RemoveDirectoryA(path_.c_str());
    }
    std::string Folder(const std::string& name) {
        std::string p = Path(name);
        CreateDirectoryA(p.c_str(), nullptr);
        folders_.push_back(p);
        return p;
    }
    // Binary mode, so the bytes on disk are exactly those given. The path is noted for the
    // destructor and returned for the call under test.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string p = Path(name);
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        files_.push_back(p);
        return p;
    }
    // Joins the names and creates nothing, so it also serves for a file that must be missing.
    // path_ ends in a backslash already.
    std::string Path(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
    Strings files_, folders_;
};

// ---- the contract, with a user's hands on the real window -------------------------

// Waits in another thread for a dialog box the window opens (a message box,
// the folder picker), then lets `act` answer it as a user would.
struct DialogSearch {
    // Passed through EnumWindows to FindDialog: the owner to look for goes in, the dialog comes
    // out, or null if there is none yet.
    HWND owner, found;
};

BOOL CALLBACK FindDialog(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<DialogSearch*>(lp);
    // #32770 is the system's class for dialog boxes. The owner keeps dialogs of other programs
    // out, and the visibility test leaves a box that is still being built for the next round.
    if (ClassOf(h) != "#32770" || !IsWindowVisible(h) || GetWindow(h, GW_OWNER) != f->owner)
        return TRUE;
    f->found = h;
    return FALSE;
}

// A helper thread that cannot answer the box the test waits on: the main
// thread would sit in that box until the suite's time-out, so the test
// program fails here and now, saying what it waited for.
[[noreturn]] void GiveUp(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s did not appear within 5 s; the test program ends\n",
                 what.c_str());
    // TerminateProcess writes out no stdio buffers, so without these two calls the message and the
    // test log so far could be lost.
    std::fflush(stderr);
    std::fflush(stdout);
    // Ends the process without running destructors or waiting for the thread stuck in the box. The
    // abort after it keeps the promise of [[noreturn]], which TerminateProcess does not declare.
    TerminateProcess(GetCurrentProcess(), 1);
    std::abort();
}

// Must be called before the call that opens the dialog, which blocks its thread, and joined after
// that call returns. The lambda copies the owner and act, so the thread does not depend on this
// function's arguments.
std::thread OnDialog(HWND owner, std::function<void(HWND)> act) {
    return std::thread([=] {
        DialogSearch f{owner, nullptr};
        // 500 rounds of 10 ms make the 5 seconds that GiveUp reports.
        for (int i = 0; i < 500 && !f.found; ++i) {
            EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&f));
            if (!f.found) Sleep(10);
        }
        if (!f.found) GiveUp("a dialog owned by the window");
        act(f.found);
    });
}

// Plays the user for the shared contract tests: each input is posted to the control's window and
// then worked off by Settle, so it takes the way through the message loop that real input takes.
class Win32Driver {
public:
    Win32Driver() { CoInitialize(nullptr); }
    ~Win32Driver() {
        // Set only once ExistingFolder has made the folder, so a test that did not ask for it has
        // nothing to remove.
        if (!folder_.empty()) RemoveDirectoryA(folder_.c_str());
        CoUninitialize();
    }
    sk::Win32Window& Window() { return w_; }
    void Settle() { w_.ProcessMessages(); }

    // The mouse over the middle of the control: the click lands on whatever
    // a real one would hit there, which is not a control hidden, disabled
    // or transparent to the mouse.
    void UserClick(const std::string& name) { ClickOn(w_.Handle(name)); }
    void UserType(const std::string& name, const std::string& text) {
        UserClick(name);
        // The click gave no focus, as with a hidden or disabled control; a user's typing would not
        // reach it either.
        if (w_.Focused() != name) return;
        SendMessageA(GetFocus(), EM_SETSEL, 0, -1);  // all of it, as a triple click
        // With everything selected, the first character typed replaces the old text. An empty text
        // has no such character, so Backspace deletes the selection.
        if (text.empty()) UserKey(sk::kKeyBack);
        for (size_t i = 0; i < text.size(); ++i) {
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                UserKey(text[i]);
                continue;
            }
            // A letter beyond ASCII comes as a keyboard layout types it: its
            // UTF-16 units.
            size_t end = i + 1;
            while (end < text.size() && (text[end] & 0xC0) == 0x80) ++end;
            // The bytes of one letter are gathered up to the next byte that does not look like
            // 10xxxxxx: C3 BC, the letter ü, is sent as the single unit 00FC. A letter outside the
            // basic plane is sent as two units.
            for (wchar_t u : sk::Wide(text.substr(i, end - i)))
                PostMessageW(GetFocus(), WM_CHAR, u, 1);
            Settle();
            // The loop's own ++i then moves on to the first byte after the letter.
            i = end - 1;
        }
    }
    // A list's item by the arrow keys, a radio group's by the mouse.
    void UserPick(const std::string& name, int index) {
        HWND h = w_.Handle(name);
        if (ClassOf(h) != "ComboBox") {
            std::vector<HWND> items = Children(h, "Button");
            // An index outside the group clicks nothing, as there is nothing a user could hit.
            if (index >= 0 && index < static_cast<int>(items.size())) ClickOn(items[index]);
            return;
        }
        w_.SetFocus(name);
        Settle();
        if (w_.Focused() != name) return;
        int sel = w_.Selected(name);
        // With no choice yet, the first Down picks item 0, so item 2 takes 3 presses. Otherwise
        // the distance counts: from item 3 to item 1 it is 2 presses of Up.
        int steps = sel < 0 ? index + 1 : std::abs(index - sel);
        for (int i = 0; i < steps; ++i) Key(sel < 0 || index > sel ? VK_DOWN : VK_UP);
    }
    // Keys go where the focus is; characters come as TranslateMessage makes them.
    void UserKey(char key) {
        // These keys go as key presses, because the dialog manager acts on the key and not on a
        // character. Other characters are posted as WM_CHAR, through unsigned char so that one
        // above 0x7F does not turn negative.
        switch (key) {
            case sk::kKeyEnter:
                return Key(VK_RETURN);
            case sk::kKeyEsc:
                return Key(VK_ESCAPE);
            case sk::kKeyTab:
                return Key(VK_TAB);
            case sk::kKeyBack:
                return Key(VK_BACK);
            case ' ':
                return Key(VK_SPACE);
        }
        PostMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(key), 1);
        Settle();
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        return dir_.Write(name, bytes);
    }
    // Nothing creates this file, and it lies in the folder of this process, so no other program's
    // file can stand in for it.
    std::string MissingFile() { return dir_.Path("missing.rtf"); }
    // Beside the user's folders, which the picker's tree does not open by itself.
    std::string ExistingFolder() {
        // Made on the first request and returned again after that, so a test can ask for the path
        // repeatedly.
        if (folder_.empty()) {
            folder_ = "C:\\SkPicked" + std::to_string(GetCurrentProcessId());
            CreateDirectoryA(folder_.c_str(), nullptr);
        }
        return folder_;
    }
    std::optional<std::string> Pick(bool choose, std::string* caption,
                                    const std::function<std::optional<std::string>()>& open) {
        // The helper waits for the picker while open() blocks in it. The button press is posted,
        // not sent, so the helper does not hang on a dialog that is closing. The caption is
        // written from the helper, so the caller can read it only after the join.
        std::thread t = OnDialog(w_.Handle(sk::kForm), [=](HWND box) {
            Sleep(300);  // the tree fills and goes to the start folder
            wchar_t text[256] = L"";
            GetDlgItemTextW(box, 0x3742, text, 256);  // the caption's static
            *caption = sk::Utf8(text);
            PostMessageA(GetDlgItem(box, choose ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
        });
        std::optional<std::string> got = open();
        t.join();
        return got;
    }
    sk::MsgAnswer Answer(sk::MsgAnswer answer, const std::function<sk::MsgAnswer()>& show) {
        // Any answer other than Yes and No presses the OK button.
        int id = answer == sk::MsgAnswer::Yes ? IDYES : answer == sk::MsgAnswer::No ? IDNO : IDOK;
        std::thread t = OnDialog(w_.Handle(sk::kForm), [=](HWND box) {
            PostMessageA(GetDlgItem(box, id), BM_CLICK, 0, 0);
        });
        sk::MsgAnswer got = show();
        t.join();
        return got;
    }

private:
    void Key(WPARAM vk) {
        // Taken once, so that the release goes to the window that got the press even if the focus
        // moves between them.
        HWND to = GetFocus();
        PostMessageA(to, WM_KEYDOWN, vk, 1);
        // Bits 31 and 30 mark a key being released that was down before; the low bits are the
        // repeat count of 1.
        PostMessageA(to, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
        Settle();
    }
    // Finds the window that a mouse at the middle of target would hit, which is not always target:
    // a hidden control passes the click to whatever lies there.
    void ClickOn(HWND target) {
        RECT r;
        GetWindowRect(target, &r);
        POINT screen = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        HWND form = w_.Handle(sk::kForm), at = form;
        // Goes down one level of children at a time from the form, until no visible, enabled child
        // lies under the point.
        for (;;) {
            POINT p = screen;
            ScreenToClient(at, &p);
            HWND next = ChildWindowFromPointEx(
                at, p, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
            if (!next || next == at) break;
            at = next;
        }
        // A window can also refuse the mouse through its hit test, as a plain static or a group
        // box does. The click then climbs to the parent, at the form at the latest.
        while (at != form &&
               SendMessageA(at, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT)
            at = GetParent(at);
        // The position in a mouse message is relative to the window that gets it, so it is worked
        // out again for the one finally chosen.
        POINT p = screen;
        ScreenToClient(at, &p);
        PostMessageA(at, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PostMessageA(at, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        Settle();
    }

    sk::Win32Window w_;
    TempDir dir_;
    std::string folder_;
};

}  // namespace

SK_WINDOW_CONTRACT(Win32, Win32Driver);

namespace {

using Recorder = sk_test::EventLog;

// Each test gets a window and an event log of its own. The log is the window's event handler, so a
// test can read from ev what the controls reported, and steer the answers through allowClose,
// clicks and keys.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { w.SetEvents(&ev); }
    HWND H(const std::string& name) { return w.Handle(name); }
    void ShowAndPaint() {
        w.Show();
        Paint();
    }
    void Paint() {
        w.ProcessMessages();
        // Paints at once what is marked as outdated, in the children too. It marks nothing itself,
        // so a control that forgets to ask for repainting keeps its old pixels and fails the test.
        RedrawWindow(H("Form1"), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    // A key pressed while `to` has the focus.
    void Key(HWND to, WPARAM vk) {
        PostMessageA(to, WM_KEYDOWN, vk, 1);
        PostMessageA(to, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
        w.ProcessMessages();
    }
    void Type(HWND to, const char* s) {
        // Sent straight to the window, past the message loop, so it needs no focus and no visible
        // window, and the dialog manager does not see these characters.
        for (; *s; ++s) SendMessageA(to, WM_CHAR, static_cast<unsigned char>(*s), 1);
    }
    COLORREF Pixel(const std::string& name, int x, int y) {
        // Coordinates count from the control's own client area. The window must be shown and
        // painted first, as this reads the screen.
        HDC dc = GetDC(H(name));
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(H(name), dc);
        return c;
    }
    // The rows of a control that show anything but `back`: first and last.
    std::pair<int, int> InkRows(const std::string& name, COLORREF back) {
        RECT r;
        GetClientRect(H(name), &r);
        // Rows count from 0, and a blank control gives {-1, -1}. One differing pixel settles a
        // row, hence the break.
        int first = -1, last = -1;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                if (Pixel(name, x, y) != back) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        return {first, last};
    }
    // P1 and the other pages lie on Panel2, so the opening panel has to go and Panel2 has to be
    // visible before a page can be seen.
    void ShowPage(const char* page) {
        w.SetVisible("Panel1", false);
        w.SetVisible("Panel2", true);
        w.SetVisible(page, true);
    }

    sk::Win32Window w;
    Recorder ev;
};

// What is wrong with a control's class and style for its kind; "" if nothing.
std::string KindProblem(HWND h, const sk::ControlSpec& s) {
    std::string cls = ClassOf(h);
    DWORD st = StyleOf(h);
    // The class must be one of those listed, in any letter case, and is checked first: style bits
    // mean something else in another class, so a style problem is reported only once the class is
    // right.
    auto want = [&](std::initializer_list<const char*> classes, bool styleOk) -> std::string {
        bool classOk = false;
        for (const char* c : classes) classOk = classOk || _stricmp(cls.c_str(), c) == 0;
        if (!classOk) return "class " + cls;
        return styleOk ? "" : "style " + std::to_string(st);
    };
    // The button, static and combo box types are numbers in the low bits, not separate flags, so
    // they are masked out and compared whole. CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST 3.
    DWORD bs = st & BS_TYPEMASK, ss = st & SS_TYPEMASK, cbs = st & 3;
    bool ro = (st & ES_READONLY) != 0, multi = (st & ES_MULTILINE) != 0;
    switch (s.kind) {
        case K::Panel:
            return want({"SkPanel"}, true);
        case K::Image:
            return want({"SkImage"}, true);
        case K::Label:
            return want(
                {"Static"},
                ss == static_cast<DWORD>((s.flags & sk::kWordWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP));
        case K::Button:
            // BtnNext is the one button that Enter presses by default, and its style must say so.
            return want({"Button"},
                        bs == static_cast<DWORD>(std::string(s.name) == "BtnNext" ? BS_DEFPUSHBUTTON
                                                                                  : BS_PUSHBUTTON));
        case K::CheckBox:
            return want({"Button"}, bs == BS_AUTOCHECKBOX);
        case K::RadioGroup: {
            std::string p = want({"Button"}, bs == BS_GROUPBOX);
            // The buttons inside the group are checked too; each wrong one adds its note to the
            // result.
            for (HWND r : Children(h, "Button"))
                if ((StyleOf(r) & BS_TYPEMASK) != BS_AUTORADIOBUTTON) p += " item style";
            return p;
        }
        case K::GroupBox:
            return want({"Button"}, bs == BS_GROUPBOX);
        case K::Edit:
            return want({"Edit"}, !multi && (st & ES_AUTOHSCROLL));
        case K::ComboList:
            return want({"ComboBox"}, cbs == CBS_DROPDOWNLIST);
        case K::ComboEdit:
            return want({"ComboBox"}, cbs == CBS_DROPDOWN);
        case K::Memo:
            return want({"Edit"}, multi && ro);
        case K::RichEdit:
            // A plain edit until the first rich text loads the library.
            return want({"RICHEDIT50W", "RichEdit20A", "Edit"}, multi && ro && (st & WS_VSCROLL));
        case K::ProgressBar: {
            // The limits are read back from the control, since they are no part of its style.
            PBRANGE range{};
            SendMessageA(h, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
            return want({PROGRESS_CLASSA}, range.iLow == 0 && range.iHigh == 100);
        }
        case K::Line:
            return want({"Static"}, ss == SS_ETCHEDHORZ);
    }
    return "unknown kind";
}

TEST_F(WindowTest, EveryControlSitsWhereTheTablePutsItAndIsOfItsKind) {
    for (const sk::ControlSpec& s : sk::WizardLayout()) {
        SCOPED_TRACE(s.name);
        HWND h = H(s.name);
        // The checks below need a real window, so a missing one ends the test here.
        ASSERT_TRUE(h);
        EXPECT_EQ(GetParent(h), H(s.parent));
        EXPECT_EQ(GetDlgCtrlID(h), sk::ControlId(s.name));
        RECT r = RectIn(h);
        EXPECT_EQ(r.left, s.x);
        EXPECT_EQ(r.top, s.y);
        // A label that sizes itself has just its position checked here; its size depends on text
        // and font and is covered by AutoSizedLabelsFitTheirText.
        if (!(s.flags & sk::kAutoSize)) {
            EXPECT_EQ(r.right - r.left, s.w);
            EXPECT_EQ(r.bottom - r.top, s.h);
        }
        EXPECT_EQ(KindProblem(h, s), "");
        EXPECT_EQ(w.Visible(s.name), !(s.flags & sk::kHidden));
        // The style bit is the control's own state. IsWindowVisible would say no for all of them,
        // as the form itself is still hidden.
        EXPECT_EQ((StyleOf(h) & WS_VISIBLE) != 0, !(s.flags & sk::kHidden));
        if (s.kind == K::CheckBox) {
            EXPECT_FALSE(w.Checked(s.name));
        }
    }
}

TEST_F(WindowTest, StartsHiddenAsAFixedFrameTitledSetupCentredOnTheScreen) {
    HWND f = H("Form1");
    EXPECT_FALSE(IsWindowVisible(f));
    EXPECT_EQ(w.Text("Form1"), "Setup");
    EXPECT_EQ(TextOf(f), "Setup");
    RECT c;
    // The client area, which the layout's coordinates refer to; the title bar and frame come on
    // top of it.
    GetClientRect(f, &c);
    EXPECT_EQ(c.right, 500);
    EXPECT_EQ(c.bottom, 362);
    DWORD st = StyleOf(f);
    EXPECT_EQ(st & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    EXPECT_FALSE(st & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    RECT wr;
    GetWindowRect(f, &wr);
    // One pixel of play, because halving an odd width or height rounds.
    EXPECT_LE(std::abs((wr.left + wr.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((wr.top + wr.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

    EXPECT_FALSE(w.Visible("BtnBack"));
    EXPECT_EQ(w.Text("BtnNext"), "&Next >");
    EXPECT_EQ(w.Text("LFile"), "File");
    EXPECT_EQ(w.Text("CheckBox1"), "I accept the agreement");
    Strings items = {"Yes, I want to restart my computer now.",
                     "No, I will restart my computer later."};
    EXPECT_EQ(w.Items("RadioGroup1"), items);
    EXPECT_EQ(w.Selected("RadioGroup1"), 0);
    std::vector<HWND> radios = Children(H("RadioGroup1"), "Button");
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(TextOf(radios[0]), items[0]);
    EXPECT_EQ(TextOf(radios[1]), items[1]);
    EXPECT_EQ(SendMessageA(radios[0], BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(radios[1], BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(w.Has("Form1"));
    EXPECT_TRUE(w.Has("RadioGroup1"));
    // The radio buttons are windows, yet they have no names: a group is addressed as one control,
    // through its items and its selected index.
    EXPECT_FALSE(w.Has(items[0]));
    EXPECT_THROW(w.Text("NoSuchControl"), sk::ProgramError);

    ShowAndPaint();
    EXPECT_TRUE(ev.Saw("activate"));
    // The form's own background, at a point where no control paints over it.
    EXPECT_EQ(Pixel("Form1", 5, 340), GetSysColor(COLOR_BTNFACE));
}

TEST_F(WindowTest, FontsFollowTheWindowUnlessAControlHasItsOwn) {
    LOGFONTA lf = FontOf(H("Label2"));
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    // The height is compared in device units, so the check holds for any screen resolution.
    EXPECT_EQ(lf.lfHeight, Height(8));
    EXPECT_LT(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(w.Font("Label2"), (sk::FontSpec{"Tahoma", 8, false, 1}));
    lf = FontOf(H("Label1"));
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    EXPECT_EQ(lf.lfHeight, Height(10));
    EXPECT_GE(lf.lfWeight, FW_BOLD);
    lf = FontOf(H("Text1"));
    EXPECT_EQ(lf.lfHeight, Height(8));
    EXPECT_GE(lf.lfWeight, FW_BOLD);

    // Face, size and character set all differ from the start font, so a field that is not handed
    // on shows up.
    const sk::FontSpec courier{"Courier New", 12, false, 204};
    w.SetFont("Form1", courier);
    HWND radio = Children(H("RadioGroup1"), "Button").at(0);
    // One control of each sort that shows text, and a radio button, which has to get the font
    // through its group.
    for (HWND h : {H("Label2"), H("BtnNext"), H("EUser"), H("ComboLng"), H("Memo1"), radio}) {
        SCOPED_TRACE(TextOf(h) + " " + ClassOf(h));
        lf = FontOf(h);
        EXPECT_STREQ(lf.lfFaceName, "Courier New");
        EXPECT_EQ(lf.lfHeight, Height(12));
        EXPECT_EQ(lf.lfCharSet, 204);
    }
    EXPECT_EQ(w.Font("Label2"), courier);
    EXPECT_EQ(w.Font("Form1"), courier);
    // Label1 has a font of its own from the start, so the window's change must pass it by.
    lf = FontOf(H("Label1"));
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    EXPECT_EQ(lf.lfHeight, Height(10));
    EXPECT_EQ(w.Font("Label1"), (sk::FontSpec{"Tahoma", 10, true, 1}));
    RECT combo = RectIn(H("ComboLng"));
    // A combo box takes its height from its font. It may grow with the larger one but not fall
    // below the 21 of the layout, to which it returns further down.
    EXPECT_GE(combo.bottom - combo.top, 21);

    // A font of its own stays when the window's changes again.
    w.SetFont("Label2", {"Arial", 9, true, 0});
    w.SetFont("Form1", {"Tahoma", 8, false, 1});
    lf = FontOf(H("Label2"));
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_GE(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(FontOf(H("BtnNext")).lfFaceName, "Tahoma");
    combo = RectIn(H("ComboLng"));
    EXPECT_EQ(combo.bottom - combo.top, 21);
}

TEST_F(WindowTest, AutoSizedLabelsFitTheirText) {
    w.SetText("LUser", "&User name:");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "Courier New 12" : "Tahoma 8");
        RECT r = RectIn(H("LUser"));
        // The "&" only marks the access key and is not drawn, so the width is measured without it.
        SIZE s = TextSize(H("LUser"), "User name:");
        EXPECT_EQ(r.left, 40);
        EXPECT_EQ(r.top, 40);
        EXPECT_EQ(r.right - r.left, s.cx);
        EXPECT_EQ(r.bottom - r.top, s.cy);
        // Changes the font for the second round, which measures the label anew: it must follow the
        // new font and keep its left and top.
        w.SetFont("Form1", {"Courier New", 12, false, 1});
    }
}

TEST_F(WindowTest, APictureFillsItsImageAndShowsThroughTransparentLabels) {
    TempDir dir;
    // Two rows of 100 pixels, red up to x = 49 and blue from 50. Stretched to the image's width of
    // 500, the edge lies at 250, so 60 is red and 440 is blue at any height.
    std::string two =
        dir.Write("two.bmp", Bmp24(100, 2, [](int x, int) { return x < 50 ? kRed : kBlue; }));
    w.LoadPicture("Image1", two);
    ShowAndPaint();
    EXPECT_EQ(Pixel("Image1", 60, 150), kRed);
    EXPECT_EQ(Pixel("Image1", 440, 150), kBlue);
    EXPECT_EQ(Pixel("Image1", 440, 10), kBlue);

    // Label1 starts at x 178; the picture turns blue at 250. Pixels away
    // from that edge must be the picture's wherever no letter is.
    auto inked = [&] {
        int n = 0;
        RECT r;
        GetClientRect(H("Label1"), &r);
        for (int y = 0; y < r.bottom; y += 2)
            for (int x = 0; x < r.right; x += 2) {
                // The label's x = 72 is the edge at 250. Stretching may blend colours there, so 61
                // to 84 are left out. Elsewhere every second pixel is compared with the picture's
                // colour, and what differs is a letter.
                if (x > 60 && x < 85) continue;
                if (Pixel("Label1", x, y) != (x <= 60 ? kRed : kBlue)) ++n;
            }
        return n;
    };
    w.SetText("Label1", "Welcome to the Sample Program Setup Wizard");
    Paint();
    EXPECT_GT(inked(), 30);
    EXPECT_EQ(Pixel("Label1", 300, 65), kBlue);
    w.SetText("Label1", "");
    Paint();
    // With the text gone the picture must show again everywhere: letters left over from the last
    // painting would be counted.
    EXPECT_EQ(inked(), 0);

    std::string text = dir.Write("text.bmp", "This is not a picture.\r\n");
    // One path with no file and one file that is no bitmap. Both must give a PictureError whose
    // text names the path; reaching ADD_FAILURE means nothing was thrown.
    for (const std::string& bad : {dir.Path("missing.bmp"), text}) {
        SCOPED_TRACE(bad);
        try {
            w.LoadPicture("Image1", bad);
            ADD_FAILURE() << "no PictureError";
        } catch (const sk::PictureError& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
    Paint();
    EXPECT_EQ(Pixel("Image1", 60, 150), kRed);  // the last good picture stays
}

TEST_F(WindowTest, PicturesStoredWithTheWindowAreTransparentOverTheirPage) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (auto [page, image] : {std::pair{"P4", "Image5"}, std::pair{"P5", "Image3"}}) {
        SCOPED_TRACE(image);
        ShowPage(page);
        ShowAndPaint();
        RECT r;
        GetClientRect(H(image), &r);
        // The corners lie outside the drawn shape and must show the page's colour, not the
        // picture's own background.
        EXPECT_EQ(Pixel(image, 0, 0), face);
        EXPECT_EQ(Pixel(image, 0, r.bottom - 1), face);
        int yellow = 0;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) {
                COLORREF c = Pixel(image, x, y);
                // A loose range for yellow, so that shades count too. More than a fifth of the
                // area must have it, which an image left unpainted would not reach.
                if (GetRValue(c) > 200 && GetGValue(c) > 150 && GetBValue(c) < 120) ++yellow;
            }
        EXPECT_GT(yellow, r.right * r.bottom / 5);
        // Hidden again, so that it does not cover the page of the next round.
        w.SetVisible(page, false);
    }
}

TEST_F(WindowTest, ControlsPaintOnTheBackgroundTheyBelongTo) {
    const COLORREF white = RGB(255, 255, 255), face = GetSysColor(COLOR_BTNFACE);
    w.SetVisible("CheckLaunchFile", true);
    w.SetText("CheckLaunchFile", "Run");
    w.SetVisible("RadioGroup1", true);
    w.SetVisible("P6", true);
    ShowAndPaint();
    RECT box, radio;
    GetClientRect(H("CheckLaunchFile"), &box);
    HWND item = Children(H("RadioGroup1"), "Button").at(1);
    GetClientRect(item, &radio);
    // Near the right edge, away from the short caption, so the pixel is pure background.
    EXPECT_EQ(Pixel("CheckLaunchFile", box.right - 3, box.bottom / 2), white);
    EXPECT_EQ(Pixel("RadioGroup1", 150, 70), white);
    // A radio button has no name for Pixel to look up, so it is read through its handle.
    HDC dc = GetDC(item);
    EXPECT_EQ(GetPixel(dc, radio.right - 3, 1), white);
    ReleaseDC(item, dc);
    // The etched lines: a dark row over a light one (all of it the
    // static's edge, so read with its frame).
    auto linePixel = [](HWND h, int y) {
        // The window's device context includes the frame, which the client one leaves out, and an
        // etched line consists of nothing else.
        HDC dc = GetWindowDC(h);
        COLORREF c = GetPixel(dc, 100, y);
        ReleaseDC(h, dc);
        return c;
    };
    EXPECT_EQ(linePixel(H("Separator"), 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(linePixel(H("Separator"), 1), GetSysColor(COLOR_BTNHIGHLIGHT));

    ShowPage("P6");
    w.SetText("Memo1", "Destination location:");
    Paint();
    EXPECT_EQ(Pixel("Memo1", 300, 100), face);
    EXPECT_EQ(linePixel(H("BandLine"), 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(linePixel(H("BandLine"), 1), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(WindowTest, CentredLabelsShowTheirTextInTheMiddleAndWrappedOnesWrap) {
    ShowPage("P4");
    w.SetText("Label10", "Setup will install the program into this folder.");
    w.SetText("Text1", "Select Destination Location");
    w.SetText("Label6", "To continue, click Next.");
    ShowAndPaint();
    for (auto [label, back] : {std::pair{"Label10", GetSysColor(COLOR_BTNFACE)},
                               std::pair{"Text1", RGB(255, 255, 255)}}) {
        SCOPED_TRACE(label);
        RECT r;
        GetClientRect(H(label), &r);
        auto [top, bottom] = InkRows(label, back);
        ASSERT_GE(top, 0);
        // Compares the blank rows above the text with those below: in a label 30 high with ink in
        // rows 8 to 20, that is 8 against 9. A top of -1 would mean nothing was drawn, hence the
        // check before.
        EXPECT_LE(std::abs(top - (r.bottom - 1 - bottom)), 2)
            << top << ".." << bottom << " of " << r.bottom;
    }
    // Label6 is not centred, so its text must begin right at the top.
    EXPECT_LE(InkRows("Label6", GetSysColor(COLOR_BTNFACE)).first, 3);

    w.SetVisible("Panel2", false);
    w.SetVisible("Panel1", true);
    const std::string word = "wrapping ";
    std::string many;
    for (int i = 0; i < 20; ++i) many += word;
    w.SetText("Label2", many);
    Paint();
    // Label2 sits on the white frame, with no picture loaded.
    auto [top, bottom] = InkRows("Label2", RGB(255, 255, 255));
    // The text must reach over more than three lines; unwrapped it would stay within one.
    EXPECT_GT(bottom - top, 3 * TextSize(H("Label2"), "W").cy);
}

// Each shipped language's captions and wrapped texts fit the controls that
// show them, in the window's own font: a clipped word is lost to the user.
TEST_F(WindowTest, TheShippedLanguagesTextsFitTheirControls) {
    // Where a text of the language files appears: the control, and the section and numbered key
    // that hold it. A button stands here once for each caption it can carry, since its width has
    // to do for all of them.
    struct Use {
        const char* control;
        const char* section;
        int index;
    };
    const Use uses[] = {
        {"BtnBack", "Buttons", 0},
        {"BtnNext", "Buttons", 1},
        {"BtnCancel", "Buttons", 2},
        {"BtnNext", "Buttons", 3},
        {"Button4", "Buttons", 7},
        {"BtnNext", "Buttons", 8},
        {"BtnCancel", "Buttons", 9},
        {"BtnNext", "Buttons", 11},
        {"Label4", "LicenseAgreement", 2},
        {"Label11", "LicenseAgreement", 3},
        {"CheckBox1", "LicenseAgreement", 4},
        {"CheckBox2", "ShortcutsFolder", 3},
        {"CheckBox3", "ShortcutsFolder", 4},
        {"CheckBox4", "ShortcutsFolder", 5},
    };
    for (const char* file : {"Englishqs.lng", "Germanqs.lng"}) {
        const std::string path = std::string(SK_DATA_DIR) + "/" + file;
        for (const Use& u : uses) {
            // A missing key gives the empty default, which the ASSERT_NE below reports, so a text
            // that is not there cannot pass as one that fits.
            char text[1024] = "";
            GetPrivateProfileStringA(u.section, std::to_string(u.index).c_str(), "", text,
                                     sizeof text, path.c_str());
            SCOPED_TRACE(std::string(file) + " [" + u.section + "] " + std::to_string(u.index) +
                         " in " + u.control + ": " + text);
            ASSERT_NE(text[0], 0);
            HWND h = H(u.control);
            RECT r;
            GetClientRect(h, &r);
            // Both kinds share the class Button, so the style tells them apart.
            const bool check =
                ClassOf(h) == "Button" && (StyleOf(h) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
            const bool push = ClassOf(h) == "Button" && !check;
            // A push button's edge and focus frame, a check box's box and gap.
            const int room = r.right - (push    ? 8
                                        : check ? GetSystemMetrics(SM_CXMENUCHECK) + 4
                                                : 0);
            // DT_CALCRECT draws nothing and sets need to the space the text takes. Labels may wrap
            // within room and grow downwards; on a single line the width grows instead. A single
            // word wider than room pushes need.right past it.
            RECT need{0, 0, room, 0};
            HDC dc = GetDC(h);
            HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)));
            const UINT wrap = ClassOf(h) == "Static" ? DT_WORDBREAK : DT_SINGLELINE;
            DrawTextA(dc, text, -1, &need, DT_CALCRECT | wrap);
            SelectObject(dc, old);
            ReleaseDC(h, dc);
            EXPECT_LE(need.right, room);
            EXPECT_LE(need.bottom, r.bottom);
        }
    }
}

TEST_F(WindowTest, ClicksReachTheHandlersAsAUsersWould) {
    // A check box of a window nobody sees (a silent run's), then one in sight.
    ShowPage("P5");
    // The window has not been shown here, yet the click must check the box and report itself just
    // as in a visible window.
    w.Click("CheckBox2");
    EXPECT_EQ(SendMessageA(H("CheckBox2"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(ev.Count("click CheckBox2"), 1u);
    w.SetVisible("Panel2", false);
    w.SetVisible("Panel1", true);
    w.SetVisible("CheckLaunchFile", true);
    ShowAndPaint();
    w.Click("BtnNext");
    EXPECT_TRUE(ev.Saw("click BtnNext"));
    w.Click("CheckLaunchFile");
    EXPECT_TRUE(w.Checked("CheckLaunchFile"));
    EXPECT_EQ(SendMessageA(H("CheckLaunchFile"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(ev.Count("click CheckLaunchFile"), 1u);
    w.Click("CheckLaunchFile");
    EXPECT_FALSE(w.Checked("CheckLaunchFile"));
    w.SetChecked("CheckBox2", false);
    EXPECT_FALSE(w.Checked("CheckBox2"));
    EXPECT_EQ(ev.Count("click CheckBox2"), 1u);  // setting it is no click

    w.SetVisible("CheckLaunchFile", false);
    w.SetVisible("RadioGroup1", true);
    Paint();
    std::vector<HWND> radios = Children(H("RadioGroup1"), "Button");
    // The click goes to a radio button, but the event carries the name of its group.
    SendMessageA(radios[1], BM_CLICK, 0, 0);
    EXPECT_EQ(ev.Count("click RadioGroup1"), 1u);
    EXPECT_EQ(w.Selected("RadioGroup1"), 1);
    SendMessageA(radios[1], BM_CLICK, 0, 0);  // already chosen: no change
    EXPECT_EQ(ev.Count("click RadioGroup1"), 1u);
    w.SetSelected("RadioGroup1", 0);
    EXPECT_EQ(w.Selected("RadioGroup1"), 0);
    EXPECT_EQ(SendMessageA(radios[0], BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(radios[1], BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(ev.Count("click RadioGroup1"), 1u);

    w.SetItems("ComboLng", {"English", "Deutsch"});
    w.SetSelected("ComboLng", 0);
    w.SetFocus("ComboLng");
    // On a closed list the arrow key changes the choice directly, as a user does it, and this must
    // be reported as a change.
    Key(H("ComboLng"), VK_DOWN);
    EXPECT_TRUE(ev.Saw("change ComboLng"));
    EXPECT_EQ(w.Selected("ComboLng"), 1);
    EXPECT_EQ(w.Text("ComboLng"), "Deutsch");
}

TEST_F(WindowTest, ARadioGroupGivenNewItemsLaysThemOutInsideItsFrame) {
    w.SetItems("RadioGroup1", {"Now", "Later", "Never"});
    EXPECT_EQ(w.Items("RadioGroup1"), (Strings{"Now", "Later", "Never"}));
    EXPECT_EQ(w.Selected("RadioGroup1"), 0);
    std::vector<HWND> radios = Children(H("RadioGroup1"), "Button");
    ASSERT_EQ(radios.size(), 3u);
    RECT frame;
    GetClientRect(H("RadioGroup1"), &frame);
    // The caption sits on the frame's top line, so the first button may begin no higher than half
    // a text line. After that, each must begin at or below the end of the one before, so none
    // overlap.
    int lastBottom = TextSize(H("RadioGroup1"), "W").cy / 2;  // below the frame's top line
    for (size_t i = 0; i < radios.size(); ++i) {
        RECT r = RectIn(radios[i]);
        EXPECT_EQ(TextOf(radios[i]), w.Items("RadioGroup1")[i]);
        EXPECT_GE(r.top, lastBottom);
        EXPECT_LE(r.bottom, frame.bottom);
        EXPECT_GT(r.left, 0);
        EXPECT_LT(r.right, frame.right);
        lastBottom = r.bottom;
    }
}

TEST_F(WindowTest, TheWindowClosesOnlyWhenTheHandlerAgrees) {
    HWND f = H("Form1");
    ShowAndPaint();
    ev.allowClose = false;
    // A refusal stops at the question: closequery is logged, close is not, and the window lives
    // on.
    w.Close();
    EXPECT_TRUE(IsWindow(f));
    EXPECT_TRUE(ev.Saw("closequery"));
    EXPECT_FALSE(ev.Saw("close"));

    ev.allowClose = true;
    // Posted, so it waits in the queue until RunMessageLoop takes it up, and the loop has to end
    // by itself with 0.
    PostMessageA(f, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close button
    EXPECT_EQ(w.RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(f));
    EXPECT_TRUE(ev.Saw("close"));
    // Once closed, the window is not made a second time: the handle is null, and reading a
    // control's state is still allowed.
    EXPECT_EQ(w.Handle("Form1"), nullptr);
    EXPECT_FALSE(w.Visible("BtnNext"));
}

// A type of the test's own, so that no other exception can satisfy EXPECT_THROW.
struct Boom {};

TEST_F(WindowTest, AnExceptionFromAHandlerLeavesThroughTheCallThatLedThere) {
    ev.clicks = [](const std::string&) { throw Boom{}; };
    ShowAndPaint();
    // The handler runs inside a window procedure that Windows calls, and a C++ exception must not
    // travel through the system's frames. It has to come out of Click here, and out of
    // RunMessageLoop for the posted click.
    EXPECT_THROW(w.Click("BtnNext"), Boom);
    PostMessageA(H("BtnCancel"), BM_CLICK, 0, 0);
    EXPECT_THROW(w.RunMessageLoop(), Boom);
    EXPECT_TRUE(IsWindow(H("Form1")));
    ev.clicks = nullptr;
    w.Click("BtnNext");  // and the window goes on
    // Two, as the click whose handler threw was logged as well.
    EXPECT_EQ(ev.Count("click BtnNext"), 2u);
}

TEST_F(WindowTest, TypedCharactersPassThroughTheKeyHandler) {
    // A handler gets the key by reference: setting it to 0 drops the character, another value
    // replaces it. So "C:/a*b" arrives as "C:\ab", while the log holds 42, the code of the '*' as
    // typed.
    ev.keys = [](const std::string&, char& key) {
        if (key == '*') key = 0;
        if (key == '/') key = '\\';
    };
    Type(H("Edit1"), "C:/a*b");
    EXPECT_EQ(w.Text("Edit1"), "C:\\ab");
    EXPECT_TRUE(ev.Saw("key Edit1 42"));

    // A combo box with an edit field holds it as a child window, and that child gets the
    // characters. The events must still carry the combo box's name; 120 is the "x".
    HWND inner = FindWindowExA(H("ComboBox1"), nullptr, "Edit", nullptr);
    ASSERT_TRUE(inner);
    Type(inner, "x*y");
    EXPECT_EQ(w.Text("ComboBox1"), "xy");
    EXPECT_EQ(ev.Count("key ComboBox1 120"), 1u);

    SendMessageA(H("ComboLng"), WM_CHAR, VK_RETURN, 1);
    EXPECT_TRUE(ev.Saw("key ComboLng 13"));
}

TEST_F(WindowTest, AccessKeysAndAnOpenListAreTheDialogManagersOwn) {
    w.SetItems("ComboLng", {"English", "Deutsch"});
    ShowAndPaint();
    EXPECT_EQ(StyleOf(H(sk::kDefaultButton)) & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    // Access keys: Alt+N is Next; Back is hidden, so Alt+B does nothing.
    w.SetFocus("ComboLng");
    ev.log.clear();
    for (char k : {'b', 'n'}) {
        // Bit 29 of the last parameter says that Alt is held down, which makes this an access key.
        PostMessageA(H("ComboLng"), WM_SYSCHAR, static_cast<WPARAM>(k), 0x20000000);
        w.ProcessMessages();
    }
    // The whole log is compared, so an event from the hidden Back button would show up too.
    EXPECT_EQ(ev.log, (Strings{"click BtnNext"}));

    // An open list closes on Enter and Esc; Enter still reaches the list's
    // key handler, Esc is no Cancel.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        w.SetFocus("ComboLng");
        SendMessageA(H("ComboLng"), CB_SHOWDROPDOWN, TRUE, 0);
        // Without this, a list that did not open would pass the check that it is closed.
        ASSERT_TRUE(SendMessageA(H("ComboLng"), CB_GETDROPPEDSTATE, 0, 0));
        ev.log.clear();
        Key(GetFocus(), key);
        EXPECT_FALSE(SendMessageA(H("ComboLng"), CB_GETDROPPEDSTATE, 0, 0));
        // Exactly one entry: the key reaches the list's handler, and neither Next nor Cancel is
        // clicked by it.
        EXPECT_EQ(ev.log, Strings{"key ComboLng " + std::to_string(key)});
    }
}

// ---- message boxes ---------------------------------------------------------------

enum class Act { Click, Enter, Esc, CloseBox };

// What the helper thread noted about a message box. It is written there and read by the test after
// join(), so no lock is needed.
struct BoxSeen {
    HWND box = nullptr;
    std::string cls, text;
    HWND owner = nullptr;
    bool wizardDisabled = false;
    Strings buttons;
    std::vector<int> ids;
    std::string defaultButton;
    HICON icon = nullptr;
    bool textFits = false;
    bool buttonsInside = false;
};

// Waits in another thread for the box titled `caption`, notes what it
// shows, then answers it as a user would.
std::thread Answer(const std::string& caption, Act act, const std::string& button, HWND wizard,
                   BoxSeen* seen) {
    return std::thread([=] {
        HWND box = nullptr;
        for (int i = 0; i < 500 && !box; ++i) {
            // The box is found by its title, so the tests give each box a caption of its own. One
            // that is not visible yet is still being built and is looked up again.
            box = FindWindowA("#32770", caption.c_str());
            if (!box || !IsWindowVisible(box)) {
                box = nullptr;
                Sleep(10);
            }
        }
        if (!box) GiveUp("the message box \"" + caption + "\"");
        seen->box = box;
        seen->cls = ClassOf(box);
        seen->owner = GetWindow(box, GW_OWNER);
        // Noted while the box is open: the wizard must take no input until it is answered.
        seen->wizardDisabled = !IsWindowEnabled(wizard);
        RECT client;
        GetClientRect(box, &client);
        HWND target = nullptr;
        seen->buttonsInside = true;
        for (HWND b : Children(box, "Button")) {
            if (!IsWindowVisible(b)) continue;
            seen->buttons.push_back(TextOf(b));
            seen->ids.push_back(GetDlgCtrlID(b));
            if ((StyleOf(b) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) seen->defaultButton = TextOf(b);
            // A button can be named by its label or, for standard boxes whose labels come from the
            // system, by its number: "4" is IDRETRY.
            if (TextOf(b) == button || std::to_string(GetDlgCtrlID(b)) == button) target = b;
            RECT r = RectIn(b);
            seen->buttonsInside = seen->buttonsInside && r.left >= 0 && r.right <= client.right &&
                                  r.bottom <= client.bottom;
        }
        for (HWND s : Children(box, "Static")) {
            if (!IsWindowVisible(s)) continue;
            if ((StyleOf(s) & SS_TYPEMASK) == SS_ICON)
                seen->icon = reinterpret_cast<HICON>(SendMessageA(s, STM_GETICON, 0, 0));
            // The message is in the static with this id; the icon, a static as well, is read just
            // above.
            if (GetDlgCtrlID(s) != 0xFFFF) continue;
            seen->text = TextOf(s);
            RECT r;
            GetClientRect(s, &r);
            RECT need = {0, 0, r.right, 0};
            HDC dc = GetDC(s);
            HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(s, WM_GETFONT, 0, 0)));
            // Measures the text with wrapping at the width the static has; if that needs more room
            // than the static offers, part of the message is cut off.
            DrawTextA(dc, seen->text.c_str(), -1, &need,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
            SelectObject(dc, old);
            ReleaseDC(s, dc);
            seen->textFits = need.right <= r.right && need.bottom <= r.bottom;
        }
        switch (act) {
            case Act::Click:
                // Without the button nothing would close the box and the main thread would wait
                // on, so the program ends with a message instead.
                if (!target) GiveUp("the button \"" + button + "\" of \"" + caption + "\"");
                // The answers are posted, so that the box's own loop handles them and this thread
                // can finish while the box closes.
                PostMessageA(target, BM_CLICK, 0, 0);
                break;
            case Act::Enter:
                PostMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
                break;
            case Act::Esc:
                PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 1);
                break;
            case Act::CloseBox:
                PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
        }
    });
}

TEST_F(WindowTest, TheFourButtonBoxGivesEachAnswer) {
    struct Case {
        Act act;
        const char* button;
        sk::MsgAnswer want;
    };
    // The four buttons, then the ways round them: Enter takes the default, Esc counts as No, and
    // closing the box has an answer of its own that no button gives.
    const Case cases[] = {
        {Act::Click, "&Yes", sk::MsgAnswer::Yes},
        {Act::Click, "&No", sk::MsgAnswer::No},
        {Act::Click, "No to &All", sk::MsgAnswer::NoToAll},
        {Act::Click, "Yes to &All", sk::MsgAnswer::YesToAll},
        {Act::Enter, "", sk::MsgAnswer::Yes},
        {Act::Esc, "", sk::MsgAnswer::No},
        {Act::CloseBox, "", sk::MsgAnswer::Closed},
    };
    ShowAndPaint();
    int n = 0;
    for (const Case& c : cases) {
        sk::MessageBoxRequest r;
        r.caption = "Confirm " + std::to_string(n++);
        r.text = "The file C:\\App\\readme.txt exists already.\n\nReplace it?";
        r.icon = sk::MsgIcon::Warning;
        r.buttons = sk::MsgButtons::YesNoNoAllYesAll;
        r.owned = true;
        SCOPED_TRACE(r.caption);
        BoxSeen seen;
        // The helper has to be running before ShowMessage, which blocks until the box is answered.
        // Only after the join is seen complete.
        std::thread t = Answer(r.caption, c.act, c.button, H("Form1"), &seen);
        sk::MsgAnswer got = w.ShowMessage(r);
        t.join();
        ASSERT_TRUE(seen.box);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(seen.cls, "#32770");
        EXPECT_EQ(seen.text, r.text);
        EXPECT_EQ(seen.buttons, (Strings{"&Yes", "&No", "No to &All", "Yes to &All"}));
        EXPECT_EQ(seen.defaultButton, "&Yes");
        // Stock icons are shared, so loading one again gives the same handle and the handles can
        // be compared.
        EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_WARNING));
        EXPECT_EQ(seen.owner, H("Form1"));
        EXPECT_TRUE(seen.wizardDisabled);
        EXPECT_TRUE(seen.textFits);
        EXPECT_TRUE(seen.buttonsInside);
    }
    // The last box must have given the wizard its input back.
    EXPECT_TRUE(IsWindowEnabled(H("Form1")));
}

TEST_F(WindowTest, AnUnownedFourButtonBoxFitsALongTextAndHonoursItsDefault) {
    ShowAndPaint();
    sk::MessageBoxRequest r;
    r.caption = "Long";
    for (int i = 0; i < 12; ++i) r.text += "This sentence makes the message long enough to wrap. ";
    r.icon = sk::MsgIcon::Warning;
    r.buttons = sk::MsgButtons::YesNoNoAllYesAll;
    // Counted from 0, so 3 is the fourth button, and Enter has to give its answer.
    r.defaultButton = 3;
    BoxSeen seen;
    std::thread t = Answer(r.caption, Act::Enter, "", H("Form1"), &seen);
    sk::MsgAnswer got = w.ShowMessage(r);
    t.join();
    ASSERT_TRUE(seen.box);
    EXPECT_EQ(got, sk::MsgAnswer::YesToAll);
    EXPECT_EQ(seen.defaultButton, "Yes to &All");
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_TRUE(seen.wizardDisabled);  // no owner, yet the wizard waits
    EXPECT_TRUE(seen.textFits);
    EXPECT_TRUE(seen.buttonsInside);
    EXPECT_TRUE(IsWindowEnabled(H("Form1")));
}

TEST_F(WindowTest, StandardBoxesGetTheirButtonsIconDefaultAndOwner) {
    using B = sk::MsgButtons;
    using A = sk::MsgAnswer;
    using I = sk::MsgIcon;
    // One standard box: its request, the way it is answered, and what must come of it. def counts
    // from 0: YesNo with 1 answers No on Enter, AbortRetryIgnore with 2 answers Ignore. ids are
    // the buttons from left to right.
    struct Case {
        B buttons;
        int def;
        I icon;
        LPCSTR iconRes;
        Act act;
        const char* button;  // a button's id, for Act::Click
        std::vector<int> ids;
        A want;
        bool owned;
    };
    const Case cases[] = {
        {B::YesNo, 1, I::Question, IDI_QUESTION, Act::Enter, "", {IDYES, IDNO}, A::No, true},
        {B::OkCancel,
         0,
         I::Information,
         IDI_ASTERISK,
         Act::CloseBox,
         "",
         {IDOK, IDCANCEL},
         A::Cancel,
         false},
        {B::RetryCancel,
         0,
         I::Error,
         IDI_HAND,
         Act::Click,
         "4",
         {IDRETRY, IDCANCEL},
         A::Retry,
         true},
        {B::AbortRetryIgnore,
         2,
         I::Warning,
         IDI_EXCLAMATION,
         Act::Enter,
         "",
         {IDABORT, IDRETRY, IDIGNORE},
         A::Ignore,
         false},
        {B::YesNoCancel,
         0,
         I::None,
         nullptr,
         Act::Esc,
         "",
         {IDYES, IDNO, IDCANCEL},
         A::Cancel,
         true},
        {B::Ok, 0, I::None, nullptr, Act::Click, "1", {IDOK}, A::Ok, true},
    };
    ShowAndPaint();
    int n = 0;
    for (const Case& c : cases) {
        sk::MessageBoxRequest r;
        r.caption = "Box " + std::to_string(n++);
        r.text = "Something to answer.";
        r.icon = c.icon;
        r.buttons = c.buttons;
        r.defaultButton = c.def;
        r.owned = c.owned;
        SCOPED_TRACE(r.caption);
        BoxSeen seen;
        std::thread t = Answer(r.caption, c.act, c.button, H("Form1"), &seen);
        sk::MsgAnswer got = w.ShowMessage(r);
        t.join();
        ASSERT_TRUE(seen.box);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(seen.text, r.text);
        EXPECT_EQ(seen.ids, c.ids);
        // A request without an icon must show none, so the handle noted stays null.
        EXPECT_EQ(seen.icon, c.iconRes ? LoadIconA(nullptr, c.iconRes) : nullptr);
        EXPECT_EQ(seen.owner, c.owned ? H("Form1") : nullptr);
        EXPECT_TRUE(seen.wizardDisabled);
    }
    EXPECT_TRUE(IsWindowEnabled(H("Form1")));
}

// The id goes in, the window comes out; FindId fills it during the enumeration.
struct IdSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindId(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<IdSearch*>(lp);
    if (GetDlgCtrlID(h) != s->id) return TRUE;
    s->found = h;
    // The first match ends the search.
    return FALSE;
}

// A control anywhere below `parent`, by its id.
HWND Descendant(HWND parent, int id) {
    IdSearch s{id, nullptr};
    // GetDlgItem looks at direct children only, while this call goes through all levels, and the
    // controls here lie on pages within panels.
    EnumChildWindows(parent, FindId, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// What a box shows beside it, noted while it is open, then answered.
struct Beside {
    // The defaults differ from what the test expects of an owned box, so a field that was not
    // filled in cannot pass.
    HWND owner = nullptr;
    bool ownerVisible = true;
    std::string title, task;
    int position = -1;
};

std::thread NoteBeside(const std::string& caption, Beside* seen) {
    return std::thread([=] {
        HWND box = nullptr;
        for (int i = 0; i < 500 && !box; ++i) {
            box = FindWindowA("#32770", caption.c_str());
            if (!box || !IsWindowVisible(box)) {
                box = nullptr;
                Sleep(10);
            }
        }
        if (!box) GiveUp("the message box \"" + caption + "\"");
        seen->owner = GetWindow(box, GW_OWNER);
        // A box without an owner leaves the other fields as they are. The texts and the position
        // come from the real controls, not from the class that wraps them.
        if (seen->owner) {
            seen->ownerVisible = IsWindowVisible(seen->owner);
            seen->title = TextOf(seen->owner);
            HWND task = Descendant(seen->owner, sk::ControlId("LTask"));
            seen->task = task ? TextOf(task) : "(no such control)";
            HWND bar = Descendant(seen->owner, sk::ControlId("ProgressBar1"));
            seen->position = bar ? static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0)) : -1;
        }
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
}

// A window nothing has needed yet (a silent run) is made by the first box
// it owns: the box has it as its owner, still hidden, showing what the
// program set before, as if it had been there all along. A box it does not
// own makes none.
TEST_F(WindowTest, TheFirstOwnedBoxMakesTheWindowWithWhatWasSetBefore) {
    // A window apart from the fixture's w, and nothing here asks it for a handle at first, since
    // Handle itself would make the window.
    sk::Win32Window late;
    late.SetText("Form1", "Setup - Late");
    late.SetVisible("Panel1", false);
    late.SetVisible("Panel2", true);
    late.SetVisible("P7", true);
    late.SetText("LTask", "Copying files...");
    late.SetPosition("ProgressBar1", 40);
    late.SetItems("ComboBox1", {"Tools", "Games"});
    late.SetSelected("ComboBox1", 1);
    late.SetChecked("CheckBox2", true);
    late.SetEnabled("BtnNext", false);
    // Read back before there is a window.
    EXPECT_EQ(late.Text("Form1"), "Setup - Late");
    EXPECT_EQ(late.Text("LTask"), "Copying files...");
    EXPECT_EQ(late.Position("ProgressBar1"), 40);
    EXPECT_EQ(late.Text("ComboBox1"), "Games");
    EXPECT_TRUE(late.Checked("CheckBox2"));
    EXPECT_FALSE(late.Enabled("BtnNext"));
    EXPECT_FALSE(late.Visible("Form1"));
    EXPECT_THROW(late.SetText("NoSuchControl", "x"), sk::ProgramError);

    sk::MessageBoxRequest r;
    r.caption = "Unowned late box";
    r.text = "Something to read.";
    Beside unowned;
    std::thread t = NoteBeside(r.caption, &unowned);
    late.ShowMessage(r);
    t.join();
    EXPECT_EQ(unowned.owner, nullptr);
    // Neither the values set and read above nor the unowned box may have created it.
    EXPECT_EQ(FindWindowA("SkWizard", "Setup - Late"), nullptr);

    r.caption = "Owned late box";
    r.owned = true;
    Beside seen;
    t = NoteBeside(r.caption, &seen);
    late.ShowMessage(r);
    t.join();
    EXPECT_EQ(seen.owner, FindWindowA("SkWizard", "Setup - Late"));
    EXPECT_EQ(seen.owner, late.Handle("Form1"));
    // Owning a box must not bring the wizard of a silent run onto the screen.
    EXPECT_FALSE(seen.ownerVisible);
    EXPECT_EQ(seen.title, "Setup - Late");
    EXPECT_EQ(seen.task, "Copying files...");
    EXPECT_EQ(seen.position, 40);
    EXPECT_EQ(TextOf(late.Handle("ComboBox1")), "Games");
    EXPECT_EQ(SendMessageA(late.Handle("ComboBox1"), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(late.Handle("CheckBox2"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(late.Handle("BtnNext")));
    // The style bit shows each control's own state, as the form around them is hidden.
    EXPECT_FALSE(StyleOf(late.Handle("Panel1")) & WS_VISIBLE);
    EXPECT_TRUE(StyleOf(late.Handle("P7")) & WS_VISIBLE);
    EXPECT_EQ(late.Text("LTask"), "Copying files...");
}

// Before the window its record answers every read as the controls answer
// them once they are made: the same rules for each kind (a drop-down list
// takes only one of its items, line ends of a memo, the radio group's items
// from the table, the bar's range, a check only for a check box, the
// window's font as the default).
TEST_F(WindowTest, TheRecordBeforeTheWindowReadsAsTheControlsDoAfter) {
    sk::Win32Window late;
    late.SetText("Form1", "Setup - Recorded");
    late.SetItems("ComboLng", {"English", "Deutsch"});
    // The first text picks its item in spite of the small letter; the second is no item and leaves
    // that choice alone. So the record must read "Deutsch" with index 1.
    late.SetText("ComboLng", "deutsch");
    late.SetText("ComboLng", "Klingon");
    late.SetItems("ComboBox1", {"Tools", "Games"});
    late.SetText("ComboBox1", "My Program");
    late.SetPosition("ProgressBar1", 150);
    // All three kinds of line end read back as \n: "a\nb\nc\n".
    late.SetText("Memo1", "a\r\nb\rc\n");
    // A memo has no check mark, so this must have no effect, unlike the same call on CheckBox3.
    late.SetChecked("Memo1", true);
    late.SetChecked("CheckBox3", true);
    late.SetSelected("RadioGroup1", 1);
    late.SetVisible("CheckBox3", true);
    late.SetEnabled("BtnBack", false);
    late.SetFont("LTask", sk::FontSpec{"Arial", 10, true, 1});
    // Gathers the readings as labelled lines, so that one comparison covers them all and a failure
    // names the control and the property.
    auto reads = [&] {
        Strings r;
        for (const char* n : {"Form1", "ComboLng", "ComboBox1", "Memo1", "LTask"})
            r.push_back(std::string(n) + " text " + late.Text(n));
        for (const char* n : {"ComboLng", "ComboBox1", "RadioGroup1", "Memo1", "CheckBox3"}) {
            r.push_back(std::string(n) + " selected " + std::to_string(late.Selected(n)));
            for (const std::string& i : late.Items(n)) r.push_back(std::string(n) + " item " + i);
        }
        for (const char* n : {"CheckBox3", "Memo1", "ProgressBar1"})
            r.push_back(std::string(n) + " checked " + std::to_string(late.Checked(n)) +
                        " position " + std::to_string(late.Position(n)) + " visible " +
                        std::to_string(late.Visible(n)) + " enabled " +
                        std::to_string(late.Enabled("BtnBack")));
        for (const char* n : {"Form1", "LTask", "Memo1"}) {
            sk::FontSpec f = late.Font(n);
            r.push_back(std::string(n) + " font " + f.face + " " + std::to_string(f.points) +
                        (f.bold ? " bold" : ""));
        }
        return r;
    };
    const Strings before = reads();
    EXPECT_EQ(late.Position("ProgressBar1"), 100);
    EXPECT_EQ(late.Text("ComboLng"), "Deutsch");
    EXPECT_EQ(late.Selected("ComboLng"), 1);
    EXPECT_EQ(late.Text("Memo1"), "a\nb\nc\n");
    EXPECT_FALSE(late.Checked("Memo1"));
    EXPECT_EQ(late.Items("RadioGroup1").size(), 2u);
    // The readings so far must not have made the window, or the two lists would both come from
    // real controls and prove nothing.
    ASSERT_EQ(FindWindowA("SkWizard", "Setup - Recorded"), nullptr);
    ASSERT_NE(late.Handle("Form1"), nullptr);  // the window, made now
    EXPECT_EQ(reads(), before);
}

// ---- the other controls ------------------------------------------------------------

TEST_F(WindowTest, ProgressMemoCombosAndRichTextShowWhatTheyAreGiven) {
    w.SetPosition("ProgressBar1", 42);
    EXPECT_EQ(w.Position("ProgressBar1"), 42);
    EXPECT_EQ(SendMessageA(H("ProgressBar1"), PBM_GETPOS, 0, 0), 42);
    w.SetPosition("ProgressBar1", 150);
    // Values above the bar's range are held at its end: 150 reads as 100.
    EXPECT_EQ(w.Position("ProgressBar1"), 100);

    w.SetText("Memo1", "Destination:\n   C:\\App\n");
    EXPECT_EQ(w.Text("Memo1"), "Destination:\n   C:\\App\n");
    // The final line end opens a third, empty line, which Items gives as "" as well.
    EXPECT_EQ(SendMessageA(H("Memo1"), EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(w.Items("Memo1"), (Strings{"Destination:", "   C:\\App", ""}));

    w.SetItems("ComboLng", {"English", "Deutsch"});
    EXPECT_EQ(w.Items("ComboLng"), (Strings{"English", "Deutsch"}));
    w.SetText("ComboLng", "Deutsch");
    EXPECT_EQ(w.Selected("ComboLng"), 1);
    w.SetText("ComboLng", "Klingon");  // not an item: the choice stays
    EXPECT_EQ(w.Text("ComboLng"), "Deutsch");
    // -1 takes the choice away, and the text goes with it.
    w.SetSelected("ComboLng", -1);
    EXPECT_EQ(w.Selected("ComboLng"), -1);
    EXPECT_EQ(w.Text("ComboLng"), "");
    w.SetItems("ComboBox1", {"Accessories", "Games"});
    w.SetText("ComboBox1", "My Program");
    EXPECT_EQ(w.Text("ComboBox1"), "My Program");
    // Free text is allowed in this combo box, but it is no item, so no index belongs to it.
    EXPECT_EQ(w.Selected("ComboBox1"), -1);

    TempDir dir;
    w.LoadRichText("RichEdit1", dir.Write("license.rtf", "{\\rtf1\\ansi Hello {\\b world}}"));
    EXPECT_EQ(w.Text("RichEdit1"), "Hello world");
    char cls[32] = {};
    // The handle is asked for again after loading, because a window cannot change its class: where
    // the control was a plain edit before, it is a new window now.
    GetClassNameA(H("RichEdit1"), cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "RICHEDIT50W");
    // Characters 6 to 11 of "Hello world" are "world", the part set in bold; this shows that the
    // formatting came through and not just the text.
    SendMessageA(H("RichEdit1"), EM_SETSEL, 6, 11);
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    SendMessageA(H("RichEdit1"), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_THROW(w.LoadRichText("RichEdit1", dir.Path("missing.rtf")), sk::FileError);
}

// ---- the free space the destination page asks for ---------------------------------

TEST(FreeSpace, IsTheRoomLeftForTheUserOnTheDrive) {
    sk::Win32FileSystem files;
    ULARGE_INTEGER caller, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &caller, &total, &free));
    // The figure may move a little while other programs write.
    EXPECT_NEAR(static_cast<double>(files.FreeSpace("C:\\")), static_cast<double>(caller.QuadPart),
                64.0 * 1024 * 1024);
    EXPECT_GT(sk::LegacyFreeSpace("C:\\"), 0);
    EXPECT_EQ(files.FreeSpace("Q:\\"), 0);  // no such drive
    EXPECT_EQ(sk::LegacyFreeSpace("Q:\\"), 0);

    const char* tiny = std::getenv("SK_TINY_DRIVE");  // a 1 MB drive, when the test could make one
    // The checks above have run by now; the skip just marks that the ones for a small drive have
    // not.
    if (!tiny) GTEST_SKIP() << "no small drive";
    std::string root = std::string(tiny) + "\\";
    // On a drive of 1,048,576 bytes the file system keeps a little for itself, so both functions
    // must give more than 921,600 and no more than the whole.
    for (int64_t got : {files.FreeSpace(root), sk::LegacyFreeSpace(root)}) {
        EXPECT_GT(got, 900 * 1024);
        EXPECT_LE(got, 1024 * 1024);
    }
}

}  // namespace
