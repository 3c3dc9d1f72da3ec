// The native backend of shell shortcuts: Linux has no shell link object, so
// each saved link is recorded and a marker file stands at its path.
#pragma once

#include <vector>

#include "platform/shell_links.h"
#include "platform/system.h"

namespace sk {

class NativeShellLinks : public ShellLinks {
public:
    explicit NativeShellLinks(FileSystem& fs) : fs_(fs) {}
    bool Save(const ShellLinkSpec& link, std::string* error) override;

    std::vector<ShellLinkSpec> saved;  // every link written, in order

private:
    FileSystem& fs_;
};

}  // namespace sk
