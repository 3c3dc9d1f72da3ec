/*
 * Carries out file operations on Windows paths with POSIX calls on a Linux folder tree. Paths go
 * through HostPath, which resolves them part by part and ignores letter case by way of FindNoCase.
 * The opening calls return NativeInput and NativeOutput objects, whose OpenMark lists the file's
 * device and inode in a set shared with the file system; RemoveFile and MoveReplacing look there
 * and refuse a file that is still open. Failures to open, read or write are thrown as FileError,
 * while the yes-or-no methods return false.
 */
#include "platform/native/native_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sk {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The entry of dir whose name equals name without regard to letter case,
// the exact name first.
std::string FindNoCase(const std::string& dir, const std::string& name) {
    struct stat st;
    if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
    // When no entry matches, or dir cannot be opened, the name comes back as given, so the path of
    // a file yet to be created keeps its spelling.
    std::string want = Lower(name), found = name;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (Lower(e->d_name) == want) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
    }
    return found;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Holds a file's entry in the open list for as long as the file is open.
class OpenMark {
public:
    // A file opened twice has two entries, one for each object. When fstat fails nothing is listed
    // and open_ is dropped, which leaves Release with nothing to do.
    OpenMark(int fd, std::shared_ptr<NativeFileSystem::OpenFiles> open) : open_(std::move(open)) {
        struct stat st;
        if (::fstat(fd, &st) == 0)
            at_ = open_->insert({st.st_dev, st.st_ino});
        else
            open_.reset();
    }
    ~OpenMark() { Release(); }
    void Release() {
        // Erasing by iterator takes out this object's entry alone; erasing by value would also
        // drop those of other objects that have the same file open.
        if (open_) open_->erase(at_);
        open_.reset();
    }
    OpenMark(const OpenMark&) = delete;
    OpenMark& operator=(const OpenMark&) = delete;

private:
    std::shared_ptr<NativeFileSystem::OpenFiles> open_;
    NativeFileSystem::OpenFiles::iterator at_;
};

class NativeInput : public InputFile {
public:
    NativeInput(int fd, std::string path, std::shared_ptr<NativeFileSystem::OpenFiles> open)
        : fd_(fd), path_(std::move(path)), mark_(fd, std::move(open)) {}
    ~NativeInput() override { ::close(fd_); }
    int64_t Size() override {
        struct stat st;
        return ::fstat(fd_, &st) == 0 ? st.st_size : 0;
    }
    void Seek(int64_t off) override {
        if (::lseek(fd_, off, SEEK_SET) < 0) throw FileError(Errno("cannot seek in " + path_));
    }
    size_t Read(void* buf, size_t n) override {
        ssize_t r = ::read(fd_, buf, n);
        if (r < 0) throw FileError(Errno("cannot read " + path_));
        return static_cast<size_t>(r);
    }

private:
    int fd_;
    std::string path_;
    OpenMark mark_;
};

class NativeOutput : public OutputFile {
public:
    NativeOutput(int fd, std::string path, std::shared_ptr<NativeFileSystem::OpenFiles> open)
        : fd_(fd), path_(std::move(path)), mark_(fd, std::move(open)) {}
    // An error from close is lost here, so a writer that must know whether its data went out calls
    // Close first.
    ~NativeOutput() override {
        if (fd_ >= 0) ::close(fd_);
    }
    void Write(const void* buf, size_t n) override {
        const char* p = static_cast<const char*>(buf);
        while (n > 0) {
            ssize_t w = ::write(fd_, p, n);
            if (w <= 0) throw FileError(Errno("cannot write " + path_));
            p += w;
            n -= static_cast<size_t>(w);
        }
    }
    // ftruncate leaves the offset alone, so lseek moves it: after SetSize(100) the next Write
    // starts at byte 100.
    void SetSize(int64_t size) override {
        if (::ftruncate(fd_, size) != 0 || ::lseek(fd_, size, SEEK_SET) < 0)
            throw FileError(Errno("cannot set the size of " + path_));
    }
    void Rewind() override {
        // The current offset counts as the end: with 40 bytes written over 100 older ones, the
        // file is cut to 40 and the next Write starts at byte 0.
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd_, end) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0)
            throw FileError(Errno("cannot write " + path_));
    }
    void Close() override {
        // fd_ is cleared before close, so that the destructor does not close the same number again
        // when this throws; by then it could belong to another file.
        int fd = fd_;
        fd_ = -1;
        mark_.Release();
        if (::close(fd) != 0) throw FileError(Errno("cannot write " + path_));
    }
    // Each write goes straight to the system.
    void Flush() override {}

private:
    int fd_;
    std::string path_;
    OpenMark mark_;
};

}  // namespace

NativeFileSystem::NativeFileSystem(std::string root, std::string tempPath, std::string programPath)
    : root_(std::move(root)),
      tempPath_(std::move(tempPath)),
      programPath_(std::move(programPath)) {}

// With root "/r", "C:\Temp\a.txt" gives "/r/c/Temp/a.txt" and "\\srv\pub" gives "/r/unc/srv/pub",
// a part taking the spelling on disk where an entry matches. Parts are resolved from left to right
// because FindNoCase needs the real folder to search in.
std::string NativeFileSystem::HostPath(const std::string& path) const {
    std::string rest;
    std::string host = root_;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        host += "/unc";
        rest = path.substr(2);
    } else if (path.size() >= 2 && path[1] == ':') {
        host += "/" + Lower(path.substr(0, 1));
        rest = path.substr(2);
    } else {
        rest = path;
    }
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t sep = rest.find_first_of("\\/", pos);
        if (sep == std::string::npos) sep = rest.size();
        std::string part = rest.substr(pos, sep - pos);
        pos = sep + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Never above the drive's folder.
            size_t cut = host.find_last_of('/');
            // With root "/r" the limit is 4: "/r/c/dir" has its last slash at 4 and is cut to
            // "/r/c", whose last slash at 2 is below the limit, so a further ".." changes nothing.
            if (cut >= root_.size() + 2) host.resize(cut);
            continue;
        }
        host += "/" + FindNoCase(host, part);
    }
    return host;
}

bool NativeFileSystem::FileExists(const std::string& path) {
    struct stat st;
    return ::stat(HostPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool NativeFileSystem::FolderExists(const std::string& path) {
    struct stat st;
    return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool NativeFileSystem::CreateFolder(const std::string& path) {
    // A drive is there or not; it cannot be made.
    if (path.size() == 2 && path[1] == ':') return false;
    return ::mkdir(HostPath(path).c_str(), 0755) == 0;
}
bool NativeFileSystem::RemoveFolder(const std::string& path) {
    return ::rmdir(HostPath(path).c_str()) == 0;
}

bool NativeFileSystem::RemoveFile(const std::string& path) {
    std::string h = HostPath(path);
    // A read-only file cannot be deleted on Windows.
    struct stat st;
    // lstat looks at a link itself, as unlink does. Opening follows links, so the open list holds
    // the target's inode and a link to an open file can still be removed.
    if (::lstat(h.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR))
        return false;
    // Nor can one that is open.
    if (open_->count({st.st_dev, st.st_ino})) return false;
    return ::unlink(h.c_str()) == 0;
}

bool NativeFileSystem::MakeWritable(const std::string& path) {
    std::string h = HostPath(path);
    struct stat st;
    return ::stat(h.c_str(), &st) == 0 && ::chmod(h.c_str(), st.st_mode | S_IWUSR) == 0;
}

// "C:\dir\*.ttf" splits into the folder "C:\dir" and the mask "*.ttf". Only a backslash separates
// the two. A folder that cannot be opened gives an empty list, and entries come in readdir's
// order, unsorted.
std::vector<DirEntry> NativeFileSystem::List(const std::string& pattern) {
    std::vector<DirEntry> out;
    size_t cut = pattern.find_last_of('\\');
    std::string dir = cut == std::string::npos ? "" : pattern.substr(0, cut);
    std::string mask = pattern.substr(cut == std::string::npos ? 0 : cut + 1);
    std::string host = HostPath(dir);
    if (DIR* d = ::opendir(host.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == ".." || !MatchesWildcard(n, mask)) continue;
            struct stat st;
            bool folder = ::stat((host + "/" + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            out.push_back(DirEntry{n, folder});
        }
        ::closedir(d);
    }
    return out;
}

std::unique_ptr<InputFile> NativeFileSystem::OpenRead(const std::string& path) {
    int fd = ::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(Errno("cannot open " + path));
    return std::make_unique<NativeInput>(fd, path, open_);
}

std::unique_ptr<OutputFile> NativeFileSystem::Create(const std::string& path) {
    std::string h = HostPath(path);
    struct stat st;
    // For a process with root's rights, open would succeed on a read-only file and empty it, so
    // the owner's write bit is checked first.
    if (::stat(h.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
        throw FileError("cannot create " + path + ": it is read-only");
    int fd = ::open(h.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError(Errno("cannot create " + path));
    return std::make_unique<NativeOutput>(fd, path, open_);
}

// HostPath finds an existing entry in any letter case, so with "SETUP.TMP" on disk a request for
// "setup.tmp" fails on O_EXCL as well.
std::unique_ptr<OutputFile> NativeFileSystem::CreateNew(const std::string& path) {
    int fd =
        ::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError(Errno("cannot create " + path));
    return std::make_unique<NativeOutput>(fd, path, open_);
}

bool NativeFileSystem::RemoveAtRestart(const std::string& path) {
    if (refuseRestartRemoval || (!FileExists(path) && !FolderExists(path))) return false;
    restartRemovals.push_back(path);
    return true;
}

std::string NativeFileSystem::Identity(const std::string& path) {
    struct stat st;
    if (::stat(HostPath(path).c_str(), &st) != 0) return std::string();
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// Works back from the real Linux path: with root "/r" and "/r/c/a" a link to "/r/d/b", "C:\a\x"
// resolves to "/r/d/b/x" and comes back as "D:\b\x". The root is resolved too, since it may itself
// lie behind a link.
std::string NativeFileSystem::FinalPath(const std::string& path) {
    char* real = ::realpath(HostPath(path).c_str(), nullptr);
    if (!real) return std::string();
    std::string host = real;
    std::free(real);
    char* base = ::realpath(root_.c_str(), nullptr);
    std::string root = base ? base : root_;
    std::free(base);
    // The added slash keeps "/r2/c" from passing as a path under "/r".
    if (host.compare(0, root.size() + 1, root + "/") != 0) return std::string();
    std::string rest = host.substr(root.size() + 1), out;
    size_t cut = rest.find('/');
    std::string first = rest.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : rest.substr(cut);
    if (first == "unc")
        out = "\\" + rest.substr(rest.empty() ? 0 : 1);
    else if (first.size() == 1)
        out = std::string(1, UpperAscii(first[0])) + ":" + (rest.empty() ? "\\" : rest);
    else
        return std::string();
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Create empties the target before the first byte is copied, so from and to must not name the same
// file.
bool NativeFileSystem::CopyFileReplacing(const std::string& from, const std::string& to) {
    try {
        auto in = OpenRead(from);
        auto out = Create(to);
        char buf[65536];
        while (size_t n = in->Read(buf, sizeof buf)) out->Write(buf, n);
        out->Close();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// Only the target is looked up in the open list; from may be open. A read-only target is replaced,
// because rename does not look at the file's own mode.
bool NativeFileSystem::MoveReplacing(const std::string& from, const std::string& to) {
    std::string f = HostPath(from), t = HostPath(to);
    struct stat st;
    // Windows replaces neither a folder nor a file that is open.
    if (::lstat(t.c_str(), &st) == 0 &&
        (S_ISDIR(st.st_mode) || open_->count({st.st_dev, st.st_ino})))
        return false;
    return ::rename(f.c_str(), t.c_str()) == 0;
}

std::string NativeFileSystem::LastErrorText() { return errno ? std::strerror(errno) : ""; }

int64_t NativeFileSystem::FreeSpace(const std::string& root) {
    if (root.size() < 2 || root[1] != ':') return 0;
    // A figure from SetFreeSpace wins over statvfs. Both sides use the capital letter as the key,
    // so "d:\" finds what was set for 'D'.
    auto set = freeSpace_.find(UpperAscii(root[0]));
    if (set != freeSpace_.end()) return set->second;
    struct statvfs st;
    if (::statvfs(HostPath(root.substr(0, 2) + "\\").c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

}  // namespace sk
