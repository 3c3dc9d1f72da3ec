// Prints every built-in variable as the real Windows API gives it:
//   sk_show_variables.exe SETUP.INI [INSTALLDIR]
// One "NAME=VALUE" line per variable, in table order.
#include <cstdio>

#include "platform/headless_window.h"
#include "app/win32_backends.h"
#include "script/variables.h"
#include "startup/unpacking.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sk_show_variables SETUP.INI [INSTALLDIR]\n");
        return 2;
    }
    sk::Win32Backends backends;
    sk::Win32FileSystem& files = backends.files;
    sk::HeadlessWindow window;
    sk::SetupContext ctx(backends.With(window));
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
