// Refusals before a build that would hurt: an output that overwrites one of
// its own inputs, a source whose size says nothing of its contents, a stub
// that is no program. Each throws BuildError naming the file.
#pragma once

#include <string>
#include <vector>

namespace mksetup {

// The same file (device and inode), whatever the names; false when either
// does not exist.
bool SameFile(const std::string& a, const std::string& b);

void RefuseOutputOverInput(const std::string& output, const std::string& script,
                           const std::vector<std::string>& sources, const std::string& stub);
// A file that reports 0 bytes but reads more (as /proc files do) would be
// packaged empty.
void RefuseSizelessSources(const std::vector<std::string>& sources);
void RefuseEmptyStub(const std::string& stub);

}  // namespace mksetup
