// `mksetup new DIR`: a project that builds and installs as it stands, to be
// changed from there.
#pragma once

#include <string>

namespace mksetup {

// Writes DIR/setup.ini and DIR/files/readme.txt; refuses to replace an
// existing setup.ini (BuildError).
void WriteStarterProject(const std::string& dir);

}  // namespace mksetup
