// Entry of the setup program: the window is created hidden, start-up runs in
// its creation handler, then the window is shown and its message loop runs.
#include <windows.h>

#include "platform/cabinet_reader.h"
#include "platform/win32/win32_file_versions.h"
#include "platform/win32/win32_queries.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_window.h"
#include "wizard/form.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    sk::Win32FileSystem files;
    sk::Win32Fonts fonts;
    sk::Win32Registry registry;
    sk::Win32SystemQueries system;
    sk::Win32FileVersions versions;
    std::unique_ptr<sk::CabinetReader> cabinets = sk::MakeCabinetReader();
    sk::Win32Window window;
    window.SetApplicationTitle("Setup");
    sk::TForm1 form(sk::Platform{files, *cabinets, fonts, window, registry, system, versions});
    try {
        form.FormCreate();
        window.Show();
        return window.RunMessageLoop();
    } catch (const sk::ProcessExit& e) {
        return e.code;
    }
}
