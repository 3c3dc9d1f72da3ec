#include "setup/exits.h"

#include "setup/work_folder.h"
#include "platform/window_model.h"

namespace sk {

void AbortSetup(SetupContext&, ExitCode code) {
    EndProcess(code, kReleaseObjects | kRemoveWorkFolder);
}

ExitCode CompletedExitCode(const SetupContext& ctx) {
    return ctx.state.run.installErrors ? kExitCompletedWithErrors : kExitSuccess;
}

void ReportDamagedPackage(SetupContext& ctx, int code) {
    MessageBoxRequest box;
    // The stage codes are single digits.
    box.text = "The setup file is corrupt.\r\n\r\nCode: ";
    box.text += static_cast<char>('0' + code % 10);
    box.caption = "Error";
    box.icon = MsgIcon::Error;
    box.buttons = MsgButtons::Ok;
    box.owned = false;
    ctx.platform.window.ShowMessage(box);
    EndProcess(kExitDamagedPackage, kRemoveWorkFolder);
}

void FinishExit(SetupContext& ctx, const ProcessExit& exit) {
    if (exit.cleanup & kReleaseObjects) {
        ctx.state.setupIni = IniFile();
        ctx.state.languageIni = IniFile();
        ctx.state.run.uninstallLog = IniDocument();
        ctx.state.run.logOpen = false;
    }
    if (exit.cleanup & kRemoveWorkFolder) RemoveWorkFolder(ctx);
}

MsgAnswer ShowSetupBox(SetupContext& ctx, const std::string& text, MsgButtons buttons) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = "Setup - " + ctx.state.productTitle;
    box.icon = MsgIcon::Warning;
    box.buttons = buttons;
    return ctx.platform.window.ShowMessage(box);
}

MsgAnswer ShowRunError(SetupContext& ctx, const std::string& text, MsgButtons buttons,
                       int defaultButton) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = "Setup";
    box.icon = MsgIcon::Error;
    box.buttons = buttons;
    box.defaultButton = defaultButton;
    box.owned = true;
    return ctx.platform.window.ShowMessage(box);
}

}  // namespace sk
