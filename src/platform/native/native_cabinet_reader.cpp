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
        case MSPACK_SYS_OPEN_READ: flags = O_RDONLY; break;
        case MSPACK_SYS_OPEN_WRITE: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
        case MSPACK_SYS_OPEN_UPDATE: flags = O_RDWR; break;
        case MSPACK_SYS_OPEN_APPEND: flags = O_WRONLY | O_CREAT | O_APPEND; break;
        default: return nullptr;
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
    int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return ::lseek(reinterpret_cast<File*>(f)->fd, off, whence) < 0 ? -1 : 0;
}

off_t SysTell(mspack_file* f) { return ::lseek(reinterpret_cast<File*>(f)->fd, 0, SEEK_CUR); }
void SysMessage(mspack_file*, const char*, ...) {}
void* SysAlloc(mspack_system*, size_t n) { return std::malloc(n); }
void SysFree(void* p) { std::free(p); }
void SysCopy(void* src, void* dst, size_t n) { std::memmove(dst, src, n); }

std::string MspackReason(int err, int sysErrno) {
    switch (err) {
        case MSPACK_ERR_OPEN: return sysErrno ? std::strerror(sysErrno) : "cannot open";
        case MSPACK_ERR_READ: return "read error";
        case MSPACK_ERR_WRITE: return sysErrno ? std::strerror(sysErrno) : "write error";
        case MSPACK_ERR_SEEK: return "seek error";
        case MSPACK_ERR_NOMEMORY: return "out of memory";
        case MSPACK_ERR_SIGNATURE: return "not a cabinet";
        case MSPACK_ERR_DATAFORMAT: return "damaged cabinet (bad format)";
        case MSPACK_ERR_CHECKSUM: return "damaged cabinet (checksum error)";
        case MSPACK_ERR_DECRUNCH: return "damaged cabinet (data cannot be decompressed)";
        default: return "error " + std::to_string(err);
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
        if (::stat(path.c_str(), &st) == 0) ::chmod(path.c_str(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    }
}

class NativeCabinetReader : public CabinetReader {
public:
    void ExtractAll(const std::string& cabinetPath, const std::string& destFolder) override {
        CabinetDirectory dir = ReadCabinetDirectory(cabinetPath);
        CheckStoredNames(dir, cabinetPath);

        struct stat st;
        if (::stat(destFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw CabinetError("destination folder " + destFolder + " does not exist");

        System sys;
        sys.base = {SysOpen, SysClose, SysRead, SysWrite, SysSeek, SysTell,
                    SysMessage, SysAlloc, SysFree, SysCopy, nullptr};
        g_current = &sys;
        mscab_decompressor* cabd = mspack_create_cab_decompressor(&sys.base);
        if (!cabd) {
            g_current = nullptr;
            throw CabinetError("cannot create the cabinet decompressor");
        }
        mscabd_cabinet* cab = nullptr;
        try {
            cab = cabd->open(cabd, cabinetPath.c_str());
            if (!cab)
                throw CabinetError(cabinetPath + ": " + MspackReason(cabd->last_error(cabd), sys.lastErrno));
            // libmspack parses the table itself; hold its names to the same rule.
            for (mscabd_file* f = cab->files; f; f = f->next) {
                if (!IsFlatStoredName(f->filename))
                    throw CabinetError(cabinetPath + ": refused stored name \"" + std::string(f->filename) +
                                       "\": not a plain file name inside the destination folder");
            }
            for (mscabd_file* f = cab->files; f; f = f->next) ExtractOne(cabd, f, cabinetPath, destFolder, sys);
        } catch (...) {
            if (cab) cabd->close(cabd, cab);
            mspack_destroy_cab_decompressor(cabd);
            g_current = nullptr;
            throw;
        }
        cabd->close(cabd, cab);
        mspack_destroy_cab_decompressor(cabd);
        g_current = nullptr;
    }

private:
    static void ExtractOne(mscab_decompressor* cabd, mscabd_file* f, const std::string& cabinetPath,
                           const std::string& destFolder, System& sys) {
        std::string target = destFolder + "/" + f->filename;
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) throw CabinetError("cannot replace " + target + ": it is a folder");
            // Replace the entry itself: never write through a link, and a
            // read-only file goes like any other.
            if (::unlink(target.c_str()) != 0)
                throw CabinetError("cannot replace " + target + ": " + std::strerror(errno));
        }
        sys.lastErrno = 0;
        int err = cabd->extract(cabd, f, target.c_str());
        if (err != MSPACK_ERR_OK) {
            ::unlink(target.c_str());  // no half-written file is left behind
            if (err == MSPACK_ERR_OPEN || err == MSPACK_ERR_WRITE)
                throw CabinetError("cannot write " + target + ": " + MspackReason(err, sys.lastErrno));
            throw CabinetError(cabinetPath + ": cannot extract \"" + std::string(f->filename) +
                               "\": " + MspackReason(err, sys.lastErrno));
        }
        ApplyStoredDateAndAttributes(target, f);
    }
};

}  // namespace

std::unique_ptr<CabinetReader> MakeCabinetReader() { return std::make_unique<NativeCabinetReader>(); }

}  // namespace sk
