// A [Files] line as the run reads it: destination?size?exist mode?uninstall.
// The builder's checker takes the mode names from here too, so the two
// cannot come to disagree about what a script may say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sk {

// What to do where a file is already at the line's destination.
enum class ExistMode { Overwrite, OverwriteIfNewer, Ask, Skip };

constexpr size_t kExistModeCount = 4;

// The mode's name as scripts spell it (any letter case is taken).
const char* ExistModeName(ExistMode mode);

// The names, in the order of ExistMode, joined by ", ".
std::string ExistModeList();

// False for a name that is none of the modes.
bool ParseExistMode(const std::string& text, ExistMode* mode);

struct FilesLine {
    std::string destination;  // as written: variables not yet expanded
    int32_t size = 0;         // of the line's payload cabinet, in bytes
    // A mode the run does not know replaces the file, as Overwrite does.
    ExistMode existMode = ExistMode::Overwrite;
    bool uninstall = false;  // whether the uninstaller removes the file
};

// False when the line has fewer than four fields or no size a payload can have.
bool ParseFilesLine(const std::string& value, FilesLine* line);

}  // namespace sk
