// The system services the core reaches through the platform: files and
// folders, fonts, the program's own path. Paths are Windows paths
// ("C:\dir\file"); the native backend maps drive letters to folders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"

namespace sk {

class FileError : public Error {
public:
    using Error::Error;
};

// A file open for reading, shared with other readers.
class InputFile {
public:
    virtual ~InputFile() = default;
    virtual int64_t Size() = 0;
    virtual void Seek(int64_t offset) = 0;         // throws FileError
    virtual size_t Read(void* buf, size_t n) = 0;  // fewer bytes at the end; throws FileError
    // Reads exactly n bytes at offset; false when that is not possible.
    bool ReadAt(int64_t offset, void* buf, size_t n);
};

// A file open for writing, created or replaced.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void Write(const void* buf, size_t n) = 0;  // throws FileError
    virtual void SetSize(int64_t size) = 0;             // cut or extend; throws FileError
    // Puts out what was written, cuts the file where it ends and starts
    // over at the first byte, the file kept open: a reader that opens it by
    // name now sees what was written. Throws FileError.
    virtual void Rewind() = 0;
    virtual void Close() = 0;  // throws FileError
    // Hands what was written to the system, so that it is in the file even
    // when the process is ended right after. Throws FileError.
    virtual void Flush() = 0;
};

struct DirEntry {
    std::string name;
    bool isFolder = false;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The user's temporary folder, with its trailing backslash.
    virtual std::string TempPath() = 0;
    // The full path of the running program's own file.
    virtual std::string ProgramPath() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool FolderExists(const std::string& path) = 0;
    // Creates one folder; false when it exists already or cannot be made.
    virtual bool CreateFolder(const std::string& path) = 0;
    virtual bool RemoveFolder(const std::string& path) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
    // Clears a file's read-only attribute; for the setup's own temporary files.
    virtual bool MakeWritable(const std::string& path) = 0;
    // The entries matching a wildcard pattern such as "C:\dir\*.ttf", every
    // attribute included, "." and ".." left out.
    virtual std::vector<DirEntry> List(const std::string& pattern) = 0;
    virtual std::unique_ptr<InputFile> OpenRead(const std::string& path) = 0;  // throws FileError
    virtual std::unique_ptr<OutputFile> Create(const std::string& path) = 0;   // throws FileError
    // The same file as Create gives, open to readers meanwhile, and cut to
    // what was written at each Rewind and at Close: for a file that is
    // written again and again, kept open. Throws FileError.
    virtual std::unique_ptr<OutputFile> Rewrite(const std::string& path) { return Create(path); }
    // A file that must not be there yet: fails when anything has the name,
    // a link too, so that no link planted there is followed. Open to
    // readers meanwhile. Throws FileError.
    virtual std::unique_ptr<OutputFile> CreateNew(const std::string& path) = 0;
    // Copies a file over another of that name, as CopyFileA does without
    // bFailIfExists; false on failure (a read-only target is not replaced).
    virtual bool CopyFileReplacing(const std::string& from, const std::string& to) = 0;
    // Puts the file from in the place of to, in the same folder, replacing a
    // file of that name (a read-only one too) in one step where the system
    // has one, so that to is either the whole new file or as it was. False
    // when it cannot (to in use or a folder), with both files left as they were.
    virtual bool MoveReplacing(const std::string& from, const std::string& to) = 0;
    // The bytes free to this user (quotas counted) on the drive whose root
    // folder is given, such as "D:\\" for D; 0 when the system cannot tell.
    virtual int64_t FreeSpace(const std::string& root) = 0;
    // The system's words for why the last call that failed failed ("Access
    // is denied. (error 5)"); empty when it cannot tell.
    virtual std::string LastErrorText() { return std::string(); }
};

class FontServices {
public:
    virtual ~FontServices() = default;
    // Adds a font file to the fonts of the running system; false on failure.
    virtual bool AddFont(const std::string& path) = 0;
    virtual bool RemoveFont(const std::string& path) = 0;
    // Tells every top-level window that the fonts changed.
    virtual void BroadcastFontChange() = 0;
};

// The whole file read; false when it cannot be read.
bool ReadWholeFile(FileSystem& fs, const std::string& path, std::string* bytes);

class SystemQueries;

// A text file of the package or of an earlier installation, as UTF-8: one
// that begins with the UTF-8 mark is UTF-8 (the mark dropped); one without
// is in the ANSI code page, as the ANSI functions used to read it. False when
// it cannot be read.
bool ReadTextFile(FileSystem& fs, SystemQueries& system, const std::string& path,
                  std::string* utf8);
// The same for bytes already read.
std::string TextFromFileBytes(SystemQueries& system, const std::string& bytes);

// Windows-style wildcard match of a file name, letter case ignored:
// "*" any run, "?" one character; "*.*" matches every name.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

// What taking an installation away needs of the files beyond FileSystem.
// Only the uninstaller uses it, so the setup does not carry it.
class FileRemoval {
public:
    virtual ~FileRemoval() = default;
    // Leaves a file, or a folder that will be empty by then, to be removed
    // when Windows next starts (MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT);
    // false when that cannot be arranged.
    virtual bool RemoveAtRestart(const std::string& path) = 0;
    // The path with every part in its long form, so that an 8.3 name
    // compares equal to the folder it names; the path as given when it
    // cannot be resolved.
    virtual std::string LongPath(const std::string& path) = 0;
    // What the path names, links followed, told by its volume's serial
    // number and its file index from an open handle; empty when it cannot
    // be opened. Every spelling of one folder (another drive letter for the
    // same drive, a share, a link) has the same identity.
    virtual std::string Identity(const std::string& path) = 0;
    // The path of what the path names with every link and drive alias
    // resolved (the final path by handle), as "X:\..." or "\\server\share\...";
    // empty when it cannot be opened.
    virtual std::string FinalPath(const std::string& path) = 0;
};

}  // namespace sk
