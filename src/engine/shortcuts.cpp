#include <vector>

#include "engine/installation.h"
#include "base/win_path.h"
#include "engine/payload_files.h"
#include "engine/uninstall_log.h"
#include "platform/shell_links.h"
#include "base/ini_file.h"
#include "script/languages.h"
#include "script/variables.h"
#include "base/ascii.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"

namespace sk {
namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A visible, unticked choice box keeps the shortcuts it stands for from being made.
bool ChoiceRefused(WindowModel& w, const char* box) { return w.Visible(box) && !w.Checked(box); }

bool SkippedByChoices(WindowModel& w, const std::string& line) {
    return (Contains(line, "<ProgramGroup>") && w.Checked(ctl::CheckBox2)) ||
           (Contains(line, "Desktop>") && ChoiceRefused(w, ctl::CheckBox3)) ||
           (Contains(line, "<QuickLaunch>") && ChoiceRefused(w, ctl::CheckBox4));
}

int ShowCommand(std::string mode) {
    mode = UpperAscii(std::move(mode));
    if (mode == "MAXIMIZE") return 3;
    if (mode == "MINIMIZE") return 2;
    if (mode == "HIDE") return 0;
    return 1;
}

}  // namespace

void CreateShortcut(SetupContext& ctx, const std::string& line) {
    WindowModel& w = ctx.platform.window;
    RunState& run = ctx.state.run;
    if (SkippedByChoices(w, line)) return;
    const std::vector<std::string> f = SplitFields(line, "*?");
    if (f.size() != 8) return;

    ShellLinkSpec link;
    link.linkPath = ExpandVariables(ctx, f[0]);
    link.target = ExpandVariables(ctx, f[1]);
    link.description = ExpandVariables(ctx, f[2]);
    link.arguments = ExpandVariables(ctx, f[3]);
    link.workingFolder = ExpandVariables(ctx, f[4]);
    link.iconFile = ExpandVariables(ctx, f[5]);
    int32_t index = 0;
    if (!IniFile::ParseInteger(f[6], &index)) index = 0;
    link.iconIndex = static_cast<uint16_t>(index);
    link.showCommand = ShowCommand(f[7]);
    if (link.workingFolder.empty() && ctx.platform.files.FileExists(link.target))
        link.workingFolder = FolderOf(link.target, DriveRoot::Keep);

    w.SetText(ctl::LFile, ShortenDisplayPath(link.linkPath));
    // A folder failure here is reported and the run goes on, unlike the file task.
    if (!CreateMissingFolders(ctx, link.linkPath, ctx.state.uninstallEnabled,
                              FolderFailure::Report)) {
        run.installErrors = true;
        return;
    }
    std::string error;
    if (!ctx.platform.links.Save(link, &error)) {
        ctx.state.log.Line("Shortcut failed: ", link.linkPath, error);
        ShowRunError(ctx, LanguageMessage(ctx, 16, link.linkPath, "Error creating shortcut:"));
        run.installErrors = true;
        return;
    }
    ctx.state.log.Line("Shortcut created: " + link.linkPath + " -> " + link.target);
    if (ctx.state.uninstallEnabled) AddLogRecord(ctx, "Files", run.fileCount, link.linkPath);
    w.ProcessMessages();
}

}  // namespace sk
