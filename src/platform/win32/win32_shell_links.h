// The Windows backend of shell shortcuts: the shell link object through
// IShellLinkA and IPersistFile. COM must be initialised on the thread.
#pragma once

#include "platform/shell_links.h"

namespace sk {

class Win32ShellLinks : public ShellLinks {
public:
    bool Save(const ShellLinkSpec& link, std::string* error) override;
};

}  // namespace sk
