#include "script/files_line.h"

#include <vector>

#include "base/ascii.h"
#include "base/ini_file.h"

namespace sk {
namespace {

constexpr const char* kNames[kExistModeCount] = {"Overwrite", "Overwrite only if newer", "Ask",
                                                 "Skip"};

}  // namespace

const char* ExistModeName(ExistMode mode) { return kNames[static_cast<size_t>(mode)]; }

std::string ExistModeList() {
    std::string list;
    for (const char* name : kNames) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

bool ParseExistMode(const std::string& text, ExistMode* mode) {
    for (size_t i = 0; i < kExistModeCount; ++i)
        if (EqualsNoCase(text, kNames[i])) {
            *mode = static_cast<ExistMode>(i);
            return true;
        }
    return false;
}

bool ParseFilesLine(const std::string& value, FilesLine* line) {
    std::vector<std::string> f = SplitFields(value, "?");
    if (f.size() < 4 || !IniFile::ParseInteger(f[1], &line->size) || line->size < 0) return false;
    line->destination = f[0];
    if (!ParseExistMode(f[2], &line->existMode)) line->existMode = ExistMode::Overwrite;
    line->uninstall = IsYes(f[3]);
    return true;
}

}  // namespace sk
