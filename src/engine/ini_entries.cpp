#include <vector>

#include "engine/installation.h"
#include "engine/uninstall_log.h"
#include "script/languages.h"
#include "script/variables.h"
#include "platform/ascii.h"

namespace sk {
namespace {

// The value split at every "*?" into the lines of a list: an empty last
// field does not count.
std::vector<std::string> Fields(const std::string& value) {
    std::vector<std::string> f;
    size_t pos = 0;
    for (;;) {
        size_t at = value.find("*?", pos);
        if (at == std::string::npos) {
            if (pos < value.size()) f.push_back(value.substr(pos));
            return f;
        }
        f.push_back(value.substr(pos, at - pos));
        pos = at + 2;
    }
}

bool IsYes(const std::string& field) {
    if (field.size() != 3) return false;
    const char* yes = "YES";
    for (size_t i = 0; i < 3; ++i)
        if (UpperAscii(field[i]) != yes[i]) return false;
    return true;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

}  // namespace

void WriteIniEntry(SetupContext& ctx, const std::string& line) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 6) return;
    const std::string file = ExpandVariables(ctx, f[0]);
    const std::string section = ExpandVariables(ctx, f[1]);
    const std::string key = ExpandVariables(ctx, f[2]);
    const std::string value = ExpandVariables(ctx, f[3]);
    const bool overwrite = IsYes(f[4]);
    const bool record = ctx.state.uninstallEnabled && IsYes(f[5]);
    RunState& run = ctx.state.run;
    IniFiles& ini = ctx.platform.ini;

    // Recorded before the write so that the uninstaller removes a file this
    // setup created even when the write then fails.
    if (record && !ctx.platform.files.FileExists(file))
        AddLogRecord(ctx, "Files", run.fileCount, file);

    if (!overwrite) {
        for (const std::string& k : ini.SectionKeys(file, section))
            if (SameNoCase(k, key)) return;
    }

    if (!ini.WriteValue(file, section, key, value)) {
        ShowRunError(ctx, LanguageMessage(ctx, 19, file + "<#>" + key));
        run.installErrors = true;
    } else if (record) {
        AddLogRecord(ctx, "INIValues", run.iniValueCount, file + "*?" + section + "*?" + key);
    }
    ctx.platform.window.ProcessMessages();
}

}  // namespace sk
