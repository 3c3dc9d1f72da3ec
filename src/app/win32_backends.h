// Every Windows backend but the window, in one place, so that the program
// entry and the test programs put the platform together the same way.
#pragma once

#include <memory>

#include "platform/cabinet_reader.h"
#include "platform/win32/win32_file_versions.h"
#include "platform/win32/win32_ini_files.h"
#include "platform/win32/win32_queries.h"
#include "platform/win32/win32_shell_links.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_system_info.h"
#include "setup/setup_context.h"

namespace sk {

struct Win32Backends {
    Win32FileSystem files;
    Win32Fonts fonts;
    Win32Registry registry;
    Win32SystemQueries system;
    Win32FileVersions versions;
    Win32IniFiles ini;
    Win32ShellLinks links;
    Win32SystemInfo sysinfo;
    Win32Launcher launcher;
    std::unique_ptr<CabinetReader> cabinets = MakeCabinetReader();

    Platform With(WindowModel& window) { return With(files, window); }
    // With another file system, e.g. one that names another program file.
    Platform With(FileSystem& fs, WindowModel& window) {
        return Platform{fs,       *cabinets, fonts, window,  registry, system,
                        versions, ini,       links, sysinfo, launcher};
    }
};

}  // namespace sk
