// The package's copy of the stub with the packager's icon and version
// information, from builder-only [Setup] keys that the setup never reads.
#pragma once

#include <string>
#include <vector>

namespace mksetup {

class SetupScript;

// SetupIcon, VersionInfo and the VersionInfo... keys. The checker accepts
// them and the packaged script leaves them out, as it leaves out [Sources].
const std::vector<std::string>& BuilderOnlyKeys();
bool IsBuilderOnlyKey(const std::string& key);

struct StubImage {
    std::string bytes;     // the program image N bytes long
    bool changed = false;  // false: the stub as it is
    size_t checksumOffset = 0;
    std::string iconPath;  // the icon file read, or empty
};

// The stub with the script's icon and version resource. The version
// resource is written when the script names the application (AppName,
// AppVersion, CompanyName or a VersionInfo... key) unless VersionInfo=0.
// A stub that is no Windows program is taken as it is, unless the script
// asks for an icon or names a VersionInfo... key. Throws BuildError naming
// the script line at fault.
StubImage BrandStub(const SetupScript& script, const std::string& scriptDir,
                    const std::string& stubPath);

}  // namespace mksetup
