// Every native stand-in but the window, in one place, so that the test
// sandbox and the fuzz targets put the platform together the same way (as
// src/app/win32_backends.h does for Windows). Beside the tests: it wires the
// backends to the setup's Platform, which no layer below the program may.
#pragma once

#include <memory>
#include <string>

#include "platform/cabinet_reader.h"
#include "platform/native/native_file_versions.h"
#include "platform/native/native_ini_files.h"
#include "platform/native/native_queries.h"
#include "platform/native/native_shell_links.h"
#include "platform/native/native_system.h"
#include "platform/native/native_system_info.h"
#include "setup/setup_context.h"

namespace sk {

struct NativeBackends {
    // The file system, made by MakeFiles, and what stands on it.
    std::unique_ptr<NativeFileSystem> fs;
    std::unique_ptr<CabinetReader> cab;
    std::unique_ptr<NativeFileVersions> versions;
    std::unique_ptr<NativeIniFiles> ini;
    std::unique_ptr<NativeShellLinks> links;
    // The stand-ins of what is not files.
    RecordingFonts fonts;
    MemoryRegistry registry;
    SimulatedSystemInfo sysinfo{registry};
    RecordingLauncher launcher;
    FixedSystemQueries system;

    // C:\ is root/c; programPath is the running program's file. Made anew
    // each time, so that a test can run the setup from another file.
    void MakeFiles(const std::string& root, const std::string& tempFolder,
                   const std::string& programPath) {
        fs = std::make_unique<NativeFileSystem>(root, tempFolder, programPath);
        cab = std::make_unique<MappedCabinetReader>(*fs, MakeCabinetReader());
        versions = std::make_unique<NativeFileVersions>(*fs);
        ini = std::make_unique<NativeIniFiles>(*fs);
        links = std::make_unique<NativeShellLinks>(*fs);
    }

    Platform With(WindowModel& window) {
        return Platform{*fs,       *cab, fonts,  window,  registry, system,
                        *versions, *ini, *links, sysinfo, launcher};
    }
};

}  // namespace sk
