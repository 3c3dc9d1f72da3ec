#include "input_guards.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cab_writer.h"

namespace mksetup {

bool SameFile(const std::string& a, const std::string& b) {
    // Device and inode here; MinGW's stat has no inode, equivalent() asks Windows for the file
    // index.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

void RefuseOutputOverInput(const std::string& output, const std::string& script,
                           const std::vector<std::string>& sources, const std::string& stub) {
    if (SameFile(output, script))
        throw BuildError("the output " + output + " is the setup script " + script +
                         "; choose another -o");
    if (SameFile(output, stub))
        throw BuildError("the output " + output + " is the stub " + stub + "; choose another -o");
    for (const std::string& s : sources)
        if (SameFile(output, s))
            throw BuildError("the output " + output + " is the source file " + s +
                             "; choose another -o");
}

void RefuseSizelessSources(const std::vector<std::string>& sources) {
    for (const std::string& s : sources) {
        struct stat st;
        if (::stat(s.c_str(), &st) != 0 || st.st_size != 0) continue;
        std::FILE* f = std::fopen(s.c_str(), "rb");
        if (!f) continue;
        bool more = std::fgetc(f) != EOF;
        std::fclose(f);
        if (more)
            throw BuildError(
                "source file " + s +
                " says it holds 0 bytes but reads more (a file such as /proc has); copy it to a "
                "real file first");
    }
}

void RefuseEmptyStub(const std::string& stub) {
    struct stat st;
    if (::stat(stub.c_str(), &st) != 0)
        throw BuildError("the stub " + stub + " cannot be read: " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw BuildError("the stub " + stub + " is not a file");
    if (st.st_size == 0)
        throw BuildError("the stub " + stub + " is empty; it must be the setup program");
}

}  // namespace mksetup
