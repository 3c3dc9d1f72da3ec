/*
 * Turns one shortcut line into a saved shell link. The choice boxes are asked first, on the
 * unexpanded line; then the fields are parsed and expanded, the link's folders are created and the
 * link is saved. Only a saved link is recorded for the uninstaller. A failure sets the run's error
 * flag and returns normally, so the caller can go on to the next line.
 */
#include <vector>

#include "engine/installation.h"
#include "base/win_path.h"
#include "engine/payload_files.h"
#include "engine/uninstall_log.h"
#include "platform/shell_links.h"
#include "base/ini_file.h"
#include "script/languages.h"
#include "script/list_lines.h"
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

// The whole line is searched, so a variable in any field counts, and "Desktop>" matches every name
// that ends that way. CheckBox2 works the other way round from the other two: ticked means skip,
// whether or not it is visible.
bool SkippedByChoices(WindowModel& w, const std::string& line) {
    return (Contains(line, "<ProgramGroup>") && w.Checked(ctl::CheckBox2)) ||
           (Contains(line, "Desktop>") && ChoiceRefused(w, ctl::CheckBox3)) ||
           (Contains(line, "<QuickLaunch>") && ChoiceRefused(w, ctl::CheckBox4));
}

}  // namespace

void CreateShortcut(SetupContext& ctx, const std::string& line) {
    WindowModel& w = ctx.platform.window;
    RunState& run = ctx.state.run;
    if (SkippedByChoices(w, line)) return;
    ShortcutLine fields;
    if (!fields.Parse(line)) return;

    ShellLinkSpec link;
    // Expansion comes after parsing, so a separator inside a variable's value cannot shift the
    // fields.
    link.linkPath = ExpandVariables(ctx, fields.Link());
    link.target = ExpandVariables(ctx, fields.Target());
    link.description = ExpandVariables(ctx, fields.Description());
    link.arguments = ExpandVariables(ctx, fields.Arguments());
    link.workingFolder = ExpandVariables(ctx, fields.Folder());
    link.iconFile = ExpandVariables(ctx, fields.Icon());
    // Values outside 0 to 65535 wrap: -1 would become 65535.
    link.iconIndex = static_cast<uint16_t>(fields.IconIndex());
    link.showCommand = fields.ShowCommand();
    // Only a target that exists as a file lends its folder; for anything else the working folder
    // stays empty.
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
        // The user sees the path; the detailed error text goes to the log only.
        ShowRunError(ctx, LanguageMessage(ctx, 16, link.linkPath, "Error creating shortcut:"));
        run.installErrors = true;
        return;
    }
    ctx.state.log.Line("Shortcut created: " + link.linkPath + " -> " + link.target);
    // Shortcuts share the Files section and its counter with other file records, so their numbers
    // follow on.
    if (ctx.state.uninstallEnabled) AddLogRecord(ctx, "Files", run.fileCount, link.linkPath);
    w.ProcessMessages();
}

}  // namespace sk
