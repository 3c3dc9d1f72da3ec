// mksetup: builds a setup package from a setup script and its files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cab_writer.h"
#include "input_guards.h"
#include "package_builder.h"
#include "package_lister.h"
#include "project_text.h"
#include "project_checks.h"
#include "script_checker.h"
#include "setup_script.h"
#include "starter_project.h"

#ifndef SK_DEFAULTS_DIR
// A fallback for builds that do not set this folder at compile time; DefaultDefaults returns it
// last.
#define SK_DEFAULTS_DIR ""
#endif

namespace fs = std::filesystem;
using namespace mksetup;

namespace {

// Goes to stdout for --help and to stderr after several command-line errors. The options and exit
// codes it lists have to be kept in step with main.
const char kUsage[] =
    "usage: mksetup [OPTIONS] -o OUT SCRIPT   build the package OUT\n"
    "       mksetup check [OPTIONS] SCRIPT    check the script and its files, build nothing\n"
    "       mksetup --list PACKAGE            show a package's layout and check it\n"
    "       mksetup new DIR                   write a starter project into DIR\n"
    "\n"
    "Builds the setup package OUT from the setup script SCRIPT. Each [Files] line\n"
    "needs a [Sources] entry of the same number naming its source (relative to the\n"
    "script's folder, or absolute): a file, or on a line whose destination ends in \\\n"
    "a folder or pattern (dist/, dist/**, docs/*.html|!old*.html), expanded into one\n"
    "line per file. Language files (*qs.lng), qswizard.bmp, qsheader.bmp, a .ttf\n"
    "font, font.ini and the L*.rtf / R*.rtf texts are taken from the script's\n"
    "folder; what is missing comes from the project's defaults. A script with\n"
    "Uninstall=1 that installs no <InstallDir>\\Uninstall.exe gets a [Files] line\n"
    "that does, from the uninstaller.\n"
    "\n"
    "  -o OUT              the package to write\n"
    "  --stub FILE         the setup program to append to (default: setup.exe beside mksetup)\n"
    "  --defaults DIR      folder of the default language file and pictures\n"
    "  --uninstaller FILE  the uninstaller to add (default: Uninstall.exe beside mksetup)\n"
    "  --no-uninstaller    add no uninstaller\n"
    "  --compression mszip | lzx[:WINDOW]\n"
    "                      of the payload files (default mszip; LZX window 15 to 21, default 21)\n"
    "  -j N                compress N files at once (default: one per core)\n"
    "  --strict            a warning about the script stops the build too\n"
    "  --lax               errors in the script are only warned about\n"
    "  --allow-key K       accept the [Setup] key K, which the setup does not read\n"
    "  --codepage N        an ANSI package: the script and language files in Windows code\n"
    "                      page N (1252, or another the system converts), without the UTF-8\n"
    "                      mark; a character that page lacks is an error. Default: UTF-8.\n"
    "                      With --list: the code page to read an ANSI package's script in\n"
    "  --check             the same as the check command: report, build nothing\n"
    "  --quiet, -q         no progress line on the terminal\n"
    "  --list PACKAGE      show a package's layout and check every cabinet\n"
    "  new DIR             write a starter project (setup.ini and files/) into DIR, a new or\n"
    "                      empty folder\n"
    "  --version           the version of mksetup\n"
    "  --help, -h          this text\n"
    "\n"
    "Exit codes: 0 built (or checked) without an error; 1 an error in the script, its\n"
    "files or the package (with --strict also a warning); 2 a wrong command line.\n";

#ifndef SK_VERSION
#define SK_VERSION "0"
#endif

// The folder of the running program with symlinks resolved, so a link to mksetup elsewhere still
// finds the files beside the real one. Without /proc, argv[0] is taken against the current folder.
std::string SelfDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0);
    return self.parent_path().string();
}

// Looks beside the program first, then in a win32 folder next to the program's own. When neither
// file exists the first name is returned anyway, so that the caller has a path to check and to
// name.
std::string DefaultStub(const std::string& dir) {
    for (const char* rel : {"setup.exe", "../win32/setup.exe"}) {
        fs::path p = fs::path(dir) / rel;
        // The path is tidied as text only: /opt/bin/../win32/setup.exe becomes
        // /opt/win32/setup.exe.
        if (fs::exists(p)) return p.lexically_normal().string();
    }
    return (fs::path(dir) / "setup.exe").string();
}

// The same search as for the stub, used when --uninstaller gives no file and --no-uninstaller is
// absent.
std::string DefaultUninstaller(const std::string& dir) {
    for (const char* rel : {"Uninstall.exe", "../win32/Uninstall.exe"}) {
        fs::path p = fs::path(dir) / rel;
        if (fs::exists(p)) return p.lexically_normal().string();
    }
    return (fs::path(dir) / "Uninstall.exe").string();
}

std::string DefaultDefaults(const std::string& dir) {
    // The environment wins without a look at whether the folder exists. The folder beside the
    // program counts only if it holds the English language file; --defaults skips this function
    // altogether.
    if (const char* env = std::getenv("MKSETUP_DEFAULTS")) return env;
    fs::path beside = fs::path(dir) / "defaults";
    if (fs::exists(beside / "Englishqs.lng")) return beside.string();
    return SK_DEFAULTS_DIR;
}

// One line on the terminal while files are compressed; nothing when redirected.
void ShowProgress(uint64_t done, uint64_t total, int files, int filesTotal) {
    using Clock = std::chrono::steady_clock;
    // Set at the first call, so the rate is measured from the first report and not from the
    // program's start.
    static const Clock::time_point start = Clock::now();
    // Kept from call to call without a lock, so calls have to come one at a time.
    static Clock::time_point last;
    Clock::time_point now = Clock::now();
    bool end = files == filesTotal;
    // At most ten updates a second, but the last one is always shown, so the line ends on the full
    // count.
    if (!end && now - last < std::chrono::milliseconds(100)) return;
    last = now;
    double secs = std::chrono::duration<double>(now - start).count();
    // The first call can come with no time elapsed; a rate of 0 then also leaves out the time
    // left, which would divide by it.
    double rate = secs > 0 ? done / secs : 0;
    char left[32] = "";
    if (!end && rate > 0) {
        // 30 MB left at 0.4 MB/s is 75 seconds, shown as 1:15.
        long s = static_cast<long>((total - done) / rate);
        std::snprintf(left, sizeof left, ", %ld:%02ld left", s / 60, s % 60);
    }
    // The carriage return writes over the previous line, and the escape sequence clears what a
    // longer one would leave at its end.
    std::fprintf(stderr, "\r%d/%d files, %.1f/%.1f MB, %.1f MB/s%s\033[K", files, filesTotal,
                 done / 1e6, total / 1e6, rate / 1e6, left);
    if (end) std::fprintf(stderr, "\n");
}

// "mszip", "lzx" or "lzx:WINDOW".
bool ParseCompression(const std::string& s, CabCompression* c) {
    // On a false return c is left as it was.
    if (s == "mszip") {
        *c = CabCompression(CabMethod::Mszip);
        return true;
    }
    if (s.compare(0, 3, "lzx") != 0) return false;
    int window = 21;
    if (s.size() > 3) {
        // Exactly two digits must follow the colon, so lzx:9 and lzx:021 are refused and stoi
        // below has nothing to throw on.
        if (s[3] != ':' || s.size() != 6 || !std::isdigit(static_cast<unsigned char>(s[4])) ||
            !std::isdigit(static_cast<unsigned char>(s[5])))
            return false;
        window = std::stoi(s.substr(4));
    } else if (s.size() != 3) {
        return false;
    }
    // The same range that the LzxEncoder constructor accepts, so lzx:14 ends as a command-line
    // error and not as an exception in the middle of a build.
    if (window < 15 || window > 21) return false;
    *c = CabCompression(CabMethod::Lzx, window);
    return true;
}

}  // namespace

// Reads the whole command line first, then does one job: a starter project, a listing, or a check
// or build, in that order of precedence. A wrong command line returns 2, a failure during the work
// 1.
int main(int argc, char** argv) {
    std::string stub, out, script, list, defaults, starter, uninstaller;
    bool noUninstaller = false;
    CheckOptions checks;
    bool strict = false;
    CabCompression compression;
    // Stays 0 when no -j is given; an explicit 0 is refused below.
    unsigned jobs = 0;
    bool quiet = false;
    bool checkOnly = false;
    // 0 means that no code page was given.
    int codepage = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as the option's value and moves i past it, so the loop does
        // not see it again. The value may begin with a dash. When there is none the program ends
        // here.
        auto next = [&](const char* opt) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mksetup: %s needs a value\n%s", opt, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("mksetup %s\n", SK_VERSION);
            return 0;
        } else if ((a == "check" && i == 1) || a == "--check") {
            // The bare word is a command only as the first argument; further on, check would be
            // taken as the script's name.
            checkOnly = true;
        } else if (a == "--stub") {
            stub = next("--stub");
        } else if (a == "--uninstaller") {
            uninstaller = next("--uninstaller");
        } else if (a == "--no-uninstaller") {
            noUninstaller = true;
        } else if (a == "--defaults") {
            defaults = next("--defaults");
        } else if (a == "-o") {
            out = next("-o");
        } else if (a == "--list") {
            list = next("--list");
        } else if (a == "--strict") {
            strict = true;
        } else if (a == "--lax") {
            checks.lax = true;
        } else if (a == "--allow-key") {
            // This option may be repeated and its keys add up; for the options that take a single
            // value, the last one given wins.
            checks.allowedKeys.push_back(next("--allow-key"));
        } else if (a == "new" && i == 1) {
            starter = next("new");
        } else if (a == "--compression") {
            std::string v = next("--compression");
            if (!ParseCompression(v, &compression)) {
                std::fprintf(stderr,
                             "mksetup: --compression %s: give mszip, lzx or lzx:15 to lzx:21\n",
                             v.c_str());
                return 2;
            }
        } else if (a == "-j" || (a.size() > 2 && a.compare(0, 2, "-j") == 0)) {
            // Both -j 4 and -j4 are accepted.
            std::string v = a == "-j" ? next("-j") : a.substr(2);
            // The tests run left to right, so stoi sees only one to four digits and cannot
            // overflow; what is left is 1 to 9999.
            if (v.empty() || v.size() > 4 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1) {
                std::fprintf(stderr, "mksetup: -j %s: give a number of jobs from 1\n", v.c_str());
                return 2;
            }
            jobs = static_cast<unsigned>(std::stoi(v));
        } else if (a == "--codepage") {
            std::string v = next("--codepage");
            // The same order matters here: CodePageSupported is asked only about a number of at
            // most five digits.
            if (v.empty() || v.size() > 5 ||
                v.find_first_not_of("0123456789") != std::string::npos ||
                !CodePageSupported(std::stoi(v))) {
                std::fprintf(stderr,
                             "mksetup: --codepage %s: not a code page this system converts "
                             "(1252 always; leave it out for a UTF-8 package)\n",
                             v.c_str());
                return 2;
            }
            codepage = std::stoi(v);
        } else if (a == "--quiet" || a == "-q") {
            quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            // Comes after all the known options, so whatever still starts with a dash is a mistake
            // and is never taken for the script.
            std::fprintf(stderr, "mksetup: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else if (script.empty()) {
            script = a;
        } else {
            std::fprintf(stderr, "mksetup: more than one setup script given\n%s", kUsage);
            return 2;
        }
    }
    std::string self = SelfDir(argv[0]);
    try {
        // Needs no script or output, so it comes before the tests for those.
        if (!starter.empty()) {
            WriteStarterProject(starter);
            std::printf(
                "wrote %s/setup.ini and %s/files/; build it with: mksetup -o setup.exe "
                "%s/setup.ini\n",
                starter.c_str(), starter.c_str(), starter.c_str());
            return 0;
        }
        if (!list.empty()) {
            struct stat st;
            // Tested up front because a BuildError during a listing is reported below as a damaged
            // package, which would be misleading for a mistyped name.
            if (::stat(list.c_str(), &st) != 0) {
                std::fprintf(stderr, "mksetup: cannot read %s: %s\n", list.c_str(),
                             std::strerror(errno));
                return 1;
            }
            // Keeps a folder, device or FIFO from being opened as a package, and tells the user
            // what it is.
            if (!S_ISREG(st.st_mode)) {
                std::fprintf(stderr, "mksetup: cannot read %s: it is %s, not a package\n",
                             list.c_str(), FileKind(st.st_mode).c_str());
                return 1;
            }
            // An ANSI script carries no code page of its own to go by, so 1252 is assumed unless
            // --codepage says otherwise.
            ListPackage(list, stdout, codepage ? codepage : 1252);
            return 0;
        }
        // A check writes nothing and so needs no -o; a build needs both names.
        if (checkOnly && script.empty()) {
            std::fprintf(stderr, "mksetup: check needs a SCRIPT\n%s", kUsage);
            return 2;
        }
        if (!checkOnly && (out.empty() || script.empty())) {
            std::fprintf(stderr, "mksetup: give -o OUT and a SCRIPT\n%s", kUsage);
            return 2;
        }
        BuildOptions o;
        o.scriptPath = script;
        o.outputPath = out;
        o.stubPath = stub.empty() ? DefaultStub(self) : stub;
        o.defaultsDir = defaults.empty() ? DefaultDefaults(self) : defaults;
        if (!noUninstaller)
            o.uninstallerPath = uninstaller.empty() ? DefaultUninstaller(self) : uninstaller;
        o.compression = compression;
        o.jobs = jobs;
        // The progress line goes to stderr, so it is that stream which must be a terminal; with
        // stdout redirected the line still appears.
        if (!quiet && isatty(2)) o.progress = ShowProgress;
        o.checkOnly = checkOnly;
        o.codepage = codepage;
        o.note = [](const std::string& m) {
            std::fprintf(stderr, "mksetup: note: %s\n", m.c_str());
        };
        // A check appends to no stub and has to work without one. For a build this comes before
        // BuildPackage, so a bad stub is reported before any file is compressed.
        if (!checkOnly) RefuseEmptyStub(o.stubPath);
        // Made absolute so that the checks do not depend on how the script was named on the
        // command line.
        std::string scriptDir = fs::absolute(script).parent_path().string();
        size_t findings = 0;
        // Handed to BuildPackage as a callback. It holds main's variables by reference, which
        // works because they outlive the call, and it passes the number of findings out through
        // one of them.
        o.check = [&](const SetupScript& s, const std::vector<std::string>& sources,
                      const std::vector<Finding>& notes) {
            // A build refuses these itself after the check; a check alone reports them here.
            if (checkOnly) RefuseSizelessSources(sources);
            std::vector<Finding> all = CheckProject(s, scriptDir, checks);
            // Each note is copied because --lax lowers its level; CheckProject is given the same
            // setting in checks.
            for (Finding f : notes) {
                if (checks.lax) f.level = Finding::kWarning;
                all.push_back(f);
            }
            // Sorted by script line for reading. The sort is stable, so on one line the findings
            // of CheckProject stay ahead of the notes.
            std::stable_sort(all.begin(), all.end(),
                             [](const Finding& a, const Finding& b) { return a.line < b.line; });
            findings = all.size();
            ReportFindings(script, all, strict, stderr);
        };
        BuildResult r = BuildPackage(o);
        if (checkOnly) {
            // Reached only when BuildPackage returned without throwing, which is what the message
            // relies on.
            std::printf("%s: %zu finding(s), none that stops a build\n", script.c_str(), findings);
            return 0;
        }
        // The casts make the arguments match the printf formats, whatever integer types the result
        // uses.
        std::printf("%s: %llu bytes, %d payload files, %lld bytes to install\n", out.c_str(),
                    static_cast<unsigned long long>(r.packageSize), r.filesCount,
                    static_cast<long long>(r.filesSize));
        if (r.uninstallerLine >= 0)
            std::printf("[Files] line %d added: <InstallDir>\\Uninstall.exe from %s\n",
                        r.uninstallerLine, o.uninstallerPath.c_str());
        return 0;
    } catch (const BuildError& e) {
        // While listing, the error comes from reading the package, so the message blames that
        // file; otherwise the error's own text has to say what is wrong.
        if (!list.empty())
            std::fprintf(stderr, "mksetup: %s is damaged: %s\n", list.c_str(), e.what());
        else
            std::fprintf(stderr, "mksetup: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        // Catches what is no BuildError, such as a file system error from fs::exists or
        // fs::absolute, so that it too ends in a message and exit code 1.
        std::fprintf(stderr, "mksetup: %s\n", e.what());
        return 1;
    }
}
