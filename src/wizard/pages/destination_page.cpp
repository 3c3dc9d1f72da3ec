// The destination page: the installation folder in Edit1, Browse, the space
// the installation needs and the space free on the folder's drive.
#include "base/control_names.h"
#include "setup/exits.h"
#include "platform/system.h"
#include "platform/system_queries.h"
#include "platform/window_model.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "startup/command_line.h"
#include "wizard/pages/destination_page.h"
#include "wizard/page_table.h"
#include "wizard/pages/pages.h"

namespace sk {
namespace {

// A text of the page with its one "%s" filled in first and the variables
// expanded afterwards.
std::string Formatted(SetupContext& ctx, int index, const std::string& argument) {
    return ExpandVariables(
        ctx, FormatOrAppend(LanguageText(ctx, "DestinationFolder", index), argument, " "));
}

bool HasDrive(const std::string& folder) { return folder.size() >= 2 && folder[1] == ':'; }

void SetFreeSpaceText(SetupContext& ctx) {
    const std::string folder = ctx.platform.window.Text(ctl::Edit1);
    const int64_t free = HasDrive(folder) ? GetDriveFreeSpace(ctx, folder[0]) : 0;
    ctx.platform.window.SetText(ctl::LSpaceFree, Formatted(ctx, 6, FormatByteSize(ctx, free)));
}

void ShowWarning(SetupContext& ctx, const std::string& text) {
    AskUser(ctx, Owned(WarningBox(text, ctx.platform.window.Text(ctl::Form1))));
}

}  // namespace

std::string FormatByteSize(SetupContext& ctx, int64_t n) {
    static const struct {
        int64_t unit;
        const char* name;
    } kUnits[] = {{1073741824, " GB"}, {1048576, " MB"}, {1024, " KB"}};
    for (const auto& u : kUnits) {
        // The unit is chosen by the whole quotient; the shown value, rounded
        // to two decimals, may then reach 1024.00.
        if (n / u.unit <= 0) continue;
        int64_t whole = n / u.unit;
        int64_t cents = ((n % u.unit) * 100 + u.unit / 2) / u.unit;
        if (cents == 100) {
            ++whole;
            cents = 0;
        }
        std::string c = std::to_string(cents);
        return std::to_string(whole) + ctx.platform.system.DecimalSeparator() +
               (cents < 10 ? "0" + c : c) + u.name;
    }
    return std::to_string(n) + " Byte(s)";
}

int64_t GetDriveFreeSpace(SetupContext& ctx, char drive) {
    try {
        return ctx.platform.files.FreeSpace(std::string(1, drive) + ":\\");
    } catch (const Error&) {
        return 0;
    }
}

const char* SetUpDestinationPage(SetupContext& ctx, const PageSpec& page) {
    WindowModel& w = ctx.platform.window;
    const IniFile& ini = ctx.state.setupIni;
    if (w.Enabled(ctl::Edit1)) {
        // A default path built on the user information follows what the
        // user typed there, and /P wins on every showing.
        if (ctx.state.wizard.userInfoChanged)
            w.SetText(ctl::Edit1, ExpandVariables(ctx, ReadSetupText(ini, key::InstallationPath)));
        if (int p = FindSwitch(ctx, "/P"))
            w.SetText(ctl::Edit1, ExpandVariables(ctx, ParameterAfter(ctx, p)));
    }
    w.SetText(ctl::Label10, PageText(ctx, page.section, 2));
    if (w.Enabled(ctl::Button4)) w.SetText(ctl::Label6, PageText(ctx, page.section, 3));
    w.SetText(ctl::GroupBox1, PageText(ctx, page.section, 4));
    w.SetText(ctl::Button4, PageText(ctx, "Buttons", 7));
    w.SetText(ctl::LSpaceRequired,
              Formatted(ctx, 5, FormatByteSize(ctx, ReadSetupInteger(ini, key::FilesSize))));
    SetFreeSpaceText(ctx);
    return ctl::BtnNext;
}

void Button4Click(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    std::string current = w.Text(ctl::Edit1);
    if (!current.empty() && current.back() == '\\') current.pop_back();
    const std::string name = current.substr(current.find_last_of("\\:") + 1);
    const int mode = ReadSetupInteger(ctx.state.setupIni, key::SelectFolderMode);
    std::optional<std::string> picked = w.BrowseForFolder(w.Text(ctl::Text1) + ":", "");
    if (!picked || picked->size() < 2) return;
    std::string result = *picked;
    if (result.back() == '\\') result.pop_back();  // a drive root D:\ becomes D:
    if (mode == 0) {
        result += "\\" + name;
    } else if (mode == 2) {
        // The root of the chosen folder's drive.
        size_t cut = result.find('\\');
        if (cut != std::string::npos) result.resize(cut + 1);
    }
    if (result.size() == 2 && result[1] == ':') result += "\\";
    w.SetText(ctl::Edit1, result);
    SetFreeSpaceText(ctx);
    FocusIfPossible(w, ctl::BtnNext);
}

void Edit1KeyPress(SetupContext& ctx, char& key) {
    if (key != '\r') return;
    key = 0;
    ctx.platform.window.Click(ctl::BtnNext);
}

bool LeaveDestinationPage(SetupContext& ctx) {
    WindowModel& w = ctx.platform.window;
    const std::string folder = w.Text(ctl::Edit1);
    if (folder.size() < 2) {
        ShowWarning(ctx, PageText(ctx, "DestinationFolder", 1));
        FocusIfPossible(w, ctl::Edit1);
        return false;
    }
    if (folder[1] != ':') return true;  // a network path: no space check
    const int64_t free = GetDriveFreeSpace(ctx, folder[0]);
    if (free >= ReadSetupInteger(ctx.state.setupIni, key::FilesSize)) return true;
    w.SetText(ctl::LSpaceFree, Formatted(ctx, 6, FormatByteSize(ctx, free)));
    ShowWarning(ctx, Formatted(ctx, 7, folder.substr(0, 2)));
    FocusIfPossible(w, ctl::Button4);
    return false;
}

}  // namespace sk
