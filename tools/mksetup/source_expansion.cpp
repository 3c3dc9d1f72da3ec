/*
 * Replaces each pair of [Files] and [Sources] lines that names a folder or a pattern by one pair
 * per file found on disk. A first pass over the keys decides whether there is anything to do; if
 * not, the script comes back as it was. Otherwise each [Files] key, in numeric order, is turned
 * into a list of items that get consecutive new numbers. The files come from a walk of the folder
 * before the first wildcard, matched segment by segment against the rest of the pattern and then
 * against the exclusions. Last, overlaps between lines are noted and the script is rebuilt in its
 * old line order from the numbered items.
 */
#include "source_expansion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "base/ascii.h"
#include "base/ini_file.h"
#include "cab_writer.h"
#include "platform/cabinet_directory.h"

namespace fs = std::filesystem;

namespace mksetup {
namespace {

using Parts = std::vector<std::string>;

// Empty parts are kept, and there is always at least one: "/a/" gives "", "a" and "", and an empty
// string gives one empty part. Callers may therefore use the first part without a test.
Parts SplitAt(const std::string& s, char sep) {
    Parts out;
    size_t start = 0;
    for (size_t cut; (cut = s.find(sep, start)) != std::string::npos; start = cut + 1)
        out.push_back(s.substr(start, cut - start));
    out.push_back(s.substr(start));
    return out;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Hidden names (".git", ".DS_Store") are matched only by a segment that
// itself starts with a dot, as in a shell.
bool HiddenAllowed(const std::string& segment, const std::string& name) {
    return name.empty() || name[0] != '.' || (!segment.empty() && segment[0] == '.');
}

// Segments against the path's names; "**" is any number of folders.
bool MatchPath(const Parts& segs, size_t si, const Parts& names, size_t ni, bool hiddenRule) {
    // The whole path must be used up: a pattern that ends at a folder does not match the files in
    // it.
    if (si == segs.size()) return ni == names.size();
    if (segs[si] == "**") {
        for (size_t k = ni; k <= names.size(); ++k) {
            if (MatchPath(segs, si + 1, names, k, hiddenRule)) return true;
            // Tested after the attempt at k, so that a next segment such as ".git" can still take
            // the hidden name itself; only "**" may not step over it.
            if (k < names.size() && hiddenRule && !HiddenAllowed("", names[k])) return false;
        }
        return false;
    }
    return ni < names.size() && (!hiddenRule || HiddenAllowed(segs[si], names[ni])) &&
           MatchName(segs[si], names[ni]) && MatchPath(segs, si + 1, names, ni + 1, hiddenRule);
}

struct Exclusion {
    Parts segs;
    bool folder = false;    // "cache/": a folder and all below it
    bool anywhere = false;  // no "/": a name at any depth
};

// The hidden rule is off here, so "!*.tmp" leaves out .x.tmp as well. names must hold at least the
// file's own name, since size() - 1 would wrap around on an empty list.
bool Excluded(const std::vector<Exclusion>& exclusions, const Parts& names) {
    for (const Exclusion& e : exclusions) {
        if (e.anywhere) {
            // With folder set the names above the file are tested, otherwise only the file's own
            // name, the last one.
            size_t last = e.folder ? names.size() - 1 : names.size();
            for (size_t i = e.folder ? 0 : names.size() - 1; i < last; ++i)
                if (MatchName(e.segs[0], names[i])) return true;
        } else if (e.folder) {
            // Tries each folder above the file: "docs/old/" leaves out docs/old/x/y.txt because
            // its first two names match.
            for (size_t n = 1; n < names.size(); ++n)
                if (MatchPath(e.segs, 0, Parts(names.begin(), names.begin() + n), 0, false))
                    return true;
        } else if (MatchPath(e.segs, 0, names, 0, false)) {
            return true;
        }
    }
    return false;
}

struct Found {
    Parts names;  // below the pattern's base folder
    std::string path;
};

// Every file below dir. Links to files are followed; links to folders are
// not gone into (a link loop would never end); hidden folders only when the
// pattern can match one.
void Walk(const fs::path& dir, Parts& names, bool hidden, std::vector<Found>* out,
          std::vector<std::string>* special) {
    // names is one list shared by the whole recursion: it holds the path below the base folder,
    // and each entry is pushed before use and popped after it.
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) throw BuildError("cannot list " + dir.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        const fs::path p = it->path();
        std::string name = p.filename().string();
        std::error_code linkError, targetError;
        // The status of the entry itself tells whether it is a link; the status taken below
        // follows the link to its target.
        fs::file_status ls = it->symlink_status(linkError);
        if (linkError) continue;
        bool link = fs::is_symlink(ls);
        fs::file_status st = fs::status(p, targetError);
        names.push_back(name);
        if (link && (targetError || !fs::exists(st))) {
            special->push_back(p.string() + " is a symbolic link to nothing");
        } else if (fs::is_directory(st)) {
            // A link to a folder ends here without being walked or reported.
            if (!link && (hidden || name[0] != '.')) Walk(p, names, hidden, out, special);
        } else if (fs::is_regular_file(st)) {
            out->push_back({names, p.string()});
        } else {
            special->push_back(p.string() + " is no regular file (a device, pipe or socket)");
        }
        names.pop_back();
    }
    // A failed increment makes the iterator equal to end, so the error shows only after the loop.
    // Without this test a listing that broke off would pass for a complete one.
    if (ec) throw BuildError("cannot list " + dir.string() + ": " + ec.message());
}

std::string Where(const SetupScript& s, const ScriptLine& l) {
    return s.name() + ":" + std::to_string(l.number);
}

// One line pair to be written. An empty source means that the [Files] line had no [Sources] line,
// and Rebuild then writes none.
struct Item {
    std::string value;   // the [Files] value
    std::string source;  // the [Sources] value
    bool same = false;   // the line as written, under its own key
};

// Accepts plain decimal numbers only, so that a number has one spelling: "0" and "17" pass, "",
// "07" and "+7" do not. The largest int32 value is refused too. On success *key holds the number.
bool CleanKey(const std::string& k, int32_t* key) {
    return !k.empty() && k.find_first_not_of("0123456789") == std::string::npos &&
           (k.size() == 1 || k[0] != '0') && sk::IniFile::ParseInteger(k, key) && *key < INT32_MAX;
}

std::string JoinFields(const Parts& f) {
    std::string v;
    for (size_t i = 0; i < f.size(); ++i) v += (i ? "?" : "") + f[i];
    return v;
}

// Good for a single Run, which fills numbered_ and origin_. It keeps a reference to the script and
// pointers to its lines, so the script must outlive it.
class Expander {
public:
    Expander(const SetupScript& s, const std::string& dir, std::vector<Finding>* findings)
        : script_(s), dir_(dir), findings_(findings) {}

    SetupScript Run() {
        // Ordered by number, not by place in the script; the new numbers follow this order.
        std::map<int32_t, const ScriptLine*> files, sources;
        for (const ScriptLine& l : script_.lines()) {
            if (l.parsed.kind != sk::IniFile::Line::kEntry) continue;
            bool isFiles = sk::EqualsNoCase(l.section, "Files");
            if (!isFiles && !sk::EqualsNoCase(l.section, "Sources")) continue;
            int32_t key;
            // Keys the builder refuses are reported by it, on the script as written.
            if (!CleanKey(l.parsed.name, &key)) return script_;
            auto& map = isFiles ? files : sources;
            // A key used twice in one section also leaves the script unexpanded.
            if (!map.emplace(key, &l).second) return script_;
        }
        bool any = false;
        for (auto& [key, fl] : files) {
            auto src = sources.find(key);
            if (src == sources.end()) continue;
            Parts f = sk::SplitFields(fl->parsed.value, "?");
            bool folder = !f.empty() && !f[0].empty() && f[0].back() == '\\';
            // A destination ending in a backslash counts even with a plain source, because Expand
            // must then add the file's name or look for a folder on disk.
            any |= folder || IsSourcePattern(src->second->parsed.value);
        }
        if (!any) return script_;
        // Its number would now belong to an expanded line.
        for (auto& [key, sl] : sources)
            if (!files.count(key))
                throw BuildError(Where(script_, *sl) + ": [Sources] line " + sl->parsed.name +
                                 " has no [Files] line");

        // Keys 0, 1 and 5, where 0 expands to three files, get the numbers 0 to 2, 3 and 4.
        int32_t next = 0;
        for (auto& [key, fl] : files) {
            auto src = sources.find(key);
            std::vector<Item> items = src == sources.end()
                                          ? std::vector<Item>{{fl->parsed.value, "", true}}
                                          : Expand(*fl, *src->second);
            for (Item& i : items) {
                // A line whose number changes cannot keep its text, so Rebuild has to write it
                // anew.
                if (i.same && key != next) i.same = false;
                numbered_[key].emplace_back(next++, i);
            }
        }
        // Comes after the last Expand call, as it holds pointers into origin_, which must not grow
        // any more.
        ReportNamedTwice();
        return Rebuild();
    }

private:
    // Returns at least one item or throws. A plain file gives one item, with its own name added if
    // the destination is a folder; a folder or pattern gives one item per matching file.
    std::vector<Item> Expand(const ScriptLine& fl, const ScriptLine& sl) {
        const std::string& written = sl.parsed.value;
        Parts f = sk::SplitFields(fl.parsed.value, "?");
        bool folderDest = !f.empty() && !f[0].empty() && f[0].back() == '\\';
        Parts fields = SplitAt(written, '|');
        std::string pattern = fields[0];
        fs::path whole =
            fs::path(pattern).is_relative() ? fs::path(dir_) / pattern : fs::path(pattern);
        bool isDir = fs::is_directory(whole);
        // A folder written without a final "/" is recognized only by looking on disk, and counts
        // as one only when the destination is a folder as well.
        if (!IsSourcePattern(written) && !(folderDest && isDir)) {
            if (f.empty()) return {{fl.parsed.value, written, true}};
            if (!folderDest) {
                origin_.push_back({&fl, f[0], whole.string()});
                return {{fl.parsed.value, written, true}};
            }
            // One file into a folder: under its own name.
            f[0] += fs::path(pattern).filename().string();
            origin_.push_back({&fl, f[0], whole.string()});
            return {{JoinFields(f), written}};
        }
        if (f.size() < 4) return {{fl.parsed.value, written, true}};  // refused later
        if (!folderDest)
            throw BuildError(Where(script_, fl) + ": [Files] line " + fl.parsed.name +
                             ": its source " + written +
                             " names a folder or a pattern, so the destination must be a folder "
                             "ending in \\ (such as <InstallDir>\\)");
        std::vector<Exclusion> exclusions;
        for (size_t i = 1; i < fields.size(); ++i) {
            std::string e = fields[i];
            // Refuses an empty field and a lone "!" too, so e still has a character when back() is
            // called below.
            if (e.size() < 2 || e[0] != '!')
                throw BuildError(Where(script_, sl) + ": [Sources] line " + sl.parsed.name +
                                 ": \"" + e + "\" after | is no exclusion (write !PATTERN)");
            e = e.substr(1);
            Exclusion x;
            x.folder = e.back() == '/';
            if (x.folder) e.pop_back();
            x.anywhere = e.find('/') == std::string::npos;
            x.segs = SplitAt(e, '/');
            exclusions.push_back(x);
        }
        // The folder named before the first wildcard is walked; the rest is matched.
        if (!pattern.empty() && pattern.back() == '/')
            pattern += "**";
        else if (isDir && !HasWildcard(pattern))
            pattern += "/**";
        Parts segs = SplitAt(pattern, '/');
        fs::path base = pattern[0] == '/' ? fs::path("/") : fs::path(dir_);
        size_t first = 0;
        while (first < segs.size() && !HasWildcard(segs[first])) {
            if (!segs[first].empty()) base /= segs[first];
            ++first;
        }
        Parts rest(segs.begin() + first, segs.end());
        std::string looked = " (looked in " + base.lexically_normal().string();
        if (fs::path(pattern).is_relative()) looked += ", relative to the script's folder " + dir_;
        looked += ")";
        if (rest.empty() || !fs::is_directory(base))
            throw BuildError(Where(script_, sl) + ": [Sources] line " + sl.parsed.name + ": " +
                             written + " matches no file" + looked);
        // One segment with a leading dot makes Walk enter every hidden folder; MatchPath still
        // decides name by name which files are taken.
        bool hidden = false;
        for (const std::string& s : rest) hidden |= !s.empty() && s[0] == '.';
        std::vector<Found> all;
        std::vector<std::string> special;
        Parts names;
        Walk(base, names, hidden, &all, &special);
        std::vector<Found> hits;
        for (Found& h : all)
            if (MatchPath(rest, 0, h.names, 0, true) && !Excluded(exclusions, h.names))
                hits.push_back(std::move(h));
        // Dangling links, devices and the like stop the build only if the pattern takes them and
        // no exclusion does.
        if (!special.empty()) {
            // Only what the pattern would have taken counts.
            for (const std::string& s : special) {
                fs::path p = s.substr(0, s.find(" is "));
                Parts n;
                for (const auto& part : p.lexically_relative(base)) n.push_back(part.string());
                if (MatchPath(rest, 0, n, 0, true) && !Excluded(exclusions, n))
                    throw BuildError(Where(script_, sl) + ": [Sources] line " + sl.parsed.name +
                                     ": " + s + "; leave it out with |!NAME");
            }
        }
        if (hits.empty())
            throw BuildError(Where(script_, sl) + ": [Sources] line " + sl.parsed.name + ": " +
                             written + " matches no file" + looked);
        // Directory order is unspecified, and the new numbers depend on this order. Names are
        // compared folder by folder, so a/z comes before a.txt, which a comparison of whole paths
        // would turn round.
        std::sort(hits.begin(), hits.end(),
                  [](const Found& a, const Found& b) { return a.names < b.names; });
        std::vector<Item> items;
        for (const Found& h : hits) {
            std::string dest = f[0];
            for (size_t i = 0; i < h.names.size(); ++i) {
                // Every folder on the way is tested as well as the file's name, since all of them
                // become part of the destination.
                if (!sk::IsFlatStoredName(h.names[i]))
                    throw BuildError(Where(script_, sl) + ": [Sources] line " + sl.parsed.name +
                                     ": " + h.path + ": \"" + h.names[i] +
                                     "\" is no name Windows allows; leave it out with |!NAME");
                // f[0] already ends in a backslash, so the first name gets none: "<InstallDir>\"
                // with css and a.css gives "<InstallDir>\css\a.css".
                dest += (i ? "\\" : "") + h.names[i];
            }
            // The other fields of the [Files] line are repeated for every file.
            Parts line = f;
            line[0] = dest;
            fs::path source = h.path;
            // A pattern written relative to the script's folder gives relative sources, an
            // absolute one keeps full paths.
            if (fs::path(fields[0]).is_relative()) source = source.lexically_relative(dir_);
            items.push_back({JoinFields(line), source.string()});
            origin_.push_back({&fl, dest, h.path});
        }
        return items;
    }

    // Two lines that install the same file, or one file installed twice.
    void ReportNamedTwice() {
        // The maps keep the first origin of each file and destination, so notes name the line that
        // came first in key order. Overlaps within one line are not noted.
        std::map<std::string, const Origin*> byFile;
        std::map<std::string, const Origin*> byDest;
        for (const Origin& o : origin_) {
            std::error_code ec;
            // The canonical path makes a link and its target count as one file. If it cannot be
            // resolved, only the destination is compared.
            fs::path real = fs::canonical(o.path, ec);
            if (!ec) {
                auto [it, fresh] = byFile.emplace(real.string(), &o);
                if (!fresh && it->second->line != o.line)
                    Note(*o.line, o.path + " is named by line " +
                                      std::to_string(it->second->line->number) +
                                      " as well: it is installed twice (as " + it->second->dest +
                                      " and " + o.dest + ")");
            }
            // Upper case, as Windows file names ignore letter case.
            auto [it, fresh] = byDest.emplace(sk::UpperAscii(o.dest), &o);
            if (!fresh && it->second->line != o.line)
                Note(*o.line, o.dest + " is installed by line " +
                                  std::to_string(it->second->line->number) +
                                  " as well; the later one overwrites it");
        }
    }
    void Note(const ScriptLine& l, const std::string& m) {
        if (findings_) findings_->push_back({Finding::kWarning, l.number, m, false});
    }

    // Goes through the old lines and puts the items of a key where its line stood. [Files] and
    // [Sources] lines take their numbers from the same list, so each pair keeps matching numbers.
    SetupScript Rebuild() {
        auto breaks = [](const std::string& e) { return e.find('\n') != std::string::npos; };
        const auto& lines = script_.lines();
        std::string eol = !lines.empty() && breaks(lines[0].ending) ? lines[0].ending : "\r\n";
        std::vector<ScriptLine> out;
        for (const ScriptLine& l : lines) {
            int32_t key;
            bool isFiles = sk::EqualsNoCase(l.section, "Files");
            bool entry = l.parsed.kind == sk::IniFile::Line::kEntry &&
                         (isFiles || sk::EqualsNoCase(l.section, "Sources")) &&
                         CleanKey(l.parsed.name, &key) && numbered_.count(key);
            if (!entry) {
                out.push_back(l);
                continue;
            }
            const auto& items = numbered_[key];
            for (size_t i = 0; i < items.size(); ++i) {
                const auto& [number, item] = items[i];
                if (!isFiles && item.source.empty()) continue;
                // The copy keeps the section and the number of the old line, the latter for error
                // messages.
                ScriptLine n = l;
                if (!item.same)
                    n.text = std::to_string(number) + "=" + (isFiles ? item.value : item.source);
                n.parsed = sk::IniFile::ParseLine(n.text);
                // Lines inside a group need a line break; the last one takes the old ending, so a
                // script that ended without a break still does.
                n.ending = i + 1 < items.size() ? (breaks(l.ending) ? l.ending : eol) : l.ending;
                out.push_back(std::move(n));
            }
        }
        return SetupScript::FromLines(script_.name(), std::move(out));
    }

    struct Origin {
        const ScriptLine* line;
        std::string dest, path;
    };
    const SetupScript& script_;
    std::string dir_;
    std::vector<Finding>* findings_;
    std::map<int32_t, std::vector<std::pair<int32_t, Item>>> numbered_;
    std::vector<Origin> origin_;
};

}  // namespace

// Looks at the text only; a folder named without a final "/" is found by Expand.
bool IsSourcePattern(const std::string& source) {
    return HasWildcard(source) || source.find('|') != std::string::npos ||
           (!source.empty() && source.back() == '/');
}

// Matches without recursion and minds letter case. star is the place of the latest "*" and mark
// the point in the name where the text after it is tried.
bool MatchName(const std::string& p, const std::string& n) {
    size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string::npos) {
            // On a mismatch the latest "*" takes one more character and matching resumes behind
            // it. For "*.js" and "a.b.js" the part ".js" fails at 0, 1 and 2 and fits at 3.
            // Earlier stars need no second try, because the latest can take whatever they would
            // have.
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Stars left over match nothing, so "a*" fits "a"; any other rest of the pattern means no
    // match.
    return pi == p.size();
}

SetupScript ExpandSources(const SetupScript& script, const std::string& scriptDir,
                          std::vector<Finding>* findings) {
    return Expander(script, scriptDir, findings).Run();
}

}  // namespace mksetup
