#include "engine/file_versions.h"

#include <vector>
#include "platform/system.h"
#include "platform/file_versions.h"

namespace sk {
namespace {

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// A decimal integer with an optional sign; false for anything else.
bool ToInt(const std::string& s, int64_t* v) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == s.size() || s.size() - i > 18) return false;
    int64_t n = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        n = n * 10 + (s[i] - '0');
    }
    *v = s[0] == '-' ? -n : n;
    return true;
}

// True only when the new version is greater; every other outcome leaves the
// decision to the dates.
bool VersionIsHigher(const std::string& fresh, const std::string& installed) {
    std::vector<std::string> a = Split(fresh), b = Split(installed);
    if (a.size() != 4 || b.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        int64_t x, y;
        if (!ToInt(a[i], &x) || !ToInt(b[i], &y)) return false;
        if (x > y) return true;
        if (x < y) return false;
    }
    return false;
}

}  // namespace

std::string GetFileVersionString(SetupContext& ctx, const std::string& path) {
    FileVersion v;
    if (!ctx.platform.versions.ReadFileVersion(path, &v)) return "";
    return std::to_string(v.part[0]) + "." + std::to_string(v.part[1]) + "." +
           std::to_string(v.part[2]) + "." + std::to_string(v.part[3]);
}

int64_t GetFileDate(SetupContext& ctx, const std::string& path) {
    LocalTime t;
    if (!ctx.platform.versions.LastWriteTime(path, &t)) return 0;
    int64_t v = t.year;
    v = v * 13 + t.month;
    v = v * 32 + t.day;
    v = v * 24 + t.hour;
    v = v * 60 + t.minute;
    return v * 31 + t.second / 2;  // 31: room for a leap second
}

bool IsNewerFile(SetupContext& ctx, const std::string& newFile, const std::string& installedFile) {
    if (VersionIsHigher(GetFileVersionString(ctx, newFile),
                        GetFileVersionString(ctx, installedFile)))
        return true;
    return GetFileDate(ctx, installedFile) < GetFileDate(ctx, newFile);
}

void UnregisterComponent(SetupContext& ctx, const std::string& path) {
    try {
        if (!ctx.platform.files.FileExists(path)) return;
        ctx.platform.versions.ReleaseComponent(path);
    } catch (const Error&) {
        // A failing component must not stop the retry that follows.
    }
}

}  // namespace sk
