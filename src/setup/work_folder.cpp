#include "setup/work_folder.h"

#include <random>
#include "platform/system.h"
#include "platform/system_queries.h"

namespace sk {

void SeedRandomDigits(SetupContext& ctx) {
    if (ctx.randomDigit) return;
    // The clock through the platform: <chrono> would link the C runtime's
    // time functions into the stub (2.5 KB) for this one seed.
    int year, month, day, hour, minute, second, ms;
    ctx.platform.system.LocalDate(&year, &month, &day);
    ctx.platform.system.LocalTime(&hour, &minute, &second, &ms);
    std::mt19937::result_type seed = static_cast<unsigned>(year * 12 + month) * 31 + day;
    seed = seed * 1440 + static_cast<unsigned>(hour * 60 + minute);
    seed = seed * 60000 + static_cast<unsigned>(second * 1000 + ms);
    ctx.randomDigit = [rng = std::mt19937(seed)]() mutable { return static_cast<int>(rng() % 10); };
}

std::string DrawWorkFolderName(SetupContext& ctx) {
    std::string temp = ctx.platform.files.TempPath();
    if (!temp.empty() && temp.back() == '\\') temp.pop_back();
    std::string name = temp + "\\QSTMP";
    for (int i = 0; i < 3; ++i) name += static_cast<char>('0' + ctx.randomDigit());
    return name;
}

void CreateWorkFolder(SetupContext& ctx) {
    FileSystem& fs = ctx.platform.files;
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        if (i > 0) ctx.state.workDir = DrawWorkFolderName(ctx);
        if (fs.CreateFolder(ctx.state.workDir)) {
            ctx.state.workDirCreated = true;
            return;
        }
        // Only a name that is taken is worth another draw.
        if (!fs.FolderExists(ctx.state.workDir) && !fs.FileExists(ctx.state.workDir)) break;
    }
    throw FileError("cannot create the work folder " + ctx.state.workDir);
}

void RemoveWorkFolder(SetupContext& ctx) {
    SetupState& s = ctx.state;
    if (!s.workDirCreated) return;
    // The script's [Files] lines are read from its file, open until now.
    if (const auto lines = s.setupIni.KeptSource()) lines->Release();
    FileSystem& fs = ctx.platform.files;
    try {
        for (const DirEntry& e : fs.List(s.workDir + "\\*.*")) {
            if (e.isFolder) continue;
            std::string path = s.workDir + "\\" + e.name;
            // Files from the setup data may arrive read-only; they are ours.
            if (!fs.RemoveFile(path) && fs.MakeWritable(path)) fs.RemoveFile(path);
        }
        if (fs.FolderExists(s.workDir)) fs.RemoveFolder(s.workDir);
    } catch (const Error&) {
    }
}

}  // namespace sk
