#include "engine/installation.h"

#include <algorithm>

#include "engine/payload_files.h"
#include "engine/uninstall_log.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "setup/work_folder.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"
#include <memory>

namespace sk {
namespace {

// A task text of [Install], with its built-in English default.
std::string TaskText(SetupContext& ctx, int index, const char* def) {
    std::string t = LanguageText(ctx, "Install", index);
    return t.empty() ? def : t;
}

// Blanks and control characters off both ends, then one trailing delimiter.
std::string NormaliseFolder(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    std::string t = text.substr(b, e - b);
    if (!t.empty() && t.back() == '\\') t.pop_back();
    return t;
}

}  // namespace

void RunInstallation(SetupContext& ctx) {
    SetupState& s = ctx.state;
    RunState& run = s.run;
    WindowModel& w = ctx.platform.window;
    run.folderCount = run.fileCount = run.registryKeyCount = run.registryValueCount =
        run.iniValueCount = 0;
    run.cancelRequested = false;
    run.installErrors = false;
    run.overwriteAll = OverwriteAllChoice::None;

    w.SetText(ctl::Edit1, NormaliseFolder(w.Text(ctl::Edit1)));
    s.log.Line("Destination: ", w.Text(ctl::Edit1));
    w.SetPosition(ctl::ProgressBar1, 0);
    w.SetText(ctl::LTask, TaskText(ctx, 2, "Installing files..."));

    OpenUninstallLog(ctx);
    WriteUninstallLogHeader(ctx);

    // Files, by number: their order is the order of the cabinets.
    std::unique_ptr<InputFile> package;
    try {
        package = ctx.platform.files.OpenRead(ctx.platform.files.ProgramPath());
    } catch (const FileError&) {
        ShowRunError(ctx, FormatMessageText("Error creating file:<#>%s<#><#>Access is denied.",
                                            ctx.platform.files.ProgramPath()));
        AbortSetup(ctx, kExitFailed);
    }
    const int32_t filesCount = ReadSetupInteger(s.setupIni, key::FilesCount);
    // Numbers after the last line have nothing to read (start-up refuses a
    // count the lines do not meet).
    const int64_t last = std::min<int64_t>(int64_t(filesCount) - 1, LastFileLine(s.setupIni));
    FileTask task;
    task.windowShown = w.Visible(kForm);
    task.position = 0;
    for (int32_t i : FileLineNumbers(s.setupIni, last))
        ProcessFileLine(ctx, package, i, filesCount, task);
    task.copy.reset();
    if (const auto lines = s.setupIni.KeptSource()) lines->Release();  // the script's file
    package.reset();
    w.ProcessMessages();

    if (s.uninstallEnabled && w.Enabled(ctl::Edit1))
        AddLogRecord(ctx, "Files", run.fileCount, w.Text(ctl::Edit1) + "\\Uninstall.ini");

    // The other lists in the order their keys stand in the script.
    w.SetText(ctl::LTask, TaskText(ctx, 3, "Creating shortcuts..."));
    for (const std::string& key : s.setupIni.Keys("Shortcuts"))
        CreateShortcut(ctx, s.setupIni.ReadText("Shortcuts", key));
    w.SetText(ctl::LFile, "");

    w.SetText(ctl::LTask, TaskText(ctx, 4, "Creating registry entries..."));
    for (const std::string& key : s.setupIni.Keys("Registry")) {
        if (run.cancelRequested) break;
        WriteRegistryEntry(ctx, s.setupIni.ReadText("Registry", key));
    }
    w.SetText(ctl::LFile, "");

    w.SetText(ctl::LTask, TaskText(ctx, 5, "Modifying INI files..."));
    for (const std::string& key : s.setupIni.Keys("INI"))
        WriteIniEntry(ctx, s.setupIni.ReadText("INI", key));
    w.SetText(ctl::LFile, "");

    w.SetPosition(ctl::ProgressBar1, 100);
    w.SetText(ctl::LTask, TaskText(ctx, 10, "Finishing setup..."));
    w.ProcessMessages();

    if (s.uninstallEnabled && ReadSetupFlag(s.setupIni, key::ShowAddRemove))
        RegisterAddRemoveEntry(ctx);
    CloseUninstallLog(ctx);
    w.ProcessMessages();
}

}  // namespace sk
