/*
 * Refuses paths that a build would destroy by writing or could not read properly: an output that
 * is one of the inputs or no regular file, inputs of the wrong kind, size or reported length, and
 * an empty stub. A refusal is a BuildError that names the path and the reason. No state is kept
 * between calls, and each check describes the file system only at that moment, so the output
 * checks must come before the output is opened for writing.
 */
#include "input_guards.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cab_writer.h"

namespace mksetup {

// Compares the files themselves, so two spellings of a path, or a link and its target, count as
// the same. An error, such as a missing file, gives false.
bool SameFile(const std::string& a, const std::string& b) {
    // Device and inode here; MinGW's stat has no inode, equivalent() asks Windows for the file
    // index.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

void RefuseOutputOverInputs(const std::string& output, const std::vector<BuildInput>& inputs) {
    std::error_code ec;
    // What does not exist yet is none of the inputs.
    if (!std::filesystem::exists(output, ec)) return;
    for (const BuildInput& in : inputs)
        if (SameFile(output, in.path))
            throw BuildError("the output " + output + " is " + in.role + " " + in.path +
                             "; choose another -o");
}

// An empty result means a regular file, which callers test with empty(); the other texts are
// worded to follow "is" in a message.
std::string FileKind(unsigned mode) {
    if (S_ISREG(mode)) return std::string();
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return "a socket";
#endif
    return "no regular file";
}

void RefuseUnreplaceableOutput(const std::string& output) {
    struct stat st;
    if (::stat(output.c_str(), &st) != 0) return;  // a new name (or a link to none)
    std::string kind = FileKind(st.st_mode);
    if (!kind.empty())
        throw BuildError("the output " + output + " is " + kind +
                         "; only a regular file is replaced by the package: choose another -o");
}

// The caller owns the returned stream and must close it. A file of exactly maxSize bytes is still
// accepted.
std::FILE* OpenRegularFile(const std::string& path, const std::string& what, uint64_t maxSize) {
    auto refuse = [&](const std::string& why) {
        return BuildError("cannot read " + what + " " + path + ": " + why);
    };
    // Looked at before it is opened: opening a device can do something.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) throw refuse(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw refuse(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) throw refuse("it is " + FileKind(st.st_mode) + ", not a file");
#ifdef O_NONBLOCK
    // Should another file take its place meanwhile, a FIFO does not block the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw refuse(std::strerror(errno));
    // Checked again on the descriptor, since the path may name another file by now; st is
    // refreshed too, so the size limit below applies to the file actually opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw refuse("it is " + FileKind(st.st_mode) + ", not a file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream takes over fd, and fclose closes both; on failure fd still has to be
    // closed by hand.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        // Saved first because close may change errno.
        int err = errno;
        ::close(fd);
        throw refuse(std::strerror(err));
    }
#else
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw refuse(std::strerror(errno));
#endif
    if (static_cast<uint64_t>(st.st_size) > maxSize) {
        std::fclose(f);
        throw refuse("it holds " + std::to_string(static_cast<uint64_t>(st.st_size)) +
                     " bytes, more than the " + std::to_string(maxSize >> 20) + " MiB that " +
                     what + " may have");
    }
    return f;
}

// Matters because EntryForFile trusts the reported size: an entry of size 0 would be packed as
// empty without its file being opened.
void RefuseSizelessFiles(const std::vector<std::string>& files, const std::string& what) {
    for (const std::string& s : files) {
        struct stat st;
        // Files that cannot be examined or opened are passed over without a report here; this
        // check only judges regular files that claim 0 bytes.
        if (::stat(s.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) continue;
        std::FILE* f = std::fopen(s.c_str(), "rb");
        if (!f) continue;
        // One byte is enough to disprove the claimed size.
        bool more = std::fgetc(f) != EOF;
        std::fclose(f);
        if (more)
            throw BuildError(
                what + " " + s +
                " says it holds 0 bytes but reads more (a file such as /proc has); copy it to a "
                "real file first");
    }
}

// The kind is tested before the size, since st_size says how much there is to read only for a
// regular file.
void RefuseEmptyStub(const std::string& stub) {
    struct stat st;
    if (::stat(stub.c_str(), &st) != 0)
        throw BuildError("the stub " + stub + " cannot be read: " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw BuildError("the stub " + stub + " is not a file");
    if (st.st_size == 0)
        throw BuildError("the stub " + stub + " is empty; it must be the setup program");
}

}  // namespace mksetup
