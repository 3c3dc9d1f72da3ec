// The log of a run that nobody watches (/LOG): one time-stamped line per
// step, handed to the system as each line is written, so that a run ended
// from outside leaves every line it wrote. The text is in the ANSI code page
// of the computer, and its first line names that code page, as long as
// every line fits there; at the first line that does not, the whole log
// becomes UTF-8 after the UTF-8 mark, and its first line says UTF-8 (and
// still names the code page). The
// setup and the uninstaller both write it.
#pragma once

#include <memory>
#include <string>

namespace sk {

class FileSystem;
class OutputFile;
class SystemQueries;

class RunLog {
public:
    // Copies write to the same file (the state of a run may be copied).

    // Creates the log at path, in place of a file of that name (removed
    // first, never written through), or at path with "-1" to "-9" before its
    // extension when the name stays taken; then writes its first line (what
    // wrote it and the code page). False when it cannot be created; the run
    // then goes on without a log.
    bool Open(FileSystem& fs, SystemQueries& clock, const std::string& path,
              const std::string& program);
    bool IsOpen() const { return out_ != nullptr; }
    const std::string& Path() const { return path_; }
    // One line: "YYYY-MM-DD hh:mm:ss.mmm " and the text, its line breaks
    // made " | ". Nothing when no log is open; a log that cannot be written
    // any more is given up, and the run goes on.
    void Line(const std::string& text);
    // The same for prefix + subject, and prefix + subject + ": " + detail,
    // put together here rather than at every caller.
    void Line(const char* prefix, const std::string& subject);
    void Line(const char* prefix, const std::string& subject, const std::string& detail);
    void Close();

private:
    struct Out;
    void SwitchToUtf8();  // throws FileError

    std::shared_ptr<Out> out_;  // shared by the copies
    FileSystem* fs_ = nullptr;
    SystemQueries* clock_ = nullptr;
    std::string path_;
};

// Text on one line: each run of line breaks becomes " | ".
std::string OneLine(const std::string& text);

// Where /LOG without a path writes: the temporary folder, the program's own
// name (fallback when it has none) with ".log".
std::string DefaultLogPath(FileSystem& fs, const char* fallback);

}  // namespace sk
