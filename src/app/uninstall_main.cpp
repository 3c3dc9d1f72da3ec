// Entry of the uninstaller: the Windows backends it needs, message boxes
// without owner for its questions, and the command line.
#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/win32/win32_crash_exit.h"
#include "platform/win32/win32_ini_files.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_queries.h"
#include "platform/win32/win32_removal.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_system_dlls.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_system_info.h"
#include "uninstall/uninstaller.h"

namespace {

class BoxQuestions : public sk::Questions {
public:
    sk::MsgAnswer Ask(const sk::MessageBoxRequest& request) override {
        return sk::Win32MessageBox(nullptr, request);
    }
};

// COM for the shell, which may open the uninstall page through it.
struct ComScope {
    ComScope() { CoInitialize(nullptr); }
    ~ComScope() { CoUninitialize(); }
};

int RunUninstall() {
    ComScope com;
    sk::Win32FileSystem files;
    sk::Win32FileRemoval fileRemoval;
    sk::Win32Registry registry;
    sk::Win32RegistryRemoval registryRemoval;
    sk::Win32IniFiles ini;
    sk::Win32IniRemoval iniRemoval;
    sk::Win32SystemQueries system;
    sk::Win32SystemInfo sysinfo;
    sk::Win32ProcessControl processes;
    sk::Win32Launcher launcher;
    BoxQuestions questions;
    sk::UninstallPlatform p{files,  fileRemoval, registry,  registryRemoval, ini,      iniRemoval,
                            system, sysinfo,     processes, launcher,        questions};
    // The C runtime splits the command line the Windows way.
    return sk::RunUninstaller(p, sk::ProgramArguments());
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Before any DLL is loaded by name: the first stage runs from the
    // application's folder, beside its own DLLs, the second from the
    // temporary folder.
    sk::RestrictDllSearch();
    sk::PreloadSystemDlls();
    sk::InstallCrashExit(sk::kFault);
    try {
        return RunUninstall();
    } catch (const std::exception& e) {
        // A mistake of the program; what was removed up to here stays
        // removed. Under /Q nobody is there to read it.
        bool quiet = false;
        for (int i = 1; i < __argc; ++i) quiet = quiet || lstrcmpiA(__argv[i], "/Q") == 0;
        if (!quiet)
            MessageBoxW(nullptr, sk::Wide(e.what()).c_str(), L"Uninstall", MB_OK | MB_ICONERROR);
        return sk::kIncomplete;
    }
}
