// mksetup: builds a setup package from a setup script and its files.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cab_writer.h"
#include "package_builder.h"
#include "package_lister.h"

#ifndef SK_DEFAULTS_DIR
#define SK_DEFAULTS_DIR ""
#endif

namespace fs = std::filesystem;
using namespace mksetup;

namespace {

const char kUsage[] =
    "usage: mksetup [--stub FILE] [--defaults DIR] [--uninstaller FILE | --no-uninstaller] -o OUT SCRIPT\n"
    "       mksetup --list PACKAGE\n"
    "\n"
    "Builds the setup package OUT from the setup script SCRIPT. Each [Files] line\n"
    "needs a [Sources] entry of the same number naming its source file (relative to\n"
    "the script's folder, or absolute). Language files (*qs.lng), qswizard.bmp,\n"
    "qsheader.bmp, a .ttf font, font.ini and the L*.rtf / R*.rtf texts are taken from\n"
    "the script's folder; what is missing comes from the project's defaults.\n"
    "A script with Uninstall=1 that installs no <InstallDir>\\Uninstall.exe gets a\n"
    "[Files] line that does, from the uninstaller.\n"
    "\n"
    "  --stub FILE     the setup program to append to (default: setup.exe beside mksetup)\n"
    "  --defaults DIR  folder of the default language file and pictures\n"
    "  --uninstaller FILE  the uninstaller to add (default: Uninstall.exe beside mksetup)\n"
    "  --no-uninstaller    add no uninstaller\n"
    "  -o OUT          the package to write\n"
    "  --list PACKAGE  show a package's layout and check every cabinet\n"
    "  --help          this text\n";

std::string SelfDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0);
    return self.parent_path().string();
}

std::string DefaultStub(const std::string& dir) {
    for (const char* rel : {"setup.exe", "../win32/setup.exe"}) {
        fs::path p = fs::path(dir) / rel;
        if (fs::exists(p)) return p.lexically_normal().string();
    }
    return (fs::path(dir) / "setup.exe").string();
}

std::string DefaultUninstaller(const std::string& dir) {
    for (const char* rel : {"Uninstall.exe", "../win32/Uninstall.exe"}) {
        fs::path p = fs::path(dir) / rel;
        if (fs::exists(p)) return p.lexically_normal().string();
    }
    return (fs::path(dir) / "Uninstall.exe").string();
}

std::string DefaultDefaults(const std::string& dir) {
    if (const char* env = std::getenv("MKSETUP_DEFAULTS")) return env;
    fs::path beside = fs::path(dir) / "defaults";
    if (fs::exists(beside / "Englishqs.lng")) return beside.string();
    return SK_DEFAULTS_DIR;
}

// A bar on the terminal while files are compressed; nothing when redirected.
void ShowProgress(uint64_t done, uint64_t total) {
    static int last = -1;
    int pct = total ? static_cast<int>(done * 100 / total) : 100;
    if (pct == last) return;
    last = pct;
    char bar[41];
    int fill = pct * 40 / 100;
    for (int i = 0; i < 40; ++i) bar[i] = i < fill ? '#' : '.';
    bar[40] = 0;
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f MB", bar, pct, done / 1e6);
    if (done >= total) std::fprintf(stderr, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string stub, out, script, list, defaults, uninstaller;
    bool noUninstaller = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
        } else if (!a.empty() && a[0] == '-') {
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
        if (!list.empty()) {
            ListPackage(list, stdout);
            return 0;
        }
        if (out.empty() || script.empty()) {
            std::fprintf(stderr, "mksetup: give -o OUT and a SCRIPT\n%s", kUsage);
            return 2;
        }
        BuildOptions o;
        o.scriptPath = script;
        o.outputPath = out;
        o.stubPath = stub.empty() ? DefaultStub(self) : stub;
        o.defaultsDir = defaults.empty() ? DefaultDefaults(self) : defaults;
        if (!noUninstaller) o.uninstallerPath = uninstaller.empty() ? DefaultUninstaller(self) : uninstaller;
        if (isatty(2)) o.progress = ShowProgress;
        BuildResult r = BuildPackage(o);
        std::printf("%s: %llu bytes, %d payload files, %lld bytes to install\n", out.c_str(),
                    static_cast<unsigned long long>(r.packageSize), r.filesCount, static_cast<long long>(r.filesSize));
        if (r.uninstallerLine >= 0)
            std::printf("[Files] line %d added: <InstallDir>\\Uninstall.exe from %s\n", r.uninstallerLine,
                        o.uninstallerPath.c_str());
        return 0;
    } catch (const BuildError& e) {
        if (!list.empty())
            std::fprintf(stderr, "mksetup: %s is damaged: %s\n", list.c_str(), e.what());
        else
            std::fprintf(stderr, "mksetup: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mksetup: %s\n", e.what());
        return 1;
    }
}
