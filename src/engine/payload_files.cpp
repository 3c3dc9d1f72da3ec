#include "engine/payload_files.h"

#include <cmath>
#include <vector>

#include "engine/file_versions.h"
#include "setup/exits.h"
#include "engine/uninstall_log.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "setup/exits.h"
#include "base/ascii.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"
#include "platform/system_queries.h"
#include "platform/cabinet_reader.h"
#include <memory>

namespace sk {
namespace {

constexpr size_t kBlock = 2048;

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string FileName(const std::string& path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderOf(const std::string& path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

int ProgressPosition(int32_t i, int32_t n, int64_t c, int64_t s) {
    // Nearest integers, a half going to the even neighbour (the default
    // rounding mode of the floating-point unit).
    double whole = std::nearbyint(100.0 * i / n);
    double part = std::nearbyint(static_cast<double>(c) * std::nearbyint(100.0 / n) / static_cast<double>(s + 1));
    return static_cast<int>(whole + part);
}

std::string ShortenDisplayPath(const std::string& path) {
    if (path.size() <= 60) return path;
    std::string rest = path;
    for (int i = 0; i < 3; ++i) rest = FolderOf(rest);
    return rest + "\\..\\" + FileName(path);
}

bool CreateMissingFolders(SetupContext& ctx, const std::string& filePath, bool record, FolderFailure onFailure) {
    FileSystem& fs = ctx.platform.files;
    size_t start = 2;  // the backslash after a drive letter
    if (filePath.compare(0, 2, "\\\\") == 0) {
        // A network path: folders start after the backslash that ends the server name.
        size_t server = filePath.find('\\', 2);
        start = server == std::string::npos ? filePath.size() : server + 1;
    }
    for (size_t k = start; k < filePath.size(); ++k) {
        if (filePath[k] != '\\') continue;
        std::string folder = filePath.substr(0, k);
        if (folder.empty() || fs.FolderExists(folder)) continue;
        if (fs.CreateFolder(folder)) {
            if (record) AddLogRecord(ctx, "Folders", ctx.state.run.folderCount, folder);
            continue;
        }
        if (onFailure == FolderFailure::Abort) {
            ShowRunError(ctx, LanguageMessage(ctx, 13, folder));
            AbortSetup(ctx);
        }
        ShowRunError(ctx, LanguageMessage(ctx, 13, folder));
        return false;
    }
    return true;
}

void ProcessFileLine(SetupContext& ctx, std::unique_ptr<InputFile>& package, int32_t i, int32_t filesCount) {
    SetupState& s = ctx.state;
    RunState& run = s.run;
    FileSystem& fs = ctx.platform.files;
    WindowModel& w = ctx.platform.window;

    std::string value = s.setupIni.ReadText("Files", std::to_string(i));
    if (value.empty()) return;
    std::vector<std::string> f = SplitFields(value, "?");
    int32_t size = 0;
    if (f.size() < 4 || !IniFile::ParseInteger(Trim(f[1]), &size) || size < 0) {
        MessageBoxRequest box;
        box.text = "The setup file is corrupted.";
        box.icon = MsgIcon::Error;
        box.owned = true;
        w.ShowMessage(box);
        AbortSetup(ctx);
    }
    const std::string dest = ExpandVariables(ctx, f[0]);
    std::string mode = UpperAscii(f[2]);
    const bool record = s.uninstallEnabled && IsYes(f[3]);
    w.SetText(ctl::LFile, ShortenDisplayPath(dest));

    auto skipLine = [&] { s.packagePos += size; };
    if (fs.FileExists(dest)) {
        if (run.overwriteAll == OverwriteAllChoice::None && mode == "ASK") {
            MessageBoxRequest ask;
            ask.text = LanguageMessage(ctx, 12, dest);
            ask.caption = w.Text(kForm);
            ask.icon = MsgIcon::Warning;
            ask.buttons = MsgButtons::YesNoNoAllYesAll;
            ask.owned = true;
            switch (w.ShowMessage(ask)) {
                case MsgAnswer::Yes: mode = "OVERWRITE"; break;
                case MsgAnswer::YesToAll:
                    run.overwriteAll = OverwriteAllChoice::OverwriteAll;
                    mode = "OVERWRITE";
                    break;
                case MsgAnswer::NoToAll:
                    run.overwriteAll = OverwriteAllChoice::SkipAll;
                    mode = "SKIP";
                    break;
                case MsgAnswer::Closed:
                    if (ConfirmCancel(ctx)) {
                        run.cancelRequested = true;
                        AbortSetup(ctx);
                    }
                    skipLine();
                    return;
                default: mode = "SKIP"; break;  // No, and Esc
            }
        }
        if (mode == "SKIP" || run.overwriteAll == OverwriteAllChoice::SkipAll) {
            skipLine();
            return;
        }
        if (mode == "OVERWRITE" || run.overwriteAll == OverwriteAllChoice::OverwriteAll) fs.RemoveFile(dest);
    }

    CreateMissingFolders(ctx, dest, record, FolderFailure::Abort);

    // The payload copy, block by block, with progress and a look at Cancel.
    const std::string copyPath = s.workDir + "\\qsfile.cab";
    {
        const std::string copyError = FormatMessageText("Error creating file:<#>%s<#><#>Access is denied.", copyPath);
        std::unique_ptr<OutputFile> copy;
        try {
            package->Seek(s.packagePos);
            copy = fs.Create(copyPath);
            std::vector<char> buf(kBlock);
            int64_t copied = 0;
            for (;;) {
                size_t want = static_cast<size_t>(std::min<int64_t>(kBlock, size - copied));
                size_t n = want ? package->Read(buf.data(), want) : 0;
                copy->Write(buf.data(), n);
                copied += static_cast<int64_t>(n);
                w.SetPosition(ctl::ProgressBar1, ProgressPosition(i, filesCount, copied, size));
                w.ProcessMessagesIfDue();
                if (run.cancelRequested) {
                    AbortSetup(ctx);
                }
                if (n < kBlock) break;
            }
            copy->Close();
        } catch (const FileError&) {
            ShowRunError(ctx, copyError);
            AbortSetup(ctx);
        }
    }
    w.ProcessMessagesIfDue();

    const std::string destFolder = FolderOf(dest);
    const std::string name = FileName(dest);
    bool installedExists = fs.FileExists(dest);
    if (mode == "OVERWRITE ONLY IF NEWER" && run.overwriteAll != OverwriteAllChoice::OverwriteAll && installedExists) {
        const std::string fresh = s.workDir + "\\" + name;
        try {
            ctx.platform.cabinets.ExtractAll(copyPath, s.workDir);
        } catch (const Error&) {
            ShowRunError(ctx, LanguageMessage(ctx, 14, dest, "Error creating file:"));
            AbortSetup(ctx);
        }
        if (!IsNewerFile(ctx, fresh, dest)) {
            fs.RemoveFile(fresh);
            skipLine();
            return;
        }
        fs.RemoveFile(fresh);
        fs.RemoveFile(dest);
    }

    for (;;) {
        if (fs.FileExists(dest)) fs.RemoveFile(dest);
        w.ProcessMessagesIfDue();
        try {
            ctx.platform.cabinets.ExtractAll(copyPath, destFolder);
            break;
        } catch (const Error&) {
        }
        std::string ext = UpperAscii(name.size() >= 4 ? name.substr(name.size() - 4) : name);
        if (ext == ".DLL" || ext == ".OCX") {
            UnregisterComponent(ctx, dest);
            ctx.platform.system.Sleep(300);  // the component lets go of its file
            w.ProcessMessages();
        }
        MsgAnswer a = ShowRunError(ctx, LanguageMessage(ctx, 14, dest, "Error creating file:"), MsgButtons::AbortRetryIgnore, 1);
        if (a == MsgAnswer::Retry) continue;
        if (a == MsgAnswer::Ignore) {
            skipLine();
            run.installErrors = true;
            return;
        }
        AbortSetup(ctx);
    }
    skipLine();
    if (record) AddLogRecord(ctx, "Files", run.fileCount, dest);
    w.ProcessMessagesIfDue();
}

}  // namespace sk
