// Entry of the setup program: the window is created hidden, start-up runs in
// its creation handler, then the window is shown and its message loop runs.
#include <windows.h>

#include <cstdlib>

#include "app/win32_backends.h"
#include "platform/win32/win32_crash_exit.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_system_dlls.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window.h"
#include "wizard/form.h"

namespace {

__attribute__((noinline)) void ShowProgramError(const std::exception& e) {
    MessageBoxW(nullptr, sk::Wide(e.what()).c_str(), L"Setup", MB_OK | MB_ICONERROR);
}

// The crash handler removes this run's work folder while the run is there.
struct WorkFolderWatch {
    explicit WorkFolderWatch(const sk::SetupState& s) {
        sk::WatchWorkFolder(&s.workDir, &s.workDirCreated);
    }
    ~WorkFolderWatch() { sk::WatchWorkFolder(nullptr, nullptr); }
};

int RunSetup() {
    sk::Win32Backends backends;
    sk::Win32Window window;
    window.SetApplicationTitle("Setup");
    sk::TForm1 form(backends.With(window));
    WorkFolderWatch watch(form.context().state);
    // The C runtime splits the command line the Windows way.
    form.context().arguments = sk::ProgramArguments();
    bool silent = false;
    for (const std::string& a : form.context().arguments)
        silent = silent || lstrcmpiA(a.c_str(), "/S") == 0;
    if (!silent) window.PrepareDisplay();  // meanwhile: a silent run needs no display
    bool created = false;
    try {
        form.FormCreate();  // carries out its own exits
        created = true;
        window.Show();
        window.RunMessageLoop();
        return sk::LogExit(form.context(), form.context().state.exitCode);
    } catch (const sk::ProcessExit& e) {
        // An exit in a handler: the window kept it and rethrew it here, with
        // every frame of the handler gone.
        if (created) sk::FinishExit(form.context(), e);
        return sk::LogExit(form.context(), e.code);
    } catch (const std::exception& e) {
        // A mistake of the program: reported (in the log alone under /Q),
        // and no work folder left.
        if (!form.context().state.unattended.quiet) ShowProgramError(e);
        form.context().state.log.Line(std::string("Program error: ") + e.what());
        sk::FinishExit(form.context(), sk::ProcessExit{sk::kExitFailed, sk::kReleaseObjects |
                                                                            sk::kRemoveWorkFolder});
        return sk::LogExit(form.context(), sk::kExitFailed);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Before any DLL is loaded by name: the package's folder is a download
    // folder, and the setup runs as administrator.
    sk::RestrictDllSearch();
    sk::PreloadSystemDlls();
    sk::InstallCrashExit(sk::kExitFault);
    try {
        return RunSetup();
    } catch (const std::exception& e) {
        // Only a setup that cannot even make its window gets here.
        ShowProgramError(e);
        return sk::kExitFailed;
    }
}
