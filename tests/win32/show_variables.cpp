// Prints every built-in variable as the real Windows API gives it:
//   sk_show_variables.exe SETUP.INI [INSTALLDIR]
// One "NAME=VALUE" line per variable, in table order.
#include <cstdio>

#include "platform/cabinet_reader.h"
#include "platform/headless_window.h"
#include "platform/win32/win32_file_versions.h"
#include "platform/win32/win32_ini_files.h"
#include "platform/win32/win32_shell_links.h"
#include "platform/win32/win32_queries.h"
#include "platform/win32/win32_system.h"
#include "script/variables.h"
#include "startup/unpacking.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sk_show_variables SETUP.INI [INSTALLDIR]\n");
        return 2;
    }
    sk::Win32FileSystem files;
    sk::Win32Fonts fonts;
    sk::Win32Registry registry;
    sk::Win32SystemQueries system;
    sk::Win32FileVersions versions;
    sk::Win32IniFiles ini;
    sk::Win32ShellLinks links;
    auto cabinets = sk::MakeCabinetReader();
    sk::HeadlessWindow window;
    sk::SetupContext ctx(sk::Platform{files, *cabinets, fonts, window, registry, system, versions, ini, links});
    std::string text;
    if (!sk::ReadWholeFile(files, argv[1], &text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    ctx.state.setupIni = sk::IniFile::Parse(text);
    ctx.state.is64BitSetup = ctx.state.setupIni.ReadFlag("Setup", "x64", false);
    ctx.state.workDir = "C:\\work";
    if (argc > 2) window.SetText("Edit1", argv[2]);
    window.SetText("ComboBox1", "Group");
    for (const std::string& name : sk::VariableNames())
        std::printf("%s=%s\n", name.c_str(), sk::ExpandVariables(ctx, name).c_str());
    return 0;
}
