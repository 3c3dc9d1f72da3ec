// Shell shortcuts (".lnk" files): the values of one link and where it goes.
#pragma once

#include <cstdint>
#include <string>

namespace sk {

struct ShellLinkSpec {
    std::string linkPath;  // the .lnk file, replaced when it exists
    std::string target;
    std::string arguments;
    std::string workingFolder;  // empty: none is set
    std::string iconFile;       // empty: no icon location is set
    uint16_t iconIndex = 0;
    std::string description;
    int showCommand = 1;  // SW_ values: 0 hidden, 1 normal, 2 minimised, 3 maximised
};

class ShellLinks {
public:
    virtual ~ShellLinks() = default;
    // Writes the shortcut; false with a reason in *error when it cannot.
    virtual bool Save(const ShellLinkSpec& link, std::string* error) = 0;
};

}  // namespace sk
