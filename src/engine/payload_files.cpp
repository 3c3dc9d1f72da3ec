#include "engine/payload_files.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/ascii.h"
#include "base/text_encoding.h"
#include "base/control_names.h"
#include "base/win_path.h"
#include "engine/file_versions.h"
#include "engine/uninstall_log.h"
#include "platform/cabinet_directory.h"
#include "platform/cabinet_reader.h"
#include "platform/system.h"
#include "platform/system_queries.h"
#include "platform/window_model.h"
#include "script/files_line.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "setup/exits.h"
#include <memory>

namespace sk {
namespace {

constexpr size_t kBlock = 2048;
// A payload cabinet up to this size is kept in memory while it is copied,
// so that its extraction need not read the copy back.
constexpr int32_t kHeldCabinet = 1 << 20;
// The longest path the system's file functions take, with its terminating zero.
constexpr size_t kMaxPath = 260;

// Removes one of the setup's own temporary files, read-only or not.
void Discard(FileSystem& fs, const std::string& path) {
    if (!fs.FileExists(path)) return;
    fs.MakeWritable(path);
    fs.RemoveFile(path);
}

// A name beside dest that no file has: the new file is written there in
// full before it takes the place of the installed one.
std::string TemporaryBeside(FileSystem& fs, const std::string& dest) {
    auto taken = [&](const std::string& name) {
        return fs.FileExists(name) || fs.FolderExists(name);
    };
    std::string name = dest + ".~qs";
    for (int i = 1; taken(name); ++i) name = dest + ".~qs" + std::to_string(i);
    const size_t cut = dest.find_last_of('\\');
    if (name.size() < kMaxPath || cut == std::string::npos) return name;
    // Too long for Windows where dest is not: a name in the same folder no
    // longer than dest's own ("~1", or digits alone for a short name).
    const std::string folder = dest.substr(0, cut + 1);
    const size_t room = dest.size() - folder.size();
    for (int i = 0; i < 1000; ++i) {
        std::string digits = std::to_string(i);
        std::string shorter = digits.size() < room ? "~" + digits : digits;
        if (shorter.size() > room) break;
        if (!taken(folder + shorter) && !EqualsNoCase(folder + shorter, dest))
            return folder + shorter;
    }
    return name;
}

// The name the payload's cabinet holds for the file the script calls name.
// A script read through the ANSI code page gets its names as this system's
// page reads their bytes; the cabinet keeps them as the builder read those
// bytes (Windows-1252, or the bytes themselves from an earlier builder). On
// a system of another code page the same bytes still name the same file: it
// is taken out under the cabinet's name and written under the script's.
std::string StoredName(SetupContext& ctx, const std::string& copyPath, const CabinetSeen& seen,
                       const std::string& name) {
    if (IsAscii(name)) return name;
    try {
        std::vector<char> start;
        const std::vector<char>* bytes = seen.bytes;
        if (!bytes) {
            std::unique_ptr<InputFile> in = ctx.platform.files.OpenRead(copyPath);
            start.resize(4096);  // a one-file cabinet's directory is far shorter
            start.resize(in->Read(start.data(), start.size()));
            bytes = &start;
        }
        const CabinetDirectory dir = ReadCabinetDirectory(*bytes, copyPath);
        if (dir.files.size() != 1) return name;
        const std::string& stored = dir.files[0].name;
        if (EqualsNoCase(stored, name)) return name;
        SystemQueries& system = ctx.platform.system;
        std::string cp1252;
        if (EqualsNoCase(system.FromAnsi(stored), name) ||
            (Utf8ToCp1252(stored, &cp1252) && EqualsNoCase(system.FromAnsi(cp1252), name)))
            return stored;
    } catch (const Error&) {
        // The reader says what is wrong with the cabinet.
    }
    return name;
}

// Extracts the payload's one file beside dest and puts it in dest's place
// only when it is complete, so that a failure leaves the installed file as
// it was; true when dest now holds the new file. Where no file was, it goes
// straight to dest: the reader removes what it does not write in full.
// On failure, reason holds the system's words for it.
bool InstallPayload(SetupContext& ctx, const std::string& copyPath, const std::string& dest,
                    bool destExists, const CabinetSeen& seen, std::string* reason) {
    FileSystem& fs = ctx.platform.files;
    if (!destExists) {
        try {
            ctx.platform.cabinets.ExtractSingle(
                copyPath, StoredName(ctx, copyPath, seen, NameOf(dest)), dest, seen);
            return true;
        } catch (const Error& e) {
            *reason = e.what();
            return false;
        }
    }
    const std::string temp = TemporaryBeside(fs, dest);
    try {
        ctx.platform.cabinets.ExtractSingle(copyPath, StoredName(ctx, copyPath, seen, NameOf(dest)),
                                            temp, seen);
    } catch (const Error& e) {
        *reason = e.what();
        Discard(fs, temp);
        return false;
    }
    if (fs.MoveReplacing(temp, dest)) return true;
    *reason = fs.LastErrorText();
    Discard(fs, temp);
    return false;
}

// Whether Windows can take the path at all: a drive or a network share at
// its start, and none of the characters it refuses in a name.
bool IsValidPath(const std::string& path) {
    size_t from;
    if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\')
        from = 3;
    else if (path.compare(0, 2, "\\\\") == 0 && path.size() > 2)
        from = 2;
    else
        return false;
    for (size_t i = from; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 32 || std::string("<>:\"|?*").find(static_cast<char>(c)) != std::string::npos)
            return false;
    }
    return true;
}

// The message for a folder that could not be made, naming its cause: a
// drive that is not there, a path Windows cannot take, or else [Messages]
// 13, the language file's text for a folder refused for lack of rights.
std::string FolderFailureMessage(SetupContext& ctx, const std::string& folder) {
    if (!ctx.state.unattended.namesCauses) return LanguageMessage(ctx, 13, folder);
    if (folder.size() >= 2 && IsAsciiLetter(folder[0]) && folder[1] == ':' &&
        !ctx.platform.files.FolderExists(folder.substr(0, 2) + "\\"))
        return LanguageMessage(ctx, 30, folder.substr(0, 2),
                               "Drive %s does not exist on this computer.<#><#>Installation "
                               "cannot continue. Choose a folder on a drive that exists.");
    if (!IsValidPath(folder + "\\"))
        return LanguageMessage(
            ctx, 31, folder,
            "The folder path is not valid:<#>%s<#><#>Installation cannot "
            "continue. Choose a full path without the characters < > : \" | ? *.");
    return LanguageMessage(ctx, 13, folder);
}

}  // namespace

int32_t LastFileLine(const IniFile& script) {
    const std::vector<int32_t> lines = script.Numbers("Files");
    return lines.empty() ? -1 : lines.back();
}

std::vector<int32_t> FileLineNumbers(const IniFile& script, int64_t last) {
    std::vector<int32_t> lines = script.Numbers("Files");
    lines.erase(std::upper_bound(lines.begin(), lines.end(), last), lines.end());
    return lines;
}

bool FilesCountMeetsLines(const IniFile& script) {
    const int32_t count = ReadSetupInteger(script, key::FilesCount);
    const int32_t last = LastFileLine(script);
    return last < 0 ? count <= 0 : static_cast<int64_t>(count) - 1 == last;
}

int ProgressPosition(int32_t i, int32_t n, int64_t c, int64_t s) {
    // Nearest integers, a half going to the even neighbour (the default
    // rounding mode of the floating-point unit).
    double whole = std::nearbyint(100.0 * i / n);
    double part = std::nearbyint(static_cast<double>(c) * std::nearbyint(100.0 / n) /
                                 static_cast<double>(s + 1));
    return static_cast<int>(whole + part);
}

std::string ShortenDisplayPath(const std::string& path) {
    if (path.size() <= 60) return path;
    std::string rest = path;
    for (int i = 0; i < 3; ++i) rest = FolderOf(rest);
    return rest + "\\..\\" + NameOf(path);
}

bool CreateMissingFolders(SetupContext& ctx, const std::string& filePath, bool record,
                          FolderFailure onFailure) {
    return CreateMissingFolders(ctx, filePath, record, onFailure, nullptr);
}

bool CreateMissingFolders(SetupContext& ctx, const std::string& filePath, bool record,
                          FolderFailure onFailure, FileTask* task) {
    // The previous file's folder and those above it are there already.
    const std::string folderOfFile = FolderOf(filePath);
    if (task && !task->lastFolder.empty() && task->lastFolder == folderOfFile) return true;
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
        // A path Windows cannot take is not tried (a relative one would land
        // beside wherever the setup was started).
        const bool tried = !ctx.state.unattended.namesCauses || IsValidPath(folder + "\\");
        if (tried && fs.CreateFolder(folder)) {
            if (task) task->MadeFolder(folder);
            if (record) AddLogRecord(ctx, "Folders", ctx.state.run.folderCount, folder);
            ctx.state.log.Line("Folder created: ", folder);
            continue;
        }
        ctx.state.log.Line("Folder failed: ", folder,
                           tried ? fs.LastErrorText() : std::string("not a valid path"));
        ShowRunError(ctx, FolderFailureMessage(ctx, folder));
        if (onFailure == FolderFailure::Abort) AbortSetup(ctx, kExitFailed);
        return false;
    }
    if (task) task->lastFolder = folderOfFile;
    return true;
}

namespace {

// The steps of installing one [Files] line; each says whether the line goes
// on. A line that stops has moved the package past its payload already.
class LineInstall {
public:
    LineInstall(SetupContext& ctx, FileTask& task, const FilesLine& line)
        : ctx_(ctx),
          task_(task),
          dest_(ExpandVariables(ctx, line.destination)),
          size_(line.size),
          mode_(line.existMode),
          record_(ctx.state.uninstallEnabled && line.uninstall) {
        // Nobody sees the item of a window that is not shown (a silent run).
        if (task.windowShown) ctx.platform.window.SetText(ctl::LFile, ShortenDisplayPath(dest_));
        destExists_ = task.FileExists(ctx.platform.files, dest_);
    }

    bool DecideAboutExisting();
    void CopyPayload(std::unique_ptr<InputFile>& package, int32_t i, int32_t filesCount);
    bool ExtractIfNewer();
    bool InstallWithRetry();
    void Finish();

private:
    bool AskAboutExisting();
    bool Retry();
    void SkipLine() { ctx_.state.packagePos += size_; }
    void Kept(const char* why) {
        ctx_.state.log.Line("File kept (" + std::string(why) + "): " + dest_);
        SkipLine();
    }

    SetupContext& ctx_;
    FileTask& task_;
    const std::string dest_;
    const int32_t size_;
    ExistMode mode_;
    const bool record_;
    bool destExists_ = false;
    std::string copyPath_;
    CabinetSeen seen_;
    std::string reason_;  // the system's words for the last failure
};

bool LineInstall::DecideAboutExisting() {
    if (!destExists_) return true;
    RunState& run = ctx_.state.run;
    if (run.overwriteAll == OverwriteAllChoice::None && mode_ == ExistMode::Ask &&
        !AskAboutExisting())
        return false;
    if (mode_ == ExistMode::Skip || run.overwriteAll == OverwriteAllChoice::SkipAll) {
        Kept("it exists, not overwritten");
        return false;
    }
    // Every other mode replaces the file, but only once its successor is
    // complete (InstallPayload).
    return true;
}

// The user's answer turns Ask into Overwrite or Skip; false when the
// question was closed and the setup goes on without this line.
bool LineInstall::AskAboutExisting() {
    RunState& run = ctx_.state.run;
    const std::string text = LanguageMessage(ctx_, 12, dest_);
    const MessageBoxRequest ask =
        Owned(WarningBox(text, ctx_.platform.window.Text(kForm), MsgButtons::YesNoNoAllYesAll));
    // Under /Q nobody is asked: the installed file stays.
    switch (AskUser(ctx_, ask, MsgAnswer::No)) {
        case MsgAnswer::Yes:
            mode_ = ExistMode::Overwrite;
            return true;
        case MsgAnswer::YesToAll:
            run.overwriteAll = OverwriteAllChoice::OverwriteAll;
            mode_ = ExistMode::Overwrite;
            return true;
        case MsgAnswer::NoToAll:
            run.overwriteAll = OverwriteAllChoice::SkipAll;
            mode_ = ExistMode::Skip;
            return true;
        case MsgAnswer::Closed:
            if (ConfirmCancel(ctx_)) {
                run.cancelRequested = true;
                AbortSetup(ctx_, kExitCancelled);
            }
            SkipLine();
            return false;
        default:
            mode_ = ExistMode::Skip;  // No, and Esc
            return true;
    }
}

// The payload copy, block by block, with progress and a look at Cancel.
void LineInstall::CopyPayload(std::unique_ptr<InputFile>& package, int32_t i, int32_t filesCount) {
    SetupState& s = ctx_.state;
    WindowModel& w = ctx_.platform.window;
    CreateMissingFolders(ctx_, dest_, record_, FolderFailure::Abort, &task_);
    copyPath_ = s.workDir + "\\qsfile.cab";
    const bool hold = size_ <= kHeldCabinet;
    task_.held.clear();
    const std::string copyError =
        FormatMessageText("Error creating file:<#>%s<#><#>Access is denied.", copyPath_);
    try {
        package->Seek(s.packagePos);
        if (!task_.copy) task_.copy = ctx_.platform.files.Rewrite(copyPath_);
        OutputFile* copy = task_.copy.get();
        char buf[kBlock];
        int64_t copied = 0;
        for (;;) {
            size_t want = static_cast<size_t>(std::min<int64_t>(kBlock, size_ - copied));
            size_t n = want ? package->Read(buf, want) : 0;
            copy->Write(buf, n);
            if (hold) task_.held.insert(task_.held.end(), buf, buf + n);
            copied += static_cast<int64_t>(n);
            const int position = ProgressPosition(i, filesCount, copied, size_);
            if (position != task_.position) w.SetPosition(ctl::ProgressBar1, position);
            task_.position = position;
            w.ProcessMessagesIfDue();
            if (s.run.cancelRequested) AbortSetup(ctx_, kExitCancelled);
            if (n < kBlock) break;
        }
        copy->Rewind();  // this line's cabinet alone, for the reader to open
    } catch (const FileError&) {
        ShowRunError(ctx_, copyError);
        AbortSetup(ctx_, kExitFailed);
    }
    w.ProcessMessagesIfDue();
    if (hold) seen_.bytes = &task_.held;
}

// A file that cannot be extracted: [Messages] 14 with Abort, Retry and
// Ignore; Abort ends the setup here, Ignore skips the line. True for Retry.
bool LineInstall::Retry() {
    SetupState& s = ctx_.state;
    s.log.Line("File failed: ", dest_, reason_);
    // Under /Q: Abort, or Ignore where the script allows it.
    const MsgAnswer quiet =
        ReadSetupFlag(s.setupIni, key::QuietIgnore) ? MsgAnswer::Ignore : MsgAnswer::Abort;
    MsgAnswer a = ShowRunError(ctx_, LanguageMessage(ctx_, 14, dest_, "Error creating file:"),
                               MsgButtons::AbortRetryIgnore, 1, quiet);
    if (a == MsgAnswer::Abort) AbortSetup(ctx_, kExitFailed);
    if (a == MsgAnswer::Retry) return true;
    s.log.Line("File skipped: ", dest_);
    SkipLine();
    s.run.installErrors = true;
    return false;
}

// Under "Overwrite only if newer", the payload is unpacked aside and
// compared with the installed file first; false when that stays.
bool LineInstall::ExtractIfNewer() {
    FileSystem& fs = ctx_.platform.files;
    if (mode_ != ExistMode::OverwriteIfNewer ||
        ctx_.state.run.overwriteAll == OverwriteAllChoice::OverwriteAll || !fs.FileExists(dest_))
        return true;
    // Under a name of its own: the file's name may be one of the work
    // folder's own files.
    const std::string fresh = ctx_.state.workDir + "\\qsnewer.tmp";
    for (;;) {
        Discard(fs, fresh);
        try {
            ctx_.platform.cabinets.ExtractSingle(
                copyPath_, StoredName(ctx_, copyPath_, seen_, NameOf(dest_)), fresh, seen_);
            break;
        } catch (const Error& e) {
            reason_ = e.what();
            Discard(fs, fresh);
        }
        if (!Retry()) return false;
    }
    const bool newer = IsNewerFile(ctx_, fresh, dest_);
    Discard(fs, fresh);
    if (!newer) Kept("the installed file is as new");
    return newer;
}

bool LineInstall::InstallWithRetry() {
    FileSystem& fs = ctx_.platform.files;
    WindowModel& w = ctx_.platform.window;
    const std::string name = NameOf(dest_);
    // The first attempt trusts the look taken before deciding about an
    // existing file; each retry looks again.
    for (bool exists = destExists_;; exists = fs.FileExists(dest_)) {
        w.ProcessMessagesIfDue();
        if (InstallPayload(ctx_, copyPath_, dest_, exists, seen_, &reason_)) {
            ctx_.state.log.Line(exists ? "File replaced: " : "File written: ", dest_);
            return true;
        }
        std::string ext = UpperAscii(name.size() >= 4 ? name.substr(name.size() - 4) : name);
        if (ext == ".DLL" || ext == ".OCX") {
            UnregisterComponent(ctx_, dest_);
            ctx_.platform.system.Sleep(300);  // the component lets go of its file
            w.ProcessMessages();
        }
        if (!Retry()) return false;
    }
}

void LineInstall::Finish() {
    SkipLine();
    task_.Installed(dest_);
    if (record_) AddLogRecord(ctx_, "Files", ctx_.state.run.fileCount, dest_);
    ctx_.platform.window.ProcessMessagesIfDue();
}

}  // namespace

void ProcessFileLine(SetupContext& ctx, std::unique_ptr<InputFile>& package, int32_t i,
                     int32_t filesCount, FileTask& task) {
    FilesLine line;
    bool damaged = true;
    try {
        const std::string value = ctx.state.setupIni.ReadText("Files", std::to_string(i));
        if (value.empty()) return;
        damaged = !ParseFilesLine(value, &line);
    } catch (const FileError&) {
        // The script's file cannot be read: as damaged as a line.
    }
    if (damaged) {
        AskUser(ctx, Owned(WithoutCaption(ErrorBox("The setup file is corrupted.", ""))));
        AbortSetup(ctx, kExitDamagedPackage);
    }
    LineInstall install(ctx, task, line);
    if (!install.DecideAboutExisting()) return;
    install.CopyPayload(package, i, filesCount);
    if (!install.ExtractIfNewer() || !install.InstallWithRetry()) return;
    install.Finish();
}

namespace {

// Upper-cased for a comparison as Windows makes it; false for a name
// outside ASCII, whose letter case the system folds by rules of its own.
bool Folded(const std::string& path, std::string* key) {
    for (unsigned char c : path)
        if (c >= 0x80) return false;
    *key = UpperAscii(path);
    return true;
}

bool Holds(const std::vector<std::string>& sorted, const std::string& key) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key);
    return it != sorted.end() && *it == key;
}

void Insert(std::vector<std::string>& sorted, std::string key) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key);
    if (it == sorted.end() || *it != key) sorted.insert(it, std::move(key));
}

}  // namespace

bool FileTask::FileExists(FileSystem& fs, const std::string& path) const {
    std::string folder, file;
    if (Folded(FolderOf(path), &folder) && Holds(madeFolders, folder) && Folded(path, &file))
        return Holds(madeFiles, file);
    return fs.FileExists(path);
}

void FileTask::MadeFolder(const std::string& folder) {
    std::string key;
    if (Folded(folder, &key)) Insert(madeFolders, std::move(key));
}

void FileTask::Installed(const std::string& path) {
    std::string key, folder;
    if (!Folded(path, &key) || !Folded(FolderOf(path), &folder)) return;
    if (folder != filesFolder) {
        // The files of one folder at a time, so that memory does not grow
        // with the file count: the folder left is asked of the file system
        // from now on.
        auto it = std::lower_bound(madeFolders.begin(), madeFolders.end(), filesFolder);
        if (it != madeFolders.end() && *it == filesFolder) madeFolders.erase(it);
        madeFiles.clear();
        filesFolder = std::move(folder);
    }
    Insert(madeFiles, std::move(key));
}

}  // namespace sk
