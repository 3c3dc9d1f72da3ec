#include "script/variables.h"

#include <functional>

#include "base/win_path.h"
#include "script/setup_keys.h"
#include "base/ascii.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"
#include "platform/system_queries.h"

namespace sk {
namespace {

const char kCurrentVersion[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char kMachineShellFolders[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kUserShellFolders[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The folder part of a path: everything before its last backslash.
std::string Reg(SetupContext& ctx, RegRoot root, const char* key, const char* value,
                bool* found = nullptr) {
    std::optional<std::string> v =
        ctx.platform.registry.ReadText(root, key, value, ctx.state.is64BitSetup);
    if (found) *found = v.has_value();
    return v ? *v : std::string();
}

std::string Folder(SetupContext& ctx, int csidl) {
    return ctx.platform.system.SpecialFolder(csidl);
}
std::string Field(SetupContext& ctx, const char* control) {
    return ctx.platform.window.Text(control);
}
std::string Script(SetupContext& ctx, const char* key) {
    return ReadSetupText(ctx.state.setupIni, key);
}

using Source = std::string (*)(SetupContext&);

struct Variable {
    const char* name;
    Source value;
    // Holds what the user typed (a path, a name): a "<#>" in it is text.
    bool typed = false;
};

const std::vector<Variable>& Variables() {
    using C = SetupContext;
    static const std::vector<Variable> kVariables = {
        {"<ProgramFiles>",
         [](C& c) { return Reg(c, RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir"); }},
        {"<CommonFiles>",
         [](C& c) { return Reg(c, RegRoot::LocalMachine, kCurrentVersion, "CommonFilesDir"); }},
        {"<WindowsDir>", [](C& c) { return c.platform.system.WindowsDirectory(); }},
        {"<SystemDir>", [](C& c) { return c.platform.system.SystemDirectory(); }},
        {"<TempDir>", [](C& c) { return c.platform.files.TempPath(); }},
        {"<FontsDir>", [](C& c) { return Folder(c, 0x14); }},
        {"<MyDocuments>", [](C& c) { return Folder(c, 0x05); }},
        {"<SystemDrive>", [](C& c) { return c.platform.system.WindowsDirectory().substr(0, 2); }},
        {"<CurrentDir>", [](C& c) { return FolderOf(c.platform.files.ProgramPath()); }},
        {"<InstallDir>", [](C& c) { return Field(c, ctl::Edit1); }, true},
        {"<SentTo>", [](C& c) { return Folder(c, 0x09); }},
        {"<Favorites>", [](C& c) { return Folder(c, 0x06); }},
        {"<CommonFavorites>", [](C& c) { return Folder(c, 0x1F); }},
        {"<Templates>", [](C& c) { return Folder(c, 0x15); }},
        {"<AppData>", [](C& c) { return Folder(c, 0x1A); }},
        {"<LocalSettings>",
         [](C& c) {
             bool found = false;
             std::string v =
                 Reg(c, RegRoot::CurrentUser, kUserShellFolders, "Local Settings", &found);
             return found ? v : Reg(c, RegRoot::CurrentUser, kUserShellFolders, "Local AppData");
         }},
        {"<UserProfile>", [](C& c) { return FolderOf(Folder(c, 0x00)); }},
        {"<Desktop>", [](C& c) { return Folder(c, 0x00); }},
        {"<StartMenu>", [](C& c) { return Folder(c, 0x0B); }},
        {"<ProgramsMenu>", [](C& c) { return Folder(c, 0x02); }},
        {"<StartUp>", [](C& c) { return Folder(c, 0x07); }},
        {"<CommonDesktop>", [](C& c) { return Folder(c, 0x19); }},
        {"<CommonStartMenu>", [](C& c) { return Folder(c, 0x16); }},
        {"<CommonProgramsMenu>", [](C& c) { return Folder(c, 0x17); }},
        {"<CommonStartUp>", [](C& c) { return Folder(c, 0x18); }},
        {"<ProgramGroup>",
         [](C& c) {
             std::string menu = ReadSetupInteger(c.state.setupIni, key::UserMenu) == 1
                                    ? GetVariableValue(c, "<CommonProgramsMenu>")
                                    : GetVariableValue(c, "<ProgramsMenu>");
             return menu + "\\" + Field(c, ctl::ComboBox1);
         },
         true},
        {"<QuickLaunch>",
         [](C& c) {
             bool found = false;
             std::string v = Reg(c, RegRoot::CurrentUser, kUserShellFolders, "AppData", &found);
             if (!found) return std::string();
             if (v.empty() || v.back() != '\\') v += '\\';
             return v + "Microsoft\\Internet Explorer\\Quick Launch";
         }},
        {"<AppName>", [](C& c) { return Script(c, key::AppName); }},
        {"<AppVersion>", [](C& c) { return Script(c, key::AppVersion); }},
        {"<CompanyName>", [](C& c) { return Script(c, key::CompanyName); }},
        {"<WebSite>", [](C& c) { return Script(c, key::WebSite); }},
        {"<SupportLink>", [](C& c) { return Script(c, key::SupportLink); }},
        {"<UserName>", [](C& c) { return Field(c, ctl::EUser); }, true},
        {"<UserCompany>", [](C& c) { return Field(c, ctl::ECompany); }, true},
        {"<Date>", [](C& c) { return c.platform.system.ShortDate(); }},
        {"<LocalAppData>", [](C& c) { return Folder(c, 0x1C); }},
        {"<CommonAppData>",
         [](C& c) {
             return Reg(c, RegRoot::LocalMachine, kMachineShellFolders, "Common AppData");
         }},
        {"<CommonMyDocuments>",
         [](C& c) {
             return Reg(c, RegRoot::LocalMachine, kMachineShellFolders, "Common Documents");
         }},
        {"<CommonTemplates>",
         [](C& c) {
             return Reg(c, RegRoot::LocalMachine, kMachineShellFolders, "Common Templates");
         }},
        {"<AllUserProfile>", [](C& c) { return FolderOf(Folder(c, 0x19)); }},
        {"<CustomUserInfo>", [](C& c) { return Field(c, ctl::ECustomInfo); }, true},
        {"<Language>", [](C& c) { return Field(c, ctl::ComboLng); }},
        {"<Lng>", [](C& c) { return c.state.languageIni.ReadText("Info", "lng"); }},
        {"<LngID>", [](C& c) { return c.state.languageIni.ReadText("Info", "id"); }},
        {"<SetupTempDir>", [](C& c) { return c.state.workDir; }},
        {"<SystemLngID>",
         [](C& c) { return std::to_string(c.platform.system.SystemDefaultLangId()); }},
        {"<BuildDate>", [](C& c) { return Script(c, key::BuildDate); }},
        {"<SetupExe>", [](C& c) { return c.platform.files.ProgramPath(); }},
        {"<ProgramFiles64>",
         [](C& c) {
             std::string v = Reg(c, RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir");
             size_t at = v.find("(x86)");
             // Cut off "(x86)" and the blank in front of it.
             if (at != std::string::npos) v = v.substr(0, at == 0 ? 0 : at - 1);
             return v;
         }},
        {"<InstallDrive>",
         [](C& c) {
             std::string dir = Field(c, ctl::Edit1);
             if (dir.empty()) return std::string("C:");
             size_t bs = dir.find('\\');
             return bs == std::string::npos ? std::string() : dir.substr(0, bs + 1);
         },
         true},
        {"<SystemDir64>", [](C& c) { return c.platform.system.SystemDirectory(); }},
        {"<ProgramFiles86>",
         [](C& c) {
             bool found = false;
             std::string v =
                 Reg(c, RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir (x86)", &found);
             return found ? v : Reg(c, RegRoot::LocalMachine, kCurrentVersion, "ProgramFilesDir");
         }},
    };
    return kVariables;
}

}  // namespace

const std::vector<std::string>& VariableNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Variable& v : Variables()) n.push_back(v.name);
        return n;
    }();
    return names;
}

std::string ReplaceAllNoCase(const std::string& text, const std::string& what,
                             const std::string& with) {
    if (what.empty()) return text;
    std::string upperText = UpperAscii(text), upperWhat = UpperAscii(what), out;
    size_t pos = 0;
    for (;;) {
        size_t at = upperText.find(upperWhat, pos);
        if (at == std::string::npos) break;
        out.append(text, pos, at - pos);
        out += with;
        pos = at + what.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string GetVariableValue(SetupContext& ctx, const std::string& name) {
    for (const Variable& v : Variables()) {
        if (!EqualsNoCase(v.name, name)) continue;
        std::string value = v.value(ctx);
        if (!value.empty() && value.back() == '\\') value.pop_back();
        return value;
    }
    Raise<ProgramError>("no built-in variable " + name);
}

std::string ReadEnvironmentVariable(SetupContext& ctx, const std::string& name) {
    std::string value;
    try {
        if (!ctx.platform.system.Environment(name, &value)) value.clear();
    } catch (const Error&) {
        value.clear();
    }
    return value;
}

std::string ExpandVariables(SetupContext& ctx, const std::string& text) {
    // "<#>" becomes a line break in the text and in each value as it goes
    // in, but for the values the user typed, so that a "<#>" typed into a
    // path or a name stays as typed. No variable's name holds "<#>" or
    // overlaps one: breaking them first finds every name as before.
    const std::string br = "<#>", crlf = "\r\n";
    std::string r = ReplaceAllNoCase(text, br, crlf);
    std::string upper = UpperAscii(r);
    for (const Variable& v : Variables()) {
        if (upper.find(UpperAscii(v.name)) == std::string::npos) continue;
        try {
            std::string value = GetVariableValue(ctx, v.name);
            if (!v.typed) value = ReplaceAllNoCase(value, br, crlf);
            r = ReplaceAllNoCase(r, v.name, value);
            upper = UpperAscii(r);
        } catch (const Error&) {
            // This variable stays as it is; the others go on.
        }
    }
    size_t open = r.find("<%");
    if (open != std::string::npos && r.find("%>") != std::string::npos) {
        std::string after = r.substr(open + 2);
        size_t close = after.find("%>");
        if (close != std::string::npos) {
            std::string name = after.substr(0, close);
            r = ReplaceAllNoCase(r, "<%" + name + "%>",
                                 ReplaceAllNoCase(ReadEnvironmentVariable(ctx, name), br, crlf));
        }
    }
    return r;
}

std::string FormatOrAppend(const std::string& format, const std::string& argument,
                           const char* separator) {
    try {
        return FormatMessageText(format, argument);
    } catch (const FormatError&) {
        return format + separator + argument;
    }
}

std::string FormatMessageText(const std::string& format, const std::string& argument) {
    // The argument goes in as it stands (a path or a name may hold "<#>");
    // the format's own text before and after it has its line breaks.
    std::string out, piece;
    bool used = false;
    auto flush = [&] {
        out += ReplaceAllNoCase(piece, "<#>", "\r\n");
        piece.clear();
    };
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            piece += format[i];
            continue;
        }
        char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (next == '%') {
            piece += '%';
        } else if (next == 's' && !used) {
            flush();
            out += argument;
            used = true;
        } else {
            throw FormatError("the text \"" + format + "\" holds a format other than one %s");
        }
        ++i;
    }
    flush();
    return out;
}

}  // namespace sk
