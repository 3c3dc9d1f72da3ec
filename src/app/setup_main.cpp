// Entry of the setup program: the window is created hidden, start-up runs in
// its creation handler, then the window is shown and its message loop runs.
#include <windows.h>

#include <cstdlib>

#include "app/win32_backends.h"
#include "platform/win32/win32_system_dlls.h"
#include "platform/win32/win32_window.h"
#include "wizard/form.h"

namespace {

int RunSetup() {
    sk::Win32Backends backends;
    sk::Win32Window window;
    window.SetApplicationTitle("Setup");
    sk::TForm1 form(backends.With(window));
    // The C runtime splits the command line the Windows way.
    for (int i = 1; i < __argc; ++i) form.context().arguments.push_back(__argv[i]);
    bool silent = false;
    for (int i = 1; i < __argc; ++i) silent = silent || lstrcmpiA(__argv[i], "/S") == 0;
    if (!silent) window.PrepareDisplay();  // meanwhile: a silent run needs no display
    bool created = false;
    try {
        form.FormCreate();  // carries out its own exits
        created = true;
        window.Show();
        window.RunMessageLoop();
        return form.context().state.exitCode;
    } catch (const sk::ProcessExit& e) {
        // An exit in a handler: the window kept it and rethrew it here, with
        // every frame of the handler gone.
        if (created) sk::FinishExit(form.context(), e);
        return e.code;
    } catch (const std::exception& e) {
        // A mistake of the program: reported, and no work folder left.
        MessageBoxA(nullptr, e.what(), "Setup", MB_OK | MB_ICONERROR);
        sk::FinishExit(form.context(), sk::ProcessExit{sk::kExitFailed, sk::kReleaseObjects |
                                                                            sk::kRemoveWorkFolder});
        return sk::kExitFailed;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Before any DLL is loaded by name: the package's folder is a download
    // folder, and the setup runs as administrator.
    sk::RestrictDllSearch();
    try {
        return RunSetup();
    } catch (const std::exception& e) {
        // Only a setup that cannot even make its window gets here.
        MessageBoxA(nullptr, e.what(), "Setup", MB_OK | MB_ICONERROR);
        return sk::kExitFailed;
    }
}
