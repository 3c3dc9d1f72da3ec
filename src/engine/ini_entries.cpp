#include <vector>

#include "engine/installation.h"
#include "engine/uninstall_log.h"
#include "script/languages.h"
#include "script/list_lines.h"
#include "script/variables.h"
#include "base/ascii.h"
#include "platform/system.h"
#include "platform/window_model.h"
#include "platform/ini_files.h"

namespace sk {
void WriteIniEntry(SetupContext& ctx, const std::string& text) {
    IniLine line;
    if (!line.Parse(text)) return;
    const std::string file = ExpandVariables(ctx, line.File());
    const std::string section = ExpandVariables(ctx, line.Section());
    const std::string key = ExpandVariables(ctx, line.Key());
    const std::string value = ExpandVariables(ctx, line.Value());
    const bool overwrite = line.Overwrite();
    const bool record = ctx.state.uninstallEnabled && line.Uninstall();
    RunState& run = ctx.state.run;
    IniFiles& ini = ctx.platform.ini;

    // Recorded before the write so that the uninstaller removes a file this
    // setup created even when the write then fails.
    if (record && !ctx.platform.files.FileExists(file))
        AddLogRecord(ctx, "Files", run.fileCount, file);

    if (!overwrite) {
        for (const std::string& k : ini.SectionKeys(file, section))
            if (EqualsNoCase(k, key)) {
                ctx.state.log.Line("INI value kept (it exists): " + file + " [" + section + "] " +
                                   key);
                return;
            }
    }

    const std::string where = file + " [" + section + "] " + key;
    if (!ini.WriteValue(file, section, key, value)) {
        ctx.state.log.Line("INI value failed: ", where);
        ShowRunError(ctx, LanguageMessage(ctx, 19, file + "\r\n" + key));
        run.installErrors = true;
    } else {
        ctx.state.log.Line("INI value written: ", where);
        if (record)
            AddLogRecord(ctx, "INIValues", run.iniValueCount, file + "*?" + section + "*?" + key);
    }
    ctx.platform.window.ProcessMessages();
}

}  // namespace sk
