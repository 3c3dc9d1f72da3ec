// Builds a setup package: the stub, the size prefix, the setup-data cabinet,
// one payload cabinet per [Files] line, and the trailer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cab_writer.h"
#include "script_checker.h"

namespace mksetup {

class SetupScript;

struct BuildOptions {
    std::string scriptPath;
    std::string stubPath;
    std::string outputPath;
    std::string defaultsDir;  // the project's default language file and pictures
    // With a script that says Uninstall=1 and installs no
    // <InstallDir>\Uninstall.exe, this file is added as a [Files] line that
    // does (exist mode Overwrite, uninstall flag Yes). Empty: nothing is added.
    std::string uninstallerPath;
    CabCompression compression;  // of the payload cabinets
    unsigned jobs = 0;           // payload cabinets compressed at once; 0: one per core
    // Called with bytes and files compressed so far and the totals, from one
    // thread at a time.
    std::function<void(uint64_t, uint64_t, int, int)> progress;
    // Called with the script (its folders and patterns expanded), its
    // resolved source files and what the expansion noted, before anything is
    // compressed; throws BuildError to stop the build.
    std::function<void(const SetupScript&, const std::vector<std::string>&,
                       const std::vector<Finding>&)>
        check;
    // Stop after the check: nothing is compressed or written.
    bool checkOnly = false;
    // 0: the packaged script and language files are UTF-8 (with the mark when
    // beyond ASCII); else the ANSI code page they are written in, no mark.
    int codepage = 0;
    // Told once of each text file that is not UTF-8 and was read as
    // Windows-1252.
    std::function<void(const std::string&)> note;
};

struct BuildResult {
    int32_t filesCount = 0;
    int64_t filesSize = 0;
    uint64_t packageSize = 0;
    int32_t uninstallerLine = -1;  // the [Files] line added for the uninstaller, or -1
};

// Throws BuildError with a message that names the file (and line) at fault.
// The output is written under a temporary name and renamed when complete.
BuildResult BuildPackage(const BuildOptions& options);

}  // namespace mksetup
