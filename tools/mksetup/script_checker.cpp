/*
 * Goes through a setup script as the setup would read it and collects findings on what would be
 * passed over, defaulted or left as it stands. Run first turns away what is no script text, then
 * hands each entry to the check for its section and at last judges the script as a whole. The line
 * checks gather the [Files] destinations and shortcut targets that this last step compares, so it
 * has to follow them. Nearest supplies the suggestions in the messages from a bounded edit
 * distance. ReportFindings prints the result and throws when it must stop the build.
 */
#include "script_checker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <map>
#include <unordered_set>
#include <utility>

#include "base/ascii.h"
#include "cab_writer.h"
#include "base/ini_file.h"
#include "engine/registry_entries.h"
#include "platform/system_queries.h"
#include "script/files_line.h"
#include "script/list_lines.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "stub_resources.h"
#include "wizard/page_table.h"

namespace mksetup {
namespace {

using sk::EqualsNoCase;
using sk::UpperAscii;

// Being listed only makes the section's name acceptable. Run has no check of its own for
// Extensions, whose entries are searched for unknown variables and nothing else, and it skips the
// entries of Sources entirely.
const std::vector<std::string> kSections = {"Setup", "Files",      "Shortcuts", "Registry",
                                            "INI",   "Extensions", "Sources"};
// Written by other building tools; the setup carries them without reading them.
const std::vector<std::string> kCarriedKeys = {"Version", "ExistMode", "NotRemove"};
// CheckSetupKey compares the first two characters with this, so a prefix of another length needs
// the numbers there changed too.
const char kKeyPrefix[] = "X-";
// Built from the tables in sk, so the names accepted here cannot drift from those.
const std::vector<std::string> kRoots(std::begin(sk::kRegistryRootNames),
                                      std::end(sk::kRegistryRootNames));
const std::vector<std::string> kRegTypes(std::begin(sk::kRegistryTypeNames),
                                         std::end(sk::kRegistryTypeNames));

bool InList(const std::string& s, const std::vector<std::string>& list) {
    for (const std::string& l : list)
        if (EqualsNoCase(s, l)) return true;
    return false;
}

// Gives an empty string when nothing is near, so callers append it without asking. For "Fils"
// among the sections, with brackets as open and close, it gives "; did you mean [Files]?".
std::string Suggest(const std::string& name, const std::vector<std::string>& candidates,
                    const std::string& open = "", const std::string& close = "") {
    std::string n = Nearest(name, candidates);
    return n.empty() ? std::string() : "; did you mean " + open + n + close + "?";
}

// Asks only whether both signs occur, not whether a known name stands between them.
bool HasVariable(const std::string& s) {
    return s.find('<') != std::string::npos && s.find('>') != std::string::npos;
}

// Serves one run over one script. It holds references to the script and the options and pointers
// to the script's lines, so both must outlive it and the script must not change meanwhile.
class Checker {
public:
    Checker(const SetupScript& s, const CheckOptions& o) : script_(s), options_(o) {
        size_t n = 0;
        const sk::SetupKey* table = sk::SetupKeyTable(&n);
        for (size_t i = 0; i < n; ++i) keyNames_.push_back(table[i].name);
        // The names come with their angle brackets; the first and last characters are cut off
        // because CheckVariables compares the bare name.
        for (const std::string& v : sk::VariableNames())
            variableNames_.push_back(v.substr(1, v.size() - 2));
    }

    std::vector<Finding> Run() {
        // After this failure the lines mean nothing as sections and entries, so the one finding is
        // returned without others that would only follow from it.
        if (!CheckIsText()) return findings_;
        for (const ScriptLine& l : script_.lines()) {
            if (l.parsed.kind == sk::IniFile::Line::kSection) {
                CheckSection(l);
                continue;
            }
            if (l.parsed.kind != sk::IniFile::Line::kEntry) continue;
            // Tested before CheckVariables, so angle brackets in a source path raise no finding.
            if (EqualsNoCase(l.section, "Sources")) continue;
            CheckVariables(l);
            if (EqualsNoCase(l.section, "Setup"))
                CheckSetupKey(l);
            else if (EqualsNoCase(l.section, "Files"))
                CheckFilesLine(l);
            else if (EqualsNoCase(l.section, "Shortcuts"))
                CheckShortcut(l);
            else if (EqualsNoCase(l.section, "Registry"))
                CheckRegistry(l);
            else if (EqualsNoCase(l.section, "INI"))
                CheckIni(l);
        }
        // Needs destinations_ and shortcuts_ complete: [Files] may stand below [Shortcuts], so a
        // target cannot be judged while the lines are still being read.
        CheckWholeSetup();
        // Lowers the level only now, when all findings are in. Fatal ones stay errors.
        if (options_.lax)
            for (Finding& f : findings_)
                if (!f.fatal) f.level = Finding::kWarning;
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return findings_;
    }

private:
    void Error(int line, const std::string& m, bool fatal = false) {
        findings_.push_back({Finding::kError, line, m, fatal});
    }
    void Warning(int line, const std::string& m) {
        findings_.push_back({Finding::kWarning, line, m, false});
    }

    // Adds at most one finding and returns false with it. Binary data is looked for first, since
    // stray carriage returns or missing sections in such a file would give a misleading message.
    bool CheckIsText() {
        bool any = false, section = false;
        for (const ScriptLine& l : script_.lines()) {
            if (l.text.find('\0') != std::string::npos) {
                Error(l.number, "this is not a setup script: it holds binary data", true);
                return false;
            }
            any |= l.parsed.kind != sk::IniFile::Line::kOther;
            section |= l.parsed.kind == sk::IniFile::Line::kSection;
        }
        // The setup ends a line at a line feed only: what follows a lone
        // carriage return is read as part of the line before it.
        for (const ScriptLine& l : script_.lines()) {
            // Counts on the line's text coming without the carriage return of a CR LF ending; one
            // that is still there stands alone.
            if (l.text.find('\r') == std::string::npos) continue;
            Error(l.number,
                  "a carriage return without a line feed (CR-only line endings): the setup ends "
                  "lines at a line feed only, so it would read this line and the ones after it as "
                  "one; save the script with CR LF or LF line endings",
                  true);
            return false;
        }
        if (!any) {
            Error(0, "the script is empty: it has no section and no key");
            return false;
        }
        if (!section) {
            Error(0, "this is not a setup script: it has no section such as [Setup]", true);
            return false;
        }
        return true;
    }

    // Reported once, at the heading. The entries below an unknown section are still searched for
    // unknown variables.
    void CheckSection(const ScriptLine& l) {
        if (InList(l.parsed.name, kSections)) return;
        Error(l.number, "unknown section [" + l.parsed.name + "]; the setup does not read it" +
                            Suggest(l.parsed.name, kSections, "[", "]"));
    }

    void CheckSetupKey(const ScriptLine& l) {
        const std::string& k = l.parsed.name;
        const std::string& v = l.parsed.value;
        const sk::SetupKey* key = sk::FindSetupKey(k);
        if (!key) {
            // Four ways for a key outside the table to pass: carried for other tools, allowed by
            // option, read by the builder alone, or marked as the author's own. The size test
            // leaves a bare "X-" unknown, as it names nothing.
            if (InList(k, kCarriedKeys) || InList(k, options_.allowedKeys) || IsBuilderOnlyKey(k) ||
                (k.size() > 2 && EqualsNoCase(k.substr(0, 2), kKeyPrefix)))
                return;
            Error(l.number, "unknown [Setup] key " + k + "; the setup does not read it" +
                                Suggest(k, keyNames_) +
                                " (keys of your own begin with X-, or pass --allow-key " + k + ")");
            return;
        }
        // A text key takes whatever value it is given, so there is nothing to compare.
        if (key->type == sk::KeyType::Text) return;
        int32_t n = 0;
        bool number = sk::IniFile::ParseInteger(v, &n);
        if (key->type == sk::KeyType::Integer && !number)
            Error(l.number, std::string(key->name) + "=" + v +
                                ": not a number; the setup would use the default " + key->def);
        // Two cases with different results: a flag set to 2 is a number and would count as on,
        // while one set to yes is no number and falls back to the default. The message says which.
        if (key->type == sk::KeyType::Flag && (!number || (n != 0 && n != 1)))
            Error(l.number,
                  std::string(key->name) + "=" + v +
                      ": a flag is 0 or 1; the setup would read it as " +
                      (number ? std::string("on") : std::string("the default ") + key->def));
    }

    // Reads the line into line; false, with an error, when the run would pass it over.
    bool ReadListLine(const ScriptLine& l, sk::ListLine& line) {
        if (line.Parse(l.parsed.value)) return true;
        const size_t got = line.FieldCount(), want = line.Form().fields;
        std::string m = "[" + l.section + "] line " + l.parsed.name + " has " +
                        std::to_string(got) + " fields, not " + std::to_string(want) + " (" +
                        line.Form().names + "); the setup passes it over";
        // One field short, say 4 where 5 are wanted, is what a line with an empty last field looks
        // like, and the count alone would puzzle its author.
        if (got + 1 == want) m += " (an empty last field does not count)";
        Error(l.number, m);
        return false;
    }

    void CheckFilesLine(const ScriptLine& l) {
        std::vector<std::string> f = sk::SplitFields(l.parsed.value, "?");
        // Only too few fields are an error; what follows the fourth is not looked at.
        if (f.size() < 4) {
            Error(l.number, "[Files] line " + l.parsed.name + " has " + std::to_string(f.size()) +
                                " fields, not four (destination?size?exist mode?uninstall)");
            return;
        }
        // Stored before the exist mode is judged, so a wrong mode does not also bring a warning
        // that a shortcut's target is not installed. Upper case makes the lookup in Installed
        // ignore letter case.
        destinations_.insert(UpperAscii(f[0]));
        sk::ExistMode mode;
        if (!sk::ParseExistMode(f[2], &mode)) {
            std::string m = "[Files] line " + l.parsed.name + ": exist mode \"" + f[2] +
                            "\" is not one of " + sk::ExistModeList();
            std::vector<std::string> names;
            // Casts each index to the enum, which requires its values to run from 0 to
            // kExistModeCount - 1 without a gap.
            for (size_t i = 0; i < sk::kExistModeCount; ++i)
                names.push_back(sk::ExistModeName(static_cast<sk::ExistMode>(i)));
            std::string near = Nearest(f[2], names);
            Error(l.number, m + (near.empty() ? "; the setup would overwrite"
                                              : "; did you mean " + near + "?"));
        }
    }

    void CheckIni(const ScriptLine& l) {
        sk::IniLine ini;
        // Only the number of fields is checked. ReadListLine records the error itself, so its
        // result is not needed.
        ReadListLine(l, ini);
    }

    void CheckShortcut(const ScriptLine& l) {
        sk::ShortcutLine s;
        // Keeps the address of the line for the later warning, so l must be the script's own line
        // and not a copy.
        if (ReadListLine(l, s)) shortcuts_.push_back({&l, s.Target()});
    }

    void CheckRegistry(const ScriptLine& l) {
        sk::RegistryLine r;
        if (!ReadListLine(l, r)) return;
        const std::string root = r.Root();
        // A wrong root does not end the check: type and data are still examined, so one run shows
        // all that is wrong with the line.
        if (!InList(root, kRoots)) {
            // The short forms are too far from the full names for Nearest: HKLM has 4 letters and
            // HKEY_LOCAL_MACHINE 18, a gap of 14 where 6 edits are allowed.
            static const std::map<std::string, std::string> kShort = {
                {"HKCR", "HKEY_CLASSES_ROOT"},
                {"HKCU", "HKEY_CURRENT_USER"},
                {"HKLM", "HKEY_LOCAL_MACHINE"},
                {"HKU", "HKEY_USERS"}};
            auto s = kShort.find(UpperAscii(root));
            std::string hint =
                s != kShort.end() ? "; did you mean " + s->second + "?" : Suggest(root, kRoots);
            Error(l.number, "[Registry] line " + l.parsed.name + ": root \"" + root +
                                "\" is none of the four the setup knows; it would be written to "
                                "HKEY_CURRENT_USER" +
                                hint);
        }
        if (r.Type() == sk::RegistryType::Unknown) {
            std::string list;
            for (const std::string& t : kRegTypes) list += (list.empty() ? "" : ", ") + t;
            Error(l.number, "[Registry] line " + l.parsed.name + ": type \"" + r.TypeText() +
                                "\" is none of " + list + "; the setup writes nothing" +
                                Suggest(r.TypeText(), kRegTypes));
            // Without a known type there is no rule by which to judge the data.
            return;
        }
        // The data takes its final form only when the variable is replaced during the
        // installation, so its format cannot be judged here.
        if (HasVariable(r.Data())) return;
        int32_t n;
        std::string bytes;
        // n and bytes only receive the parsed values; what counts is whether the parsing succeeds.
        if (r.Type() == sk::RegistryType::Dword && !sk::IniFile::ParseInteger(r.Data(), &n))
            Error(l.number, "[Registry] line " + l.parsed.name + ": REG_DWORD data \"" + r.Data() +
                                "\" is not a 32-bit number (decimal, or hexadecimal after $)");
        if (r.Type() == sk::RegistryType::Binary && !sk::RegistryBinaryData(r.Data(), &bytes))
            Error(l.number, "[Registry] line " + l.parsed.name + ": REG_BINARY data \"" + r.Data() +
                                "\" is not pairs of hexadecimal digits each followed by one "
                                "separator (at most " +
                                std::to_string(sk::kMaxRegistryBinary) + " bytes)");
    }

    void CheckVariables(const ScriptLine& l) {
        const std::string& v = l.parsed.value;
        // The search goes on one character after the last "<", not after the ">". In
        // "<<InstallDir>" the first pass finds "<InstallDir", which is no name, and the second
        // finds InstallDir.
        for (size_t open = v.find('<'); open != std::string::npos; open = v.find('<', open + 1)) {
            size_t close = v.find('>', open + 1);
            // With no ">" after this "<" there is none after a later one either, so the rest of
            // the value is done.
            if (close == std::string::npos) return;
            std::string name = v.substr(open + 1, close - open - 1);
            if (name == "#") continue;
            // A name between percent signs is accepted whatever it is; no list is asked.
            if (name.size() >= 2 && name.front() == '%' && name.back() == '%') continue;
            // Only what looks like a variable: "a < b" in a text is left alone.
            if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                }))
                continue;
            if (InList(name, variableNames_)) continue;
            Error(l.number, "unknown variable <" + name + ">; the setup leaves it as it stands" +
                                Suggest(name, variableNames_, "<", ">"));
        }
    }

    bool Installed(const std::string& path) const {
        // Compares the paths as written, apart from letter case. Variables are not replaced, so a
        // shortcut and its [Files] line must name the folder in the same way.
        if (destinations_.count(UpperAscii(path))) return true;
        // The builder adds the uninstaller to a script that keeps a log.
        return EqualsNoCase(path, "<InstallDir>\\Uninstall.exe") &&
               sk::ReadSetupFlag(Ini(), sk::key::Uninstall);
    }

    const ScriptLine* SetupLine(const char* key) const { return script_.Find("Setup", key); }
    int SetupLineNumber(const char* key) const {
        if (const ScriptLine* l = SetupLine(key)) return l->number;
        for (const ScriptLine& l : script_.lines())
            if (l.parsed.kind == sk::IniFile::Line::kSection &&
                EqualsNoCase(l.parsed.name, "Setup"))
                return l.number;
        return 0;
    }

    // Values as the setup reads them: the first occurrence, the table's default.
    sk::IniFile Ini() const {
        // Joins and parses the whole script on each call, so a caller with several questions
        // should keep the result, as CheckWholeSetup does.
        std::string text;
        for (const ScriptLine& l : script_.lines()) text += l.text + "\n";
        return sk::IniFile::Parse(text);
    }

    // Each finding here is a warning, because the script can be read as written and only the
    // combination of its values is doubtful. Such findings stop a build only under strict.
    void CheckWholeSetup() {
        sk::IniFile ini = Ini();
        namespace key = sk::key;
        if (sk::ReadSetupFlag(ini, key::DisableUpdate) &&
            sk::ReadSetupInteger(ini, key::UpgradeMode) == 0)
            Warning(SetupLineNumber(key::DisableUpdate),
                    "DisableUpdate is on and UpgradeMode off: the package refuses to install where "
                    "no earlier "
                    "installation is found (write DisableUpdate=0 for a first installation)");
        // The pages before the installation that a Dialog* key turns on.
        bool page = false;
        for (const sk::PageSpec& p : sk::kPages)
            if (p.number < sk::kInstallingPage && p.dialogKey)
                page |= sk::ReadSetupFlag(ini, p.dialogKey);
        if (!page && !sk::ReadSetupFlag(ini, key::SilentInstall))
            Warning(SetupLineNumber(key::SilentInstall),
                    "no Dialog* page before the installation is on and SilentInstall is off: the "
                    "wizard shows no "
                    "page before it installs (turn on DialogWelcome or DialogReady, or set "
                    "SilentInstall=1)");
        for (const auto& [l, target] : shortcuts_) {
            if (!Installed(target))
                Warning(l->number, "[Shortcuts] line " + l->parsed.name + ": the target " + target +
                                       " is not installed by the package's [Files]");
        }
        std::string main = sk::ReadSetupText(ini, key::MainExecutable);
        // An empty MainExecutable names nothing and is no finding.
        if (!main.empty() && !Installed(main))
            Warning(
                SetupLineNumber(key::MainExecutable),
                "MainExecutable " + main + " names no file that the package's [Files] installs");
    }

    const SetupScript& script_;
    const CheckOptions& options_;
    std::vector<std::string> keyNames_, variableNames_;
    // Upper-cased, looked up once per shortcut: not a scan of every line.
    std::unordered_set<std::string> destinations_;
    std::vector<std::pair<const ScriptLine*, std::string>> shortcuts_;  // with the target
    std::vector<Finding> findings_;
};

}  // namespace

const std::vector<std::string>& KnownSections() { return kSections; }
const std::vector<std::string>& CarriedKeys() { return kCarriedKeys; }

// Keeps one row of the usual table: after pass i, row[j] is the distance between the first i
// letters of a and the first j of b. For "ab" and "b" the row starts as 0 1, becomes 1 1 after the
// a and 2 1 after the b, so the result is 1.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old value is saved before it is overwritten, because the next column needs it as
            // its diagonal.
            size_t up = row[j];
            bool same = sk::LowerAscii(a[i - 1]) == sk::LowerAscii(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

namespace {

// EditDistance when it is at most limit, else limit + 1. Only the band of
// cells within limit of the diagonal is filled, and a row that passes the
// limit everywhere ends the count: a name far longer than the candidate
// costs nothing.
size_t BoundedEditDistance(const std::string& a, const std::string& b, size_t limit,
                           std::vector<size_t>& row, size_t* cells) {
    // over stands for "too far". Cells are capped at it, so results beyond the limit all look
    // alike.
    const size_t n = a.size(), m = b.size(), over = limit + 1;
    // Each edit changes the length by at most one, so the gap in length is a lower bound for the
    // distance.
    if ((n > m ? n - m : m - n) > limit) return over;
    row.resize(m + 1);
    for (size_t j = 0; j <= m; ++j) row[j] = j <= limit ? j : over;
    for (size_t i = 1; i <= n; ++i) {
        // With limit 2 and m 10, row 5 covers columns 3 to 7. Cells farther from the diagonal need
        // more than limit insertions or deletions.
        const size_t lo = i > limit ? i - limit : 1, hi = std::min(m, i + limit);
        size_t diag = row[lo - 1];
        // The cell left of the band still holds an older row's value. It is read as the diagonal
        // first and then closed with over, unless it is column 0, whose true value is i.
        row[lo - 1] = lo == 1 ? std::min(i, over) : over;
        size_t least = row[lo - 1];
        for (size_t j = lo; j <= hi; ++j) {
            // Where the band grows by a column on the right, the row before did not reach it, and
            // up is the over set at the start.
            const size_t up = row[j];
            const bool same = sk::LowerAscii(a[i - 1]) == sk::LowerAscii(b[j - 1]);
            row[j] = std::min({up + 1, row[j - 1] + 1, diag + (same ? 0 : 1), over});
            diag = up;
            least = std::min(least, row[j]);
        }
        // Adding 1 before subtracting keeps this at 0 for an empty b, where hi is 0 and lo is 1.
        if (cells) *cells += hi + 1 - lo;
        // Later rows build on this one and costs do not shrink, so no later cell could come back
        // within the limit.
        if (least > limit) return over;
    }
    // The length test above ensures that the band of the last row reaches column m.
    return row[m];
}

// A third of the name may be wrong, and at least one letter.
size_t Allowed(const std::string& name, const std::string& candidate) {
    // Names of up to 5 letters may differ by one edit, those of 12 by four. The longer of the two
    // counts.
    return std::max<size_t>(1, std::max(name.size(), candidate.size()) / 3);
}

}  // namespace

std::string Nearest(const std::string& name, const std::vector<std::string>& candidates,
                    size_t* cells) {
    // The first candidate of the least distance, as a full search finds it,
    // but each distance counted only as far as it could still matter: a
    // least distance beyond what every candidate near enough in length
    // allows leaves no suggestion, whichever candidate it is; nor beyond the
    // best so far.
    size_t bound = 0;
    // For "Fils" among the sections, only Setup, Files and INI are near enough in length, each
    // allowing 1, so bound is 1. Setup then fails the letter test, and Files wins with distance 1.
    for (const std::string& c : candidates) {
        size_t gap = name.size() > c.size() ? name.size() - c.size() : c.size() - name.size();
        if (gap <= Allowed(name, c)) bound = std::max(bound, Allowed(name, c));
    }
    const std::string* best = nullptr;
    // One more than bound, so that a distance of exactly bound still wins the strict comparison
    // below.
    size_t bestDistance = bound + 1;
    std::vector<size_t> row;
    // The letters of the name, for a bound below the distance that is
    // quicker than the distance: the letters that the two do not share.
    std::array<size_t, 256> have{}, used{};
    bool counted = false;
    for (const std::string& c : candidates) {
        if (bestDistance == 0) break;
        size_t gap = name.size() > c.size() ? name.size() - c.size() : c.size() - name.size();
        // A gap equal to the best distance could at most tie, and a tie leaves the earlier
        // candidate in place.
        if (gap >= bestDistance) continue;
        // Counting waits until a candidate passes the length test, so a very long name that
        // matches none is not even read through.
        if (!counted) {
            for (char ch : name) ++have[static_cast<unsigned char>(sk::LowerAscii(ch))];
            counted = true;
        }
        size_t shared = 0;
        for (char ch : c) {
            unsigned char k = static_cast<unsigned char>(sk::LowerAscii(ch));
            // A letter is shared only as often as both hold it: "aab" and "abb" share one a and
            // one b, so shared is 2 and the distance is at least 3 - 2 = 1.
            if (used[k] < have[k]) ++shared;
            ++used[k];
        }
        // Clears only the entries this candidate touched, so that the next one starts from zero
        // without a pass over all 256.
        for (char ch : c) used[static_cast<unsigned char>(sk::LowerAscii(ch))] = 0;
        if (std::max(name.size(), c.size()) - shared >= bestDistance) continue;
        // The limit asks for a distance better than the best so far; when there is none, d comes
        // back equal to bestDistance and changes nothing. bestDistance is at least 1 here, so the
        // subtraction cannot wrap.
        size_t d = BoundedEditDistance(name, c, bestDistance - 1, row, cells);
        if (d < bestDistance) {
            bestDistance = d;
            best = &c;
        }
    }
    // bound was the most generous allowance among the candidates, so the winner must still meet
    // its own: a distance of 2 is dropped for two names of 4 letters, which allow 1.
    return best && bestDistance <= Allowed(name, *best) ? *best : std::string();
}

std::vector<Finding> CheckScript(const SetupScript& script, const CheckOptions& options) {
    return Checker(script, options).Run();
}

void ReportFindings(const std::string& file, const std::vector<Finding>& findings, bool strict,
                    std::FILE* err) {
    int errors = 0, warnings = 0;
    // All findings are printed before anything is thrown, so the user can correct them in one go.
    for (const Finding& f : findings) {
        std::fprintf(err, "%s\n", FormatFinding(file, f).c_str());
        (f.level == Finding::kError ? errors : warnings) += 1;
    }
    // The hint at --lax is left out when the only finding is fatal, since that option does not
    // lower it.
    if (errors)
        throw BuildError(file + ": " + std::to_string(errors) +
                         " error(s) in the setup script; no package written" +
                         (findings.size() == 1 && findings[0].fatal
                              ? ""
                              : " (--lax lets them through as warnings)"));
    // Reached only without errors. Errors that lax turned into warnings count here too, so strict
    // still stops on them.
    if (strict && warnings)
        throw BuildError(file + ": " + std::to_string(warnings) +
                         " warning(s) and --strict; no package written");
}

std::string FormatFinding(const std::string& file, const Finding& f) {
    std::string where = f.line > 0 ? file + ":" + std::to_string(f.line) : file;
    return where + (f.level == Finding::kError ? ": error: " : ": warning: ") + f.message;
}

}  // namespace mksetup
