// Refusals before a build that would hurt: an output that overwrites one of
// its own inputs or replaces something that is no regular file, an input
// that is no regular file (a FIFO would block, a device read forever), a
// source whose size says nothing of its contents, a stub that is no
// program. Each throws BuildError naming the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mksetup {

// The setup reads its script and language files whole into memory; files far
// beyond any real one are refused rather than read.
constexpr uint64_t kMaxScriptSize = 64u << 20;
constexpr uint64_t kMaxLanguageFileSize = 1u << 20;

// The same file (device and inode), whatever the names; false when either
// does not exist.
bool SameFile(const std::string& a, const std::string& b);

// A file the build reads, with what it is to the build ("the setup script").
struct BuildInput {
    std::string role;
    std::string path;
};
void RefuseOutputOverInputs(const std::string& output, const std::vector<BuildInput>& inputs);

// The output may be a new name or a regular file; a device, a FIFO or a
// folder under that name is left alone.
void RefuseUnreplaceableOutput(const std::string& output);

// Opens a regular file of at most maxSize bytes for reading, without
// blocking on a FIFO or opening a device. what names the file's role in the
// message ("the setup script").
std::FILE* OpenRegularFile(const std::string& path, const std::string& what,
                           uint64_t maxSize = UINT64_MAX);

// "a FIFO (named pipe)" and the like for what is no regular file; empty for
// a regular file.
std::string FileKind(unsigned mode);

// A file that reports 0 bytes but reads more (as /proc files do) would be
// packaged empty. what is "source file" or the like.
void RefuseSizelessFiles(const std::vector<std::string>& files, const std::string& what);
inline void RefuseSizelessSources(const std::vector<std::string>& sources) {
    RefuseSizelessFiles(sources, "source file");
}
void RefuseEmptyStub(const std::string& stub);

}  // namespace mksetup
