// Cabinet reader over libmspack, for the native build and its tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mspack.h>

#include "platform/cabinet_directory.h"
#include "platform/cabinet_reader.h"
#include "base/ini_file.h"

namespace sk {
namespace {

// libmspack's own I/O, but keeping errno of the last failure so the error
// can say why a file could not be opened or written (disk full, no access).
struct File {
    int fd;
};

struct System {
    mspack_system base;
    int lastErrno = 0;
};

System* Self(mspack_system* s) { return reinterpret_cast<System*>(s); }

// Only one System exists per extraction; the file callbacks reach it here.
thread_local System* g_current = nullptr;

mspack_file* SysOpen(mspack_system* self, const char* name, int mode) {
    int flags = 0;
    switch (mode) {
        case MSPACK_SYS_OPEN_READ:
            flags = O_RDONLY;
            break;
        case MSPACK_SYS_OPEN_WRITE:
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case MSPACK_SYS_OPEN_UPDATE:
            flags = O_RDWR;
            break;
        case MSPACK_SYS_OPEN_APPEND:
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
        default:
            return nullptr;
    }
    int fd = ::open(name, flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        Self(self)->lastErrno = errno;
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(new File{fd});
}

void SysClose(mspack_file* f) {
    File* file = reinterpret_cast<File*>(f);
    if (::close(file->fd) != 0 && g_current) g_current->lastErrno = errno;
    delete file;
}

int SysRead(mspack_file* f, void* buf, int n) {
    File* file = reinterpret_cast<File*>(f);
    ssize_t r = ::read(file->fd, buf, static_cast<size_t>(n));
    if (r < 0 && g_current) g_current->lastErrno = errno;
    return static_cast<int>(r);
}

int SysWrite(mspack_file* f, void* buf, int n) {
    File* file = reinterpret_cast<File*>(f);
    const char* p = static_cast<const char*>(buf);
    int left = n;
    while (left > 0) {
        ssize_t w = ::write(file->fd, p, static_cast<size_t>(left));
        if (w <= 0) {
            if (g_current) g_current->lastErrno = w < 0 ? errno : ENOSPC;
            return -1;
        }
        p += w;
        left -= static_cast<int>(w);
    }
    return n;
}

int SysSeek(mspack_file* f, off_t off, int mode) {
    int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
                 : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                               : SEEK_END;
    return ::lseek(reinterpret_cast<File*>(f)->fd, off, whence) < 0 ? -1 : 0;
}

off_t SysTell(mspack_file* f) { return ::lseek(reinterpret_cast<File*>(f)->fd, 0, SEEK_CUR); }
void SysMessage(mspack_file*, const char*, ...) {}
void* SysAlloc(mspack_system*, size_t n) { return std::malloc(n); }
void SysFree(void* p) { std::free(p); }
void SysCopy(void* src, void* dst, size_t n) { std::memmove(dst, src, n); }

std::string MspackReason(int err, int sysErrno) {
    switch (err) {
        case MSPACK_ERR_OPEN:
            return sysErrno ? std::strerror(sysErrno) : "cannot open";
        case MSPACK_ERR_READ:
            return "read error";
        case MSPACK_ERR_WRITE:
            return sysErrno ? std::strerror(sysErrno) : "write error";
        case MSPACK_ERR_SEEK:
            return "seek error";
        case MSPACK_ERR_NOMEMORY:
            return "out of memory";
        case MSPACK_ERR_SIGNATURE:
            return "not a cabinet";
        case MSPACK_ERR_DATAFORMAT:
            return "damaged cabinet (bad format)";
        case MSPACK_ERR_CHECKSUM:
            return "damaged cabinet (checksum error)";
        case MSPACK_ERR_DECRUNCH:
            return "damaged cabinet (data cannot be decompressed)";
        default:
            return "error " + std::to_string(err);
    }
}

void ApplyStoredDateAndAttributes(const std::string& path, const mscabd_file* f) {
    std::tm tm{};
    tm.tm_year = f->date_y - 1900;
    tm.tm_mon = f->date_m - 1;
    tm.tm_mday = f->date_d;
    tm.tm_hour = f->time_h;
    tm.tm_min = f->time_m;
    tm.tm_sec = f->time_s;
    tm.tm_isdst = -1;  // the stored time is local time
    std::time_t t = std::mktime(&tm);
    if (t != static_cast<std::time_t>(-1)) {
        timespec ts[2] = {{t, 0}, {t, 0}};
        if (::utimensat(AT_FDCWD, path.c_str(), ts, 0) != 0)
            throw CabinetError("cannot set the date of " + path + ": " + std::strerror(errno));
    }
    // Linux keeps read-only only; hidden, system and archive have no place here.
    if (f->attribs & MSCAB_ATTRIB_RDONLY) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0)
            ::chmod(path.c_str(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    }
}

// One decompressor and the cabinet it opened, released on every path.
class CabSession {
public:
    explicit CabSession(const std::string& cabinetPath) : path_(cabinetPath) {
        sys_.base = {SysOpen,    SysClose, SysRead, SysWrite, SysSeek, SysTell,
                     SysMessage, SysAlloc, SysFree, SysCopy,  nullptr};
        g_current = &sys_;
        cabd_ = mspack_create_cab_decompressor(&sys_.base);
        if (!cabd_) {
            g_current = nullptr;
            throw CabinetError("cannot create the cabinet decompressor");
        }
        cab_ = cabd_->open(cabd_, path_.c_str());
        if (!cab_) {
            std::string why = MspackReason(cabd_->last_error(cabd_), sys_.lastErrno);
            Release();
            throw CabinetError(path_ + ": " + why);
        }
        // libmspack parses the table itself; hold its names to the same rule.
        for (mscabd_file* f = cab_->files; f; f = f->next) {
            if (!IsFlatStoredName(f->filename)) {
                std::string name = f->filename;
                Release();
                throw CabinetError(path_ + ": refused stored name \"" + name +
                                   "\": not a plain file name inside the destination folder");
            }
        }
    }
    ~CabSession() { Release(); }
    CabSession(const CabSession&) = delete;
    CabSession& operator=(const CabSession&) = delete;

    mscabd_file* Files() const { return cab_->files; }

    // Writes f to target; a file that fails half way is removed.
    void Extract(mscabd_file* f, const std::string& target) {
        sys_.lastErrno = 0;
        int err = cabd_->extract(cabd_, f, target.c_str());
        if (err == MSPACK_ERR_OK) return;
        ::unlink(target.c_str());
        if (err == MSPACK_ERR_OPEN || err == MSPACK_ERR_WRITE)
            throw CabinetError("cannot write " + target + ": " + MspackReason(err, sys_.lastErrno));
        throw CabinetError(path_ + ": cannot extract \"" + std::string(f->filename) +
                           "\": " + MspackReason(err, sys_.lastErrno));
    }

private:
    void Release() {
        if (cab_) cabd_->close(cabd_, cab_);
        if (cabd_) mspack_destroy_cab_decompressor(cabd_);
        cab_ = nullptr;
        cabd_ = nullptr;
        g_current = nullptr;
    }

    std::string path_;
    System sys_;
    mscab_decompressor* cabd_ = nullptr;
    mscabd_cabinet* cab_ = nullptr;
};

void RequireFolder(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw CabinetError("destination folder " + folder + " does not exist");
}

class NativeCabinetReader : public CabinetReader {
public:
    void ExtractAll(const std::string& cabinetPath, const std::string& destFolder) override {
        CabinetDirectory dir = ReadCabinetDirectory(cabinetPath);
        CheckStoredNames(dir, cabinetPath);
        RequireFolder(destFolder);
        CabSession session(cabinetPath);
        for (mscabd_file* f = session.Files(); f; f = f->next) {
            std::string target = destFolder + "/" + f->filename;
            struct stat st;
            if (::lstat(target.c_str(), &st) == 0) {
                if (S_ISDIR(st.st_mode))
                    throw CabinetError("cannot replace " + target + ": it is a folder");
                // Replace the entry itself: never write through a link, and a
                // read-only file goes like any other.
                if (::unlink(target.c_str()) != 0)
                    throw CabinetError("cannot replace " + target + ": " + std::strerror(errno));
            }
            session.Extract(f, target);
            ApplyStoredDateAndAttributes(target, f);
        }
    }

    void ExtractSingle(const std::string& cabinetPath, const std::string& storedName,
                       const std::string& target, const CabinetSeen& seen) override {
        // libmspack reads the file itself.
        CabinetDirectory dir = ReadPayloadDirectory(cabinetPath, storedName, seen.bytes);
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0)
            throw CabinetError("cannot create " + target + ": it exists");
        CabSession session(cabinetPath);
        mscabd_file* f = session.Files();
        if (!f || f->next || !EqualsNoCase(f->filename, storedName))
            throw CabinetError(cabinetPath + ": its file table reads differently on a second look");
        session.Extract(f, target);
        try {
            if (::stat(target.c_str(), &st) != 0 ||
                static_cast<uint64_t>(st.st_size) != dir.files[0].size)
                throw CabinetError(cabinetPath + ": \"" + storedName +
                                   "\" came out at another size than stored");
            ApplyStoredDateAndAttributes(target, f);
        } catch (...) {
            ::unlink(target.c_str());
            throw;
        }
    }
};

}  // namespace

std::unique_ptr<CabinetReader> MakeCabinetReader() {
    return std::make_unique<NativeCabinetReader>();
}

}  // namespace sk
