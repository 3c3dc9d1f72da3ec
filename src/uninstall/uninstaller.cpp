#include "uninstall/uninstaller.h"

#include "base/ascii.h"
#include "base/ini_file.h"
#include "completion/finish_actions.h"
#include "platform/system.h"
#include "platform/system_info_platform.h"
#include "uninstall/removal.h"

namespace sk {
namespace {

constexpr uint32_t kAdministratorsRid = 544;
// How long a program asked to close, and one that was ended, may take.
constexpr int kCloseWaitMs = 10000;
constexpr int kEndWaitMs = 5000;
// How long the second stage waits for the first to end, so that the
// uninstaller's own file in the installation folder is free.
constexpr int kFirstStageWaitMs = 30000;

std::string FolderOf(const std::string& path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("\\/:") + 1); }

std::string WithoutTrailingBackslash(std::string path) {
    while (path.size() > 1 && path.back() == '\\') path.pop_back();
    return path;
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
        MessageBoxRequest r;
        r.text = Text(index);
        r.caption = Text(0).empty() ? "Uninstall" : Text(0);
        r.icon = icon;
        r.buttons = buttons;
        return p_.questions.Ask(r);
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
    const std::string wanted = sys.UpperCase(NameOf(exe));
    const uint32_t self = p.processes.CurrentProcessId();
    ProcessEntry e;
    for (bool more = sys.FirstProcess(snapshot, &e); more; more = sys.NextProcess(snapshot, &e)) {
        if (e.processId == self || sys.UpperCase(NameOf(e.exeFile)) != wanted) continue;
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

int Uninstall(const UninstallPlatform& p, const std::string& folder, bool silent) {
    const std::string logPath = folder + "\\Uninstall.ini";
    std::string text;
    const bool read = p.files.FileExists(logPath) && ReadWholeFile(p.files, logPath, &text);
    const IniFile log = IniFile::Parse(read ? text : std::string());
    if (!read || log.ReadText("General", "InstallDir").empty()) {
        if (!silent) {
            MessageBoxRequest r;
            r.text = "The uninstall log " + logPath +
                     (read ? " does not name the installation folder."
                           : " is missing or cannot be read.") +
                     "\r\n\r\nNothing has been removed.";
            r.caption = "Uninstall";
            r.icon = MsgIcon::Error;
            p.questions.Ask(r);
        }
        return kNoLog;
    }
    silent = silent || log.ReadFlag("General", "SilentMode", false);
    const Messages m(p, log, silent);
    if (log.ReadFlag("General", "Admin", false) && !IsAdministrator(p.sysinfo)) {
        m.Ask(6, MsgButtons::Ok, MsgIcon::Error);
        return kNotAdministrator;
    }
    if (m.Ask(1, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return kDeclined;
    if (!CloseMainExecutable(p, log, m, silent)) return kDeclined;

    const RemovalReport r = RemoveRecords(p, log);

    if (!silent) {
        m.Ask(2, MsgButtons::Ok, MsgIcon::Information);
        const std::string url = log.ReadText("General", "UninstallURL");
        if (!url.empty() && m.Ask(3, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
            p.launcher.ShellOpen(url, std::string(), std::string(), 1);
        if ((r.atRestart > 0 || log.ReadFlag("General", "UninstallRestart", false)) &&
            m.Ask(5, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes)
            RestartWindows(p.sysinfo);
    }
    if (r.failed > 0 || r.refused > 0) return kIncomplete;
    return r.atRestart > 0 ? kRestartPending : kUninstalled;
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
        if (firstStage != 0) p.processes.WaitForExit(firstStage, kFirstStageWaitMs);
        return Uninstall(p, folder, silent);
    }
    // The first stage: a running program cannot remove its own file or
    // the folder it lies in, so a copy in the temporary folder does that.
    const std::string self = p.files.ProgramPath();
    folder = FolderOf(self);
    const std::string temp = WithoutTrailingBackslash(p.files.TempPath());
    const std::string copy = temp + "\\" + kSecondStageName;
    if (!EqualsNoCase(self, copy) && p.files.CopyFileReplacing(self, copy)) {
        // A read-only copy could not go when it ends.
        p.files.MakeWritable(copy);
        std::string parameters = "\"" + folder + "\"" + (silent ? " /S" : "") +
                                 " /W:" + std::to_string(p.processes.CurrentProcessId());
        if (p.processes.Start(copy, parameters, temp, true)) return kUninstalled;
    }
    // No second stage: the work is done here, and this program's own file
    // waits for the next restart.
    return Uninstall(p, folder, silent);
}

}  // namespace sk
