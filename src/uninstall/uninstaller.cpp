#include "uninstall/uninstaller.h"

#include "base/ascii.h"
#include "base/ini_file.h"
#include "base/sha256.h"
#include "base/win_path.h"
#include "completion/finish_actions.h"
#include "platform/system.h"
#include "platform/system_info_platform.h"
#include "platform/system_queries.h"
#include "uninstall/removal.h"

#include <memory>
#include <optional>

namespace sk {
namespace {

constexpr uint32_t kAdministratorsRid = 544;
// How long a program asked to close, and one that was ended, may take.
constexpr int kCloseWaitMs = 10000;
constexpr int kEndWaitMs = 5000;
// How long the second stage waits for the first to end, so that the
// uninstaller's own file in the installation folder is free.
constexpr int kFirstStageWaitMs = 30000;

std::string WithoutTrailingBackslash(std::string path) {
    while (path.size() > 1 && path.back() == '\\') path.pop_back();
    return path;
}

bool IsUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() + 1 && path[folder.size()] == '\\' &&
           EqualsNoCase(path.substr(0, folder.size()), folder);
}

constexpr const char kBusyText[] =
    "This installation is being removed already.\r\n\r\nNothing has been removed here.";

int ExitCode(const RemovalReport& r, bool onlyInside) {
    if (onlyInside) return kLogChanged;
    if (r.failed > 0 || r.refused > 0) return kIncomplete;
    return r.atRestart > 0 ? kRestartPending : kUninstalled;
}

// The log's texts, with their "%n" as line breaks.
class Messages {
public:
    Messages(const UninstallPlatform& p, const IniFile& log, bool silent)
        : p_(p), log_(log), silent_(silent) {}
    std::string Text(int index) const {
        std::string t = log_.ReadText("Messages", std::to_string(index)), out;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '%' && i + 1 < t.size() && (t[i + 1] == 'n' || t[i + 1] == 'N')) {
                out += "\r\n";
                ++i;
            } else {
                out += t[i];
            }
        }
        return out;
    }
    // Silent: no box, and the answer that goes on.
    MsgAnswer Ask(int index, MsgButtons buttons, MsgIcon icon) const {
        if (silent_) return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
        const std::string text = Text(index);
        return p_.questions.Ask(
            MessageBoxOf(icon, text, Text(0).empty() ? "Uninstall" : Text(0), buttons));
    }

private:
    const UninstallPlatform& p_;
    const IniFile& log_;
    bool silent_;
};

// Without a way to ask (Windows 9x, NT 4.0), the removal itself shows what
// the rights allow.
bool IsAdministrator(SystemInfoPlatform& sys) {
    SysHandle sid = kNoHandle;
    if (!sys.AllocateGroupSid(kAdministratorsRid, &sid)) return true;
    bool member = true;
    if (!sys.CheckTokenMembership(sid, &member)) member = true;
    sys.FreeSid(sid);
    return member;
}

bool SameFile(const UninstallPlatform& p, const std::string& a, const std::string& b) {
    return EqualsNoCase(p.fileRemoval.LongPath(a), p.fileRemoval.LongPath(b));
}

// The processes of the main executable: its file name in the process list
// (the NT family lists names only), and its full path where it can be read.
std::vector<uint32_t> RunningCopies(const UninstallPlatform& p, const std::string& exe) {
    std::vector<uint32_t> found;
    SystemInfoPlatform& sys = p.sysinfo;
    SysHandle snapshot = sys.CreateProcessSnapshot();
    if (snapshot == kInvalidHandle) return found;
    const std::string wanted = sys.UpperCase(NameOf(exe, "\\/:"));
    const uint32_t self = p.processes.CurrentProcessId();
    ProcessEntry e;
    for (bool more = sys.FirstProcess(snapshot, &e); more; more = sys.NextProcess(snapshot, &e)) {
        if (e.processId == self || sys.UpperCase(NameOf(e.exeFile, "\\/:")) != wanted) continue;
        const std::string path = p.processes.ProcessPath(e.processId);
        if (path.empty() || SameFile(p, path, exe)) found.push_back(e.processId);
    }
    sys.CloseHandle(snapshot);
    return found;
}

// Asks the running program to close (each top-level window gets WM_CLOSE)
// and waits; UninstallForce ends what is still running then. False when
// the user cancels or the program stays.
bool CloseMainExecutable(const UninstallPlatform& p, const IniFile& log, const Messages& m,
                         bool silent) {
    const std::string exe = log.ReadText("General", "MainExecutable");
    if (exe.empty()) return true;
    const bool force = log.ReadFlag("General", "UninstallForce", false);
    for (;;) {
        std::vector<uint32_t> running = RunningCopies(p, exe);
        if (running.empty()) return true;
        if (m.Ask(4, MsgButtons::OkCancel, MsgIcon::Warning) != MsgAnswer::Ok) return false;
        for (uint32_t id : running) p.processes.CloseWindows(id);
        for (uint32_t id : running) p.processes.WaitForExit(id, kCloseWaitMs);
        if (force) {
            for (uint32_t id : RunningCopies(p, exe))
                if (p.processes.Terminate(id)) p.processes.WaitForExit(id, kEndWaitMs);
        }
        if (RunningCopies(p, exe).empty()) return true;
        if (silent) return false;
    }
}

}  // namespace

namespace {

constexpr const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The value that the setup writes beside the Add/Remove entry's others.
constexpr const char kLogDigestValue[] = "UninstallLogSha256";

enum class LogTrust { NoDigest, Matches, Changed };

bool SameFolder(const UninstallPlatform& p, const std::string& a, const std::string& b) {
    if (EqualsNoCase(WithoutTrailingBackslash(a), WithoutTrailingBackslash(b)) ||
        SameFile(p, WithoutTrailingBackslash(a), WithoutTrailingBackslash(b)))
        return true;
    const std::string id = p.fileRemoval.Identity(a);
    return !id.empty() && id == p.fileRemoval.Identity(b);
}

// The digests that Add/Remove entries of either view keep for a log in this
// folder. The log's own AppName is not trusted to find them: every entry
// whose InstallLocation is this folder counts.
LogTrust CheckDigest(const UninstallPlatform& p, const std::string& folder,
                     const std::string& text) {
    bool any = false;
    std::string digest;
    for (bool view64 : {false, true}) {
        std::unique_ptr<RegistryReadKey> list =
            p.registry.OpenReadKey(RegRoot::LocalMachine, kUninstallKey, view64);
        if (!list) continue;
        for (const std::string& name : list->SubkeyNames()) {
            const std::string key = std::string(kUninstallKey) + "\\" + name;
            std::unique_ptr<RegistryReadKey> k =
                p.registry.OpenReadKey(RegRoot::LocalMachine, key, view64);
            if (!k) continue;
            std::optional<std::string> want = k->ReadText(kLogDigestValue);
            std::optional<std::string> where = k->ReadText("InstallLocation");
            if (!want || want->empty() || !where || !SameFolder(p, *where, folder)) continue;
            any = true;
            if (digest.empty()) digest = Sha256Hex(text);
            if (EqualsNoCase(*want, digest)) return LogTrust::Matches;
        }
    }
    return any ? LogTrust::Changed : LogTrust::NoDigest;
}

// With /S there is no box: what it would say goes to a file in the
// temporary folder, for whoever ran the removal.
void Tell(const UninstallPlatform& p, bool silent, const std::string& text, MsgIcon icon) {
    if (!silent) {
        p.questions.Ask(MessageBoxOf(icon, text, "Uninstall"));
        return;
    }
    try {
        std::string line = text;
        for (size_t at; (at = line.find("\r\n\r\n")) != std::string::npos;)
            line.replace(at, 4, " ");
        line += "\r\n";
        auto out = p.files.Create(p.files.TempPath() + kSilentReport);
        out->Write(line.data(), line.size());
        out->Close();
    } catch (const FileError&) {
    }
}

}  // namespace

std::string RemovalLockName(const UninstallPlatform& p, const std::string& folder) {
    std::string id = p.fileRemoval.Identity(folder);
    if (id.empty()) id = UpperAscii(p.fileRemoval.LongPath(WithoutTrailingBackslash(folder)));
    for (char& c : id)
        if (c == '\\') c = '/';
    return "SetupkitUninstall-" + id;
}

int Uninstall(const UninstallPlatform& p, const std::string& folder, bool silent) {
    return Uninstall(p, folder, silent, 0);
}

namespace {

int Work(const UninstallPlatform& p, const std::string& folder, bool silent, uint32_t firstStage,
         bool* reported) {
    const std::string logPath = folder + "\\Uninstall.ini";
    std::string text;
    const bool read = p.files.FileExists(logPath) && ReadWholeFile(p.files, logPath, &text);
    const IniFile log = IniFile::Parse(read ? text : std::string());
    if (!read || log.ReadText("General", "InstallDir").empty()) {
        Tell(p, silent,
             "The uninstall log " + logPath +
                 (read ? " does not name the installation folder."
                       : " is missing or cannot be read.") +
                 "\r\n\r\nNothing has been removed.",
             MsgIcon::Error);
        return kNoLog;
    }
    const LogTrust trust = CheckDigest(p, folder, text);
    // A changed log's options are not taken either: it cannot silence the
    // warning, nor have a page of its choosing opened.
    const bool changed = trust == LogTrust::Changed;
    silent = silent || (!changed && log.ReadFlag("General", "SilentMode", false));
    const Messages m(p, log, silent);
    if (log.ReadFlag("General", "Admin", false) && !IsAdministrator(p.sysinfo)) {
        m.Ask(6, MsgButtons::Ok, MsgIcon::Error);
        return kNotAdministrator;
    }
    if (changed)
        Tell(p, silent,
             "The uninstall log " + logPath +
                 " has been changed since the installation.\r\n\r\nOnly what lies in the "
                 "installation folder is removed; the rest, the log and the entry in Add/Remove "
                 "Programs stay.",
             MsgIcon::Warning);
    if (m.Ask(1, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return kDeclined;
    const std::string exe = log.ReadText("General", "MainExecutable");
    if ((!changed || IsUnder(exe, folder)) && !CloseMainExecutable(p, log, m, silent))
        return kDeclined;

    RemovalPlan plan;
    plan.folder = folder;
    plan.onlyInside = changed;
    plan.last.push_back(folder + "\\Uninstall.exe");
    plan.last.push_back(p.files.ProgramPath());
    if (firstStage != 0) {
        const std::string first = p.processes.ProcessPath(firstStage);
        if (!first.empty()) plan.last.push_back(first);
    }
    RecordRemoval removal(p, log, plan);
    removal.RemoveAllButLast();
    if (firstStage != 0) {
        // The caller waits for the first stage: it ends with the result,
        // and then its own file can go.
        p.processes.ReportResult(firstStage, ExitCode(removal.Report(), plan.onlyInside));
        *reported = true;
        p.processes.WaitForExit(firstStage, kFirstStageWaitMs);
        p.processes.TakeLock(RemovalLockName(p, folder), kFirstStageWaitMs);
    }
    removal.RemoveLast();
    const RemovalReport& r = removal.Report();

    if (!silent) {
        // Not "successfully removed" when the log's word was not taken.
        if (!plan.onlyInside) m.Ask(2, MsgButtons::Ok, MsgIcon::Information);
        const std::string url = changed ? std::string() : log.ReadText("General", "UninstallURL");
        if (!url.empty() && m.Ask(3, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
            p.launcher.ShellOpen(url, std::string(), std::string(), 1);
        if ((r.atRestart > 0 || log.ReadFlag("General", "UninstallRestart", false)) &&
            m.Ask(5, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
            RestartWindows(p.sysinfo);
    }
    return ExitCode(r, plan.onlyInside);
}

}  // namespace

int Uninstall(const UninstallPlatform& p, const std::string& folder, bool silent,
              uint32_t firstStage) {
    bool reported = false;
    const int code = Work(p, folder, silent, firstStage, &reported);
    // Ended before the removal (declined, no log): the first stage ends with that.
    if (firstStage != 0 && !reported) p.processes.ReportResult(firstStage, code);
    return code;
}

int RunUninstaller(const UninstallPlatform& p, const std::vector<std::string>& arguments) {
    bool silent = false;
    std::string folder;
    uint32_t firstStage = 0;
    for (const std::string& a : arguments) {
        if (EqualsNoCase(a, "/S")) {
            silent = true;
        } else if (a.size() > 3 && EqualsNoCase(a.substr(0, 3), "/W:")) {
            int32_t id = 0;
            if (IniFile::ParseInteger(a.substr(3), &id)) firstStage = static_cast<uint32_t>(id);
        } else if (!a.empty() && a[0] != '/' && folder.empty()) {
            folder = WithoutTrailingBackslash(a);
        }
    }
    if (!folder.empty()) {
        // Started by a first stage, which holds the lock for it; else it
        // takes the lock itself.
        if (firstStage == 0 && !p.processes.TakeLock(RemovalLockName(p, folder), 0)) {
            Tell(p, silent, kBusyText, MsgIcon::Error);
            return kBusy;
        }
        return Uninstall(p, folder, silent, firstStage);
    }
    // The first stage: a running program cannot remove its own file or
    // the folder it lies in, so a copy in the temporary folder does that.
    const std::string self = p.files.ProgramPath();
    folder = FolderOf(self);
    // One removal of an installation at a time: a second start ends at
    // once, before it can touch the copy the first one runs.
    if (!p.processes.TakeLock(RemovalLockName(p, folder), 0)) {
        Tell(p, silent, kBusyText, MsgIcon::Error);
        return kBusy;
    }
    const std::string temp = WithoutTrailingBackslash(p.files.TempPath());
    const std::string copy = temp + "\\" + kSecondStageName;
    if (!EqualsNoCase(self, copy) && p.files.CopyFileReplacing(self, copy)) {
        // A read-only copy could not go when it ends.
        p.files.MakeWritable(copy);
        std::string parameters = "\"" + folder + "\"" + (silent ? " /S" : "") +
                                 " /W:" + std::to_string(p.processes.CurrentProcessId());
        // Ends with the second stage's result, so that whoever waits for
        // this program sees how the removal ended.
        int result = 0;
        if (p.processes.StartAndWaitForResult(copy, parameters, temp, &result))
            return result < 0 ? kIncomplete : result;
    }
    // No second stage: the work is done here, and this program's own file
    // waits for the next restart.
    return Uninstall(p, folder, silent);
}

}  // namespace sk
