// The setup script as the run reads it from the work folder: every section
// in memory but [Files], whose lines are read again from the file as the
// run comes to them, so that memory does not grow with the package's files.
#pragma once

#include <string>

#include "base/ini_file.h"
#include "platform/system.h"
#include "platform/system_queries.h"

namespace sk {

// Reads the script at path; false when it cannot be read (or is over 4 GiB). The [Files] lines
// are read from path again (IniFile::KeptSource), which must not change
// meanwhile: open from the first of them until the source is released (the
// file task does at its end, RemoveWorkFolder on every way out); a read
// that fails throws FileError.
// A script without the UTF-8 mark is in the ANSI code page (system).
bool ReadSetupScript(FileSystem& fs, SystemQueries& system, const std::string& path,
                     IniFile* script);

}  // namespace sk
