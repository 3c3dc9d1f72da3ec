#include "project_checks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/ascii.h"
#include "base/ini_file.h"
#include "completion/launching.h"
#include "platform/bitmap_check.h"
#include "script/setup_keys.h"
#include "script/variables.h"

namespace fs = std::filesystem;

namespace mksetup {
namespace {

using sk::EqualsNoCase;

std::string Lower(std::string s) {
    for (char& c : s) c = sk::LowerAscii(c);
    return s;
}
bool EndsNoCase(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == Lower(tail);
}

struct Picture {
    const char* name;
    int width, height;
};
const Picture kPictures[] = {{"qswizard.bmp", 500, 314}, {"qsheader.bmp", 498, 55}};

uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

class ProjectChecker {
public:
    ProjectChecker(const SetupScript& s, const std::string& dir) : script_(s), dir_(dir) {
        std::string text;
        for (const ScriptLine& l : s.lines()) text += l.text + "\n";
        ini_ = sk::IniFile::Parse(text);
        for (const std::string& v : sk::VariableNames())
            variables_.push_back(v.substr(1, v.size() - 2));
        std::error_code ec;
        for (const auto& de : fs::directory_iterator(dir, ec)) {
            std::error_code typeError;
            if (de.is_regular_file(typeError)) folder_.push_back(de.path().filename().string());
        }
        std::sort(folder_.begin(), folder_.end());
        for (const std::string& n : folder_)
            if (EndsNoCase(n, "qs.lng")) languages_.push_back(n.substr(0, n.size() - 6));
        // The builder adds the default English file to a folder without one.
        if (languages_.empty()) languages_.push_back("English");
    }

    std::vector<Finding> Run() {
        for (const ScriptLine& l : script_.lines()) {
            if (l.parsed.kind != sk::IniFile::Line::kEntry) continue;
            if (EqualsNoCase(l.section, "Setup") && EqualsNoCase(l.parsed.name, "InstallationPath"))
                CheckPath(l, l.parsed.value);
            else if (EqualsNoCase(l.section, "Files"))
                CheckFilesLine(l);
            else if (EqualsNoCase(l.section, "Registry"))
                CheckFlags(l, "*?", 6,
                           {{4, "overwrite", "an existing value is kept"},
                            {5, "uninstall", "the value stays after removal"}});
            else if (EqualsNoCase(l.section, "INI"))
                CheckFlags(l, "*?", 6,
                           {{4, "overwrite", "an existing value is kept"},
                            {5, "uninstall", "the value stays after removal"}});
            else if (EqualsNoCase(l.section, "Shortcuts"))
                CheckShortcut(l);
        }
        CheckNames();
        CheckPictures();
        CheckTexts();
        CheckLanguages();
        CheckFinishActions();
        return findings_;
    }

private:
    void Error(int line, const std::string& m) {
        findings_.push_back({Finding::kError, line, m, false});
    }
    void Warning(int line, const std::string& m) {
        findings_.push_back({Finding::kWarning, line, m, false});
    }

    int SetupLine(const char* key) const {
        if (const ScriptLine* l = script_.Find("Setup", key)) return l->number;
        for (const ScriptLine& l : script_.lines())
            if (l.parsed.kind == sk::IniFile::Line::kSection &&
                EqualsNoCase(l.parsed.name, "Setup"))
                return l.number;
        return 0;
    }

    struct Flag {
        size_t field;
        const char* what;
        const char* otherwise;
    };
    void CheckFlags(const ScriptLine& l, const char* sep, size_t fields, std::vector<Flag> flags) {
        std::vector<std::string> f = sk::SplitFields(l.parsed.value, sep);
        if (f.size() < fields) return;  // the field count is reported on its own
        for (const Flag& flag : flags) {
            const std::string& v = f[flag.field];
            if (EqualsNoCase(v, "Yes") || EqualsNoCase(v, "No")) continue;
            Error(l.number, "[" + l.section + "] line " + l.parsed.name + ": " + flag.what +
                                " field \"" + v +
                                "\" is neither Yes nor No; the setup reads it as No (" +
                                flag.otherwise + "); write Yes or No");
        }
    }

    void CheckFilesLine(const ScriptLine& l) {
        std::vector<std::string> f = sk::SplitFields(l.parsed.value, "?");
        if (f.size() < 4) return;
        CheckFlags(l, "?", 4, {{3, "uninstall", "the file stays after removal"}});
        const std::string& dest = f[0];
        destinations_.push_back(dest);
        if (dest.empty()) return;
        if (!CheckPath(l, dest)) return;
        bool variable = dest[0] == '<' && dest.find('>') != std::string::npos;
        bool drive = dest.size() >= 3 && std::isalpha(static_cast<unsigned char>(dest[0])) &&
                     dest[1] == ':' && (dest[2] == '\\' || dest[2] == '/');
        bool unc = dest.compare(0, 2, "\\\\") == 0;
        if (!variable && !drive && !unc) {
            std::string first = dest.substr(0, dest.find_first_of("\\/"));
            std::string near = Nearest(first, variables_);
            std::string hint =
                near.empty() ? "; begin it with <InstallDir>\\ or another variable"
                             : "; did you mean <" + near + ">" + dest.substr(first.size()) + "?";
            Error(l.number, "[Files] line " + l.parsed.name + ": the destination " + dest +
                                " begins with no variable and no drive: the file would be "
                                "written into the setup's working folder and never removed" +
                                hint);
        }
        if (dest.find('/') != std::string::npos)
            Warning(l.number, "[Files] line " + l.parsed.name + ": the destination " + dest +
                                  " holds forward slashes; Windows paths are written with \\");
    }

    void CheckShortcut(const ScriptLine& l) {
        std::vector<std::string> f = sk::SplitFields(l.parsed.value, "*?");
        for (size_t i : {0, 1, 4, 5})
            if (i < f.size() && !CheckPath(l, f[i])) return;
    }

    // %NAME% is not expanded by the setup; <NAME> or <%NAME%> is.
    bool CheckPath(const ScriptLine& l, const std::string& path) {
        for (size_t open = path.find('%'); open != std::string::npos;) {
            size_t close = path.find('%', open + 1);
            if (close == std::string::npos) break;
            std::string name = path.substr(open + 1, close - open - 1);
            bool inAngles = open > 0 && path[open - 1] == '<' && close + 1 < path.size() &&
                            path[close + 1] == '>';
            bool word = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '(' ||
                       c == ')';
            });
            if (!inAngles && word) {
                std::string near;
                for (const std::string& v : variables_)
                    if (EqualsNoCase(v, name)) near = v;
                Error(l.number, "%" + name + "% in " + path +
                                    " is an environment name, which the setup does not expand "
                                    "there; write " +
                                    (near.empty() ? "<%" + name + "%>" : "<" + near + ">"));
                return false;
            }
            open = path.find('%', close + 1);
        }
        return true;
    }

    void CheckNames() {
        namespace key = sk::key;
        if (sk::ReadSetupText(ini_, key::AppName).empty()) {
            std::string m =
                "no AppName: the wizard shows no product name, and the Add/Remove values are "
                "written into the ...\\Uninstall key itself, where they stay after removal; "
                "write AppName=...";
            if (sk::ReadSetupFlag(ini_, key::ShowAddRemove))
                Error(SetupLine(key::AppName), m);
            else
                Warning(SetupLine(key::AppName), m);
        }
        if (sk::ReadSetupText(ini_, key::AppVersion).empty())
            Warning(SetupLine(key::AppVersion),
                    "no AppVersion: the wizard and the Add/Remove entry show no version; write "
                    "AppVersion=...");
    }

    void CheckPictures() {
        for (const Picture& p : kPictures) {
            for (const std::string& n : folder_) {
                if (Lower(n) != p.name) continue;
                std::ifstream in(fs::path(dir_) / n, std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                const std::string b = bytes.str();
                std::string problem = PictureProblem(b);
                if (!problem.empty()) {
                    Error(0, n + " " + problem +
                                 ": the setup would report the package damaged at start-up "
                                 "(\"The setup file is corrupt. Code: 2\"); save it as a Windows "
                                 "BMP of " +
                                 std::to_string(p.width) + " x " + std::to_string(p.height));
                    continue;
                }
                int32_t w = 0, h = 0;
                if (U32(b, 14) == 12) {
                    w = static_cast<unsigned char>(b[18]) | static_cast<unsigned char>(b[19]) << 8;
                    h = static_cast<unsigned char>(b[20]) | static_cast<unsigned char>(b[21]) << 8;
                } else {
                    w = static_cast<int32_t>(U32(b, 18));
                    h = std::abs(static_cast<int32_t>(U32(b, 22)));
                }
                if (w != p.width || h != p.height)
                    Warning(0, n + " is " + std::to_string(w) + " x " + std::to_string(h) +
                                   ", not " + std::to_string(p.width) + " x " +
                                   std::to_string(p.height) + ": the setup stretches it to that");
            }
        }
    }

    bool InFolder(const std::string& name) const {
        for (const std::string& n : folder_)
            if (EqualsNoCase(n, name)) return true;
        return false;
    }

    void CheckTexts() {
        namespace key = sk::key;
        struct Page {
            const char* key;
            const char* prefix;
        };
        for (const Page& p : {Page{key::DialogLicense, "L"}, Page{key::DialogReadme, "R"}}) {
            if (!sk::ReadSetupFlag(ini_, p.key)) continue;
            if (InFolder(std::string(p.prefix) + "(Default).rtf")) continue;
            std::string missing;
            for (const std::string& lang : languages_)
                if (!InFolder(p.prefix + lang + ".rtf"))
                    missing +=
                        (missing.empty() ? "" : ", ") + std::string(p.prefix) + lang + ".rtf";
            // A warning: a page may be shown for its heading and agreement alone.
            if (!missing.empty())
                Warning(SetupLine(p.key), std::string(p.key) + " is on and the script's folder " +
                                              dir_ + " holds no " + missing + " and no " +
                                              p.prefix +
                                              "(Default).rtf: the page would show no text");
        }
        // What the setup reads of the .rtf and .ttf files the builder packs.
        int fonts = 0;
        for (const std::string& n : folder_) {
            if (EndsNoCase(n, ".ttf")) ++fonts;
            if (!EndsNoCase(n, ".rtf")) continue;
            char first = sk::LowerAscii(n[0]);
            std::string middle = n.size() > 5 ? n.substr(1, n.size() - 5) : std::string();
            bool read = EqualsNoCase(middle, "(Default)");
            for (const std::string& lang : languages_) read |= EqualsNoCase(middle, lang);
            if ((first == 'l' || first == 'r') && read) continue;
            std::string names;
            for (const std::string& lang : languages_) names += " L" + lang + ".rtf,";
            Warning(0, n + " in the script's folder is never shown: the setup reads" + names +
                           " L(Default).rtf and the same with R for the readme" +
                           (first == 'l' || first == 'r' ? " (it is packed all the same)"
                                                         : " (it is not packed)"));
        }
        if (fonts > 1)
            Warning(0, "the script's folder holds " + std::to_string(fonts) +
                           " .ttf fonts; the setup uses only the one it lists last");
    }

    void CheckLanguages() {
        for (const std::string& n : folder_) {
            if (!EndsNoCase(n, ".lng")) continue;
            if (EndsNoCase(n, "qs.lng") && n.size() > 6) continue;
            std::string stem = n.substr(0, n.size() - 4);
            Warning(0,
                    n +
                        " in the script's folder is no language file the setup finds (it is "
                        "not packed): they are named <Language>qs.lng" +
                        (stem.empty() || EndsNoCase(n, "qs.lng") ? std::string()
                                                                 : ", such as " + stem + "qs.lng"));
        }
        const ScriptLine* def = script_.Find("Setup", sk::key::DefaultLanguage);
        if (!def) return;
        const std::string& v = def->parsed.value;
        std::string near;
        for (const std::string& lang : languages_) {
            if (lang == v) return;
            if (EqualsNoCase(lang, v)) near = lang;
        }
        std::string all;
        for (const std::string& lang : languages_) all += (all.empty() ? "" : ", ") + lang;
        Error(def->number,
              "DefaultLanguage=" + v + " names no language file of the package (" + all +
                  "); the setup would start in " + languages_[0] +
                  (near.empty() ? std::string()
                                : "; did you mean " + near + "? (letter case counts)"));
    }

    bool Installed(const std::string& path) const {
        for (const std::string& d : destinations_)
            if (EqualsNoCase(d, path)) return true;
        return EqualsNoCase(path, "<InstallDir>\\Uninstall.exe") &&
               sk::ReadSetupFlag(ini_, sk::key::Uninstall);
    }

    void CheckFinishActions() {
        namespace key = sk::key;
        struct Action {
            const char* flag;
            const char* file;
        };
        for (const Action& a : {Action{key::LaunchFile, key::LaunchFileName},
                                Action{key::ViewReadme, key::ViewReadmeFile}}) {
            if (!sk::ReadSetupFlag(ini_, a.flag)) continue;
            std::string file = sk::ReadSetupText(ini_, a.file), target, parameters;
            // The setup opens the text's target; what follows " /" is its parameters.
            sk::SplitCommandText(file, &target, &parameters);
            if (file.empty())
                Error(SetupLine(a.flag), std::string(a.flag) + " is on and " + a.file +
                                             " is empty: the finish page offers to open nothing");
            else if (!Installed(target))
                Warning(SetupLine(a.file),
                        std::string(a.file) + " " + file +
                            " names no file that the package's [Files] installs");
        }
    }

    const SetupScript& script_;
    std::string dir_;
    sk::IniFile ini_;
    std::vector<std::string> variables_, folder_, languages_, destinations_;
    std::vector<Finding> findings_;
};

}  // namespace

std::string PictureProblem(const std::string& b) {
    if (sk::IsLoadableBitmap(b)) return "";
    if (b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "is a PNG picture, not a bitmap";
    if (b.compare(0, 3, "\xff\xd8\xff") == 0) return "is a JPEG picture, not a bitmap";
    if (b.compare(0, 2, "BM") != 0) return "is no Windows bitmap (it does not begin with BM)";
    return "is a bitmap the setup cannot load (an unknown header, size or bit depth, or pixels "
           "past its end)";
}

std::vector<Finding> CheckProject(const SetupScript& script, const std::string& scriptDir,
                                  const CheckOptions& options) {
    std::vector<Finding> all = CheckScript(script, options);
    // A script that is no script gets no further word.
    for (const Finding& f : all)
        if (f.fatal) return all;
    for (Finding f : ProjectChecker(script, scriptDir).Run()) {
        if (options.lax) f.level = Finding::kWarning;
        all.push_back(f);
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return all;
}

}  // namespace mksetup
