#include "uninstall/uninstaller.h"

#include "base/ascii.h"
#include "base/ini_file.h"
#include "base/sha256.h"
#include "base/win_path.h"
#include "completion/finish_actions.h"
#include "platform/system.h"
#include "platform/system_info_platform.h"
#include "platform/system_queries.h"
#include "setup/exits.h"
#include "setup/run_log.h"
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

const char* AnswerName(MsgAnswer a) {
    static const char* const kNames[] = {"OK",    "Cancel", "Yes",        "No",        "Retry",
                                         "Abort", "Ignore", "Yes to All", "No to All", "closed"};
    return kNames[static_cast<int>(a)];
}

// One run: what the switches ask for and its log (/LOG).
struct Session {
    const UninstallPlatform& p;
    bool silent;  // /S, or the log's SilentMode
    bool quiet;   // /Q
    bool slashS;  // /S itself, for the log
    RunLog log;

    // Every box goes through here: shown, or answered without being shown
    // (silent: the answer that goes on; /Q: the one that changes nothing),
    // and logged with its answer either way.
    MsgAnswer Ask(const MessageBoxRequest& r) {
        const std::string shown = "Box \"" + r.caption + "\": " + r.text;
        if (silent || quiet) {
            const MsgAnswer a =
                silent ? (r.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok)
                       : QuietAnswer(r.buttons);
            log.Line(shown + " -> " + AnswerName(a) + " (not shown: " +
                     (quiet    ? "/Q"
                      : slashS ? "/S"
                               : "SilentMode") +
                     ")");
            return a;
        }
        log.Line(shown);
        const MsgAnswer a = p.questions.Ask(r);
        log.Line(std::string("Answer: ") + AnswerName(a));
        return a;
    }
};

int ExitCode(const RemovalReport& r, bool onlyInside) {
    if (onlyInside) return kLogChanged;
    if (r.failed > 0 || r.refused > 0) return kIncomplete;
    return r.atRestart > 0 ? kRestartPending : kUninstalled;
}

// The log's texts, with their "%n" as line breaks.
class Messages {
public:
    Messages(Session& s, const IniFile& log) : s_(s), log_(log) {}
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
    MsgAnswer Ask(int index, MsgButtons buttons, MsgIcon icon) const {
        return s_.Ask(
            MessageBoxOf(icon, Text(index), Text(0).empty() ? "Uninstall" : Text(0), buttons));
    }

private:
    Session& s_;
    const IniFile& log_;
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
bool CloseMainExecutable(Session& s, const IniFile& log, const Messages& m) {
    const UninstallPlatform& p = s.p;
    const std::string exe = log.ReadText("General", "MainExecutable");
    if (exe.empty()) return true;
    const bool force = log.ReadFlag("General", "UninstallForce", false);
    for (;;) {
        std::vector<uint32_t> running = RunningCopies(p, exe);
        if (running.empty()) return true;
        s.log.Line("Program running: " + exe + " (" + std::to_string(running.size()) +
                   (running.size() == 1 ? " process)" : " processes)"));
        if (m.Ask(4, MsgButtons::OkCancel, MsgIcon::Warning) != MsgAnswer::Ok) return false;
        for (uint32_t id : running) p.processes.CloseWindows(id);
        s.log.Line("Program asked to close: ", exe);
        for (uint32_t id : running) p.processes.WaitForExit(id, kCloseWaitMs);
        if (force) {
            for (uint32_t id : RunningCopies(p, exe))
                if (p.processes.Terminate(id)) {
                    s.log.Line("Program ended (UninstallForce): process " + std::to_string(id));
                    p.processes.WaitForExit(id, kEndWaitMs);
                }
        }
        if (RunningCopies(p, exe).empty()) {
            s.log.Line("Program closed: ", exe);
            return true;
        }
        s.log.Line("Program still running: ", exe);
        if (s.silent || s.quiet) return false;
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

// Without a box (/S, /Q) what it would say goes to the /LOG log, or
// without one to a file in the temporary folder, for whoever ran the removal.
void Tell(Session& s, const std::string& text, MsgIcon icon) {
    const UninstallPlatform& p = s.p;
    s.Ask(MessageBoxOf(icon, text, "Uninstall"));
    if (!(s.silent || s.quiet) || s.log.IsOpen()) return;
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

// The log's path for /LOG: the temporary folder and the program's file
// name with ".log" for its extension.
bool AtOrUnder(const std::string& path, const std::string& folder) {
    return !folder.empty() && (EqualsNoCase(path, folder) || IsUnder(path, folder));
}

// Whether a log at path would lie in a folder that this removal takes
// away: the installation folder, or a folder the log records.
bool InRemovedFolder(const UninstallPlatform& p, const std::string& path, const std::string& folder,
                     const IniFile* log) {
    const std::string parent = WithoutTrailingBackslash(FolderOf(path));
    const std::string parentLong = p.fileRemoval.LongPath(parent);
    std::vector<std::string> removed = {folder, p.fileRemoval.LongPath(folder)};
    if (log)
        for (const std::string& k : log->Keys("Folders"))
            removed.push_back(log->ReadText("Folders", k));
    for (const std::string& f : removed)
        if (AtOrUnder(parent, f) || AtOrUnder(parentLong, f)) return true;
    return false;
}

// The log that /LOG asks for, never in a folder that goes: there it is
// written to the temporary folder under its file name instead.
void OpenRunLog(Session& s, const UninstallSwitches& sw, const std::string& folder,
                const IniFile* log) {
    if (!sw.log) return;
    FileSystem& fs = s.p.files;
    std::string path = sw.logPath.empty() ? DefaultLogPath(fs, "Uninstall") : sw.logPath;
    std::string asked;
    if (InRemovedFolder(s.p, path, folder, log)) {
        asked = path;
        path = fs.TempPath() + NameOf(path);
    }
    if (!s.log.Open(fs, s.p.system, path, "Uninstall")) return;
    s.log.Line("Program: ", fs.ProgramPath());
    s.log.Line("Command line: ", sw.commandLine);
    if (!asked.empty())
        s.log.Line("Log asked for at " + asked +
                   ", in a folder that the removal takes away: written here instead");
}

void EndLog(Session& s, int code) {
    s.log.Line("Exit code " + std::to_string(code) + ": " + UninstallExitMeaning(code));
    s.log.Close();
}

// Ends a start that finds another removal of the installation running.
int Busy(const UninstallPlatform& p, const UninstallSwitches& sw, const std::string& folder) {
    Session s{p, sw.silent, sw.quiet, sw.silent, RunLog()};
    OpenRunLog(s, sw, folder, nullptr);
    Tell(s, kBusyText, MsgIcon::Error);
    EndLog(s, kBusy);
    return kBusy;
}

}  // namespace

const char* UninstallExitMeaning(int code) {
    switch (code) {
        case kUninstalled:
            return "removed";
        case kNoLog:
            return "no usable uninstall log, nothing removed";
        case kDeclined:
            return "declined, nothing removed";
        case kNotAdministrator:
            return "administrator rights needed, nothing removed";
        case kIncomplete:
            return "a record could not be removed, or was refused";
        case kRestartPending:
            return "removed, what is left goes at the next restart";
        case kLogChanged:
            return "the log was changed: only the installation folder's content removed";
        case kBusy:
            return "another removal of this installation runs, nothing removed";
        case kFault:
            return "ended by a fault";
        default:
            return "";
    }
}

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

int Work(Session& s, const std::string& folder, const UninstallSwitches& switches,
         uint32_t firstStage, int* reported) {
    const UninstallPlatform& p = s.p;
    const std::string logPath = folder + "\\Uninstall.ini";
    // The digest is of the bytes on disk; the records are read as text.
    std::string text;
    const bool read = p.files.FileExists(logPath) && ReadWholeFile(p.files, logPath, &text);
    const IniFile log = IniFile::Parse(read ? TextFromFileBytes(p.system, text) : std::string());
    OpenRunLog(s, switches, folder, &log);
    if (firstStage != 0) {
        const std::string first = p.processes.ProcessPath(firstStage);
        s.log.Line("Started by: " + (first.empty() ? std::string("process") : first) +
                   " (process " + std::to_string(firstStage) + ")");
    }
    if (!read || log.ReadText("General", "InstallDir").empty()) {
        Tell(s,
             "The uninstall log " + logPath +
                 (read ? " does not name the installation folder."
                       : " is missing or cannot be read.") +
                 "\r\n\r\nNothing has been removed.",
             MsgIcon::Error);
        return kNoLog;
    }
    const LogTrust trust = CheckDigest(p, folder, text);
    s.log.Line("Uninstall log read: " + logPath + " (" + std::to_string(text.size()) + " bytes, " +
               (trust == LogTrust::Matches   ? "matches the digest in its Add/Remove entry)"
                : trust == LogTrust::Changed ? "changed since the installation: it does not "
                                               "match the digest in its Add/Remove entry)"
                                             : "no digest to check it against)"));
    s.log.Line("Installation folder: ", folder);
    // A changed log's options are not taken either: it cannot silence the
    // warning, nor have a page of its choosing opened.
    const bool changed = trust == LogTrust::Changed;
    s.silent = s.silent || (!changed && log.ReadFlag("General", "SilentMode", false));
    const Messages m(s, log);
    if (log.ReadFlag("General", "Admin", false) && !IsAdministrator(p.sysinfo)) {
        m.Ask(6, MsgButtons::Ok, MsgIcon::Error);
        return kNotAdministrator;
    }
    if (changed)
        Tell(s,
             "The uninstall log " + logPath +
                 " has been changed since the installation.\r\n\r\nOnly what lies in the "
                 "installation folder is removed; the rest, the log and the entry in Add/Remove "
                 "Programs stay.",
             MsgIcon::Warning);
    if (m.Ask(1, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return kDeclined;
    const std::string exe = log.ReadText("General", "MainExecutable");
    if ((!changed || IsUnder(exe, folder)) && !CloseMainExecutable(s, log, m)) return kDeclined;

    RemovalPlan plan;
    plan.folder = folder;
    plan.onlyInside = changed;
    plan.last.push_back(folder + "\\Uninstall.exe");
    plan.last.push_back(p.files.ProgramPath());
    if (firstStage != 0) {
        const std::string first = p.processes.ProcessPath(firstStage);
        if (!first.empty()) plan.last.push_back(first);
    }
    // Without a log no record's line is even put together.
    plan.log = s.log.IsOpen() ? &s.log : nullptr;
    RecordRemoval removal(p, log, plan);
    removal.RemoveAllButLast();
    if (firstStage != 0) {
        // The caller waits for the first stage: it ends with the result,
        // and then its own file can go.
        *reported = ExitCode(removal.Report(), plan.onlyInside);
        p.processes.ReportResult(firstStage, *reported);
        s.log.Line("Result handed to the first stage: exit code " + std::to_string(*reported));
        p.processes.WaitForExit(firstStage, kFirstStageWaitMs);
        p.processes.TakeLock(RemovalLockName(p, folder), kFirstStageWaitMs);
    }
    removal.RemoveLast();
    const RemovalReport& r = removal.Report();
    if (r.atRestart > 0) s.log.Line("Windows must restart to complete the removal");

    if (!s.silent) {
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
    UninstallSwitches switches;
    switches.silent = silent;
    return Uninstall(p, folder, switches, firstStage);
}

int Uninstall(const UninstallPlatform& p, const std::string& folder,
              const UninstallSwitches& switches, uint32_t firstStage) {
    Session s{p, switches.silent, switches.quiet, switches.silent, RunLog()};
    int reported = -1;
    int code = Work(s, folder, switches, firstStage, &reported);
    // Ended before the removal (declined, no log): the first stage ends with that.
    if (firstStage != 0 && reported < 0) p.processes.ReportResult(firstStage, code);
    // The code that whoever waits sees: the first stage's, where there is one.
    EndLog(s, reported >= 0 ? reported : code);
    return code;
}

int RunUninstaller(const UninstallPlatform& p, const std::vector<std::string>& arguments) {
    UninstallSwitches sw;
    std::string folder;
    uint32_t firstStage = 0;
    for (const std::string& a : arguments) {
        if (!sw.commandLine.empty()) sw.commandLine += ' ';
        sw.commandLine += a.find(' ') == std::string::npos && !a.empty() ? a : "\"" + a + "\"";
        if (EqualsNoCase(a, "/S")) {
            sw.silent = true;
        } else if (EqualsNoCase(a, "/Q")) {
            sw.quiet = true;
        } else if (EqualsNoCase(a, "/LOG")) {
            if (!sw.log) sw.log = true;
        } else if (a.size() > 5 && EqualsNoCase(a.substr(0, 5), "/LOG=")) {
            if (!sw.log) sw.logPath = a.substr(5);
            sw.log = true;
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
        if (firstStage == 0 && !p.processes.TakeLock(RemovalLockName(p, folder), 0))
            return Busy(p, sw, folder);
        return Uninstall(p, folder, sw, firstStage);
    }
    // The first stage: a running program cannot remove its own file or
    // the folder it lies in, so a copy in the temporary folder does that.
    const std::string self = p.files.ProgramPath();
    folder = FolderOf(self);
    // One removal of an installation at a time: a second start ends at
    // once, before it can touch the copy the first one runs.
    if (!p.processes.TakeLock(RemovalLockName(p, folder), 0)) return Busy(p, sw, folder);
    const std::string temp = WithoutTrailingBackslash(p.files.TempPath());
    const std::string copy = temp + "\\" + kSecondStageName;
    if (!EqualsNoCase(self, copy) && p.files.CopyFileReplacing(self, copy)) {
        // A read-only copy could not go when it ends.
        p.files.MakeWritable(copy);
        // The copy writes the log, where this program would: the path is
        // settled here, since the default is named after this program.
        std::string parameters =
            "\"" + folder + "\"" + (sw.silent ? " /S" : "") + (sw.quiet ? " /Q" : "") +
            (sw.log ? " \"/LOG=" +
                          (sw.logPath.empty() ? DefaultLogPath(p.files, "Uninstall") : sw.logPath) +
                          "\""
                    : "") +
            " /W:" + std::to_string(p.processes.CurrentProcessId());
        // Ends with the second stage's result, so that whoever waits for
        // this program sees how the removal ended.
        int result = 0;
        if (p.processes.StartAndWaitForResult(copy, parameters, temp, &result))
            return result < 0 ? kIncomplete : result;
    }
    // No second stage: the work is done here, and this program's own file
    // waits for the next restart.
    return Uninstall(p, folder, sw, 0);
}

}  // namespace sk
