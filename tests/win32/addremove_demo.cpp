// Writes an uninstall log and the Add/Remove Programs entry with the real
// Windows API, as the installation run does:
//   sk_addremove_demo.exe SETUP.INI LANGUAGE.LNG INSTALLDIR WORKDIR
// The two folders are created. Exit code 0, or 1 when the entry failed.
#include <cstdio>

#include "engine/uninstall_log.h"
#include "platform/headless_window.h"
#include "app/win32_backends.h"
#include "script/variables.h"
#include "startup/unpacking.h"

// Loads the setup and language INI files into the setup state, then drives the uninstall log
// through a fixed order: open, header, records, Add/Remove entry, close. A headless window stands
// in for the dialog, so the texts a user would type are set by code beforehand. The shared context
// carries it all: the steps read and change its state, and installErrors decides the exit code at
// the end.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: sk_addremove_demo SETUP.INI LANGUAGE.LNG INSTALLDIR WORKDIR\n");
        return 2;
    }
    sk::Win32Backends backends;
    sk::Win32FileSystem& files = backends.files;
    sk::HeadlessWindow window;
    sk::SetupContext ctx(backends.With(window));
    std::string script, language;
    // Both files are read before a folder is created, so a wrong path ends with code 2 and leaves
    // the disk as it was.
    if (!sk::ReadWholeFile(files, argv[1], &script) ||
        !sk::ReadWholeFile(files, argv[2], &language)) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    sk::SetupState& s = ctx.state;
    s.setupIni = sk::IniFile::Parse(script);
    s.languageIni = sk::IniFile::Parse(language);
    s.is64BitSetup = s.setupIni.ReadFlag("Setup", "x64", false);
    s.uninstallEnabled = s.setupIni.ReadFlag("Setup", "Uninstall", false);
    s.productTitle =
        sk::GetVariableValue(ctx, "<AppName>") + " " + sk::GetVariableValue(ctx, "<AppVersion>");
    s.workDir = argv[4];
    files.CreateFolder(s.workDir);
    files.CreateFolder(argv[3]);
    window.SetText("Edit1", argv[3]);
    window.SetText("ComboBox1", "Demo Group");

    sk::OpenUninstallLog(ctx);
    sk::WriteUninstallLogHeader(ctx);
    sk::RunState& run = s.run;
    std::string dir = argv[3];
    // Folders and Files have a counter each, which goes along with the section name. The paths are
    // only recorded: no demo.exe is written here.
    sk::AddLogRecord(ctx, "Folders", run.folderCount, dir);
    sk::AddLogRecord(ctx, "Files", run.fileCount, dir + "\\demo.exe");
    sk::AddLogRecord(ctx, "Files", run.fileCount, dir + "\\Uninstall.ini");
    sk::RegisterAddRemoveEntry(ctx);
    sk::CloseUninstallLog(ctx);
    for (const sk::MessageBoxRequest& m : window.Messages())
        std::printf("message: %s\n", m.text.c_str());
    return run.installErrors ? 1 : 0;
}
