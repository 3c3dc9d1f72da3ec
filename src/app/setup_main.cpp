// Entry of the setup program: the window is created hidden, start-up runs in
// its creation handler, then the window is shown and its message loop runs.
#include <windows.h>

#include <cstdlib>

#include "app/win32_backends.h"
#include "platform/win32/win32_window.h"
#include "wizard/form.h"

namespace {

// COM for this thread (the shell link object), released after everything else.
struct ComScope {
    ComScope() { CoInitialize(nullptr); }
    ~ComScope() { CoUninitialize(); }
};

int RunSetup() {
    ComScope com;
    sk::Win32Backends backends;
    sk::Win32Window window;
    window.SetApplicationTitle("Setup");
    sk::TForm1 form(backends.With(window));
    // The C runtime splits the command line the Windows way.
    for (int i = 1; i < __argc; ++i) form.context().arguments.push_back(__argv[i]);
    try {
        form.FormCreate();
        window.Show();
        return window.RunMessageLoop();
    } catch (const sk::ProcessExit& e) {
        return e.code;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        return RunSetup();
    } catch (const std::exception& e) {
        // Only a setup that cannot even make its window gets here.
        MessageBoxA(nullptr, e.what(), "Setup", MB_OK | MB_ICONERROR);
        return 1;
    }
}
