// Stands for a user's running program when a setup asks Windows to restart:
//   sk_session_watch.exe FILE [SECONDS]
// shows a top-level window "Session watch", appends "ready" to FILE, then
// one line for each end-of-session message it gets ("query LPARAM",
// "end WPARAM LPARAM", in hex). It ends after an ending session, when its
// window closes, or after SECONDS (default 120), appending "timeout".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_file;

void Note(const char* fmt, unsigned long a, unsigned long b = 0) {
    char line[64];
    std::snprintf(line, sizeof line, fmt, a, b);
    // Opened and closed per line: the process may be ended right after.
    if (FILE* f = std::fopen(g_file.c_str(), "ab")) {
        std::fprintf(f, "%s\r\n", line);
        std::fclose(f);
    }
}

LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_QUERYENDSESSION:
            Note("query %lx", static_cast<unsigned long>(lp));
            return TRUE;
        case WM_ENDSESSION:
            Note("end %lx %lx", static_cast<unsigned long>(wp), static_cast<unsigned long>(lp));
            if (wp) PostQuitMessage(0);
            return 0;
        case WM_TIMER:
            Note("timeout", 0);
            PostQuitMessage(1);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    g_file = argv[1];
    int secs = argc >= 3 ? std::atoi(argv[2]) : 120;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SkSessionWatch";
    if (!RegisterClassA(&wc)) return 1;
    HWND wnd = CreateWindowA("SkSessionWatch", "Session watch", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!wnd) return 1;
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    SetTimer(wnd, 1, static_cast<UINT>(secs) * 1000, nullptr);
    Note("ready", 0);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    return static_cast<int>(m.wParam);
}
