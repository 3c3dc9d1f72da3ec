// `mksetup new DIR`: a project that builds and installs as it stands, to be
// changed from there.
#pragma once

#include <string>

namespace mksetup {

// Writes DIR/setup.ini and DIR/files/readme.txt into a new or empty folder
// DIR; refuses (BuildError) a folder that holds anything, and never writes
// through a symbolic link.
void WriteStarterProject(const std::string& dir);

}  // namespace mksetup
