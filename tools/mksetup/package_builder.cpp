#include "package_builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "base/ini_document.h"
#include "base/rich_text_limits.h"
#include "base/text_encoding.h"
#include "cab_writer.h"
#include "input_guards.h"
#include "platform/cabinet_directory.h"
#include "pe_resources.h"
#include "project_text.h"
#include "setup_script.h"
#include "source_expansion.h"
#include "stub_resources.h"
#include "base/package_layout.h"

namespace fs = std::filesystem;

namespace mksetup {
namespace {

constexpr uint64_t kMaxPackage = 0x7FFFFFFF;  // offsets are signed 32-bit

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && Lower(s.substr(s.size() - suffix.size())) == suffix;
}

struct FileLine {
    int key = 0;
    const ScriptLine* line = nullptr;
    std::string storedName;
    std::string source;
    std::string tempCab;
    uint64_t cabSize = 0;
    uint64_t size = 0;
};

// A folder beside the output for the payload cabinets; removed on every path.
class WorkFolder {
public:
    explicit WorkFolder(const fs::path& near) {
        std::random_device rd;
        for (int i = 0; i < 100; ++i) {
            fs::path p = near.parent_path() /
                         (near.filename().string() + ".parts" + std::to_string(rd() % 1000000));
            std::error_code ec;
            if (fs::create_directory(p, ec)) {
                path_ = p;
                return;
            }
        }
        throw BuildError("cannot create a temporary folder beside " + near.string());
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class OutFile {
public:
    explicit OutFile(const std::string& path) : path_(path) {
        f_ = std::fopen(path.c_str(), "wb+");
        if (!f_) throw BuildError("cannot create " + path + ": " + std::strerror(errno));
    }
    ~OutFile() {
        if (f_) std::fclose(f_);
    }
    std::FILE* get() { return f_; }
    void Close() {
        std::FILE* f = f_;
        f_ = nullptr;
        if (std::fclose(f) != 0)
            throw BuildError("cannot write " + path_ + ": " + std::strerror(errno));
    }

private:
    std::string path_;
    std::FILE* f_ = nullptr;
};

void AppendFile(std::FILE* out, const std::string& path, const std::string& outName) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) throw BuildError("cannot read " + path + ": " + std::strerror(errno));
    std::vector<char> buf(1 << 20);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) {
        if (std::fwrite(buf.data(), 1, n, out) != n) {
            std::fclose(in);
            throw BuildError("cannot write " + outName + ": " + std::strerror(errno));
        }
    }
    bool bad = std::ferror(in) != 0;
    std::fclose(in);
    if (bad) throw BuildError("cannot read " + path);
}

std::string Where(const SetupScript& s, const ScriptLine& l) {
    return s.name() + ":" + std::to_string(l.number);
}

std::vector<FileLine> ReadFileLines(const SetupScript& script, const fs::path& scriptDir) {
    std::map<int, FileLine> files;
    std::map<int, const ScriptLine*> sources;
    for (const ScriptLine& l : script.lines()) {
        if (l.parsed.kind != sk::IniFile::Line::kEntry) continue;
        bool isFiles = sk::EqualsNoCase(l.section, "Files");
        bool isSources = sk::EqualsNoCase(l.section, "Sources");
        if (!isFiles && !isSources) continue;
        const char* sec = isFiles ? "[Files]" : "[Sources]";
        int32_t key;
        const std::string& k = l.parsed.name;
        if (k.empty() || k.find_first_not_of("0123456789") != std::string::npos ||
            !sk::IniFile::ParseInteger(k, &key))
            throw BuildError(Where(script, l) + ": " + sec + " key \"" + k +
                             "\" is not a line number");
        // FilesCount is the last key + 1, a signed 32-bit number as well.
        if (key == INT32_MAX)
            throw BuildError(Where(script, l) + ": " + sec + " key \"" + k +
                             "\" is too large; the last line is " + std::to_string(INT32_MAX - 1));
        // The setup reads "1", never "01": such a line would be lost.
        if (k.size() > 1 && k[0] == '0')
            throw BuildError(Where(script, l) + ": " + sec + " key \"" + k +
                             "\" has a leading zero; write " + std::to_string(key));
        if (isFiles) {
            if (files.count(key))
                throw BuildError(Where(script, l) + ": [Files] line " + k + " is given twice");
            std::vector<std::string> f = SplitFields(l.parsed.value, "?");
            if (f.size() < 4)
                throw BuildError(
                    Where(script, l) + ": [Files] line " + k +
                    " does not split into four fields (destination?size?exist mode?uninstall)");
            const std::string& dest = f[0];
            // A line the expansion made from a name on disk that is no UTF-8.
            if (!sk::IsValidUtf8(dest))
                throw BuildError(Where(script, l) + ": [Files] line " + k + ": the destination " +
                                 sk::Cp1252ToUtf8(dest) +
                                 " is not UTF-8 (a file name in another encoding?)");
            size_t cut = dest.find_last_of("\\/");
            std::string name = cut == std::string::npos ? dest : dest.substr(cut + 1);
            if (!sk::IsFlatStoredName(name))
                throw BuildError(Where(script, l) + ": [Files] line " + k +
                                 ": the destination's file name \"" + name +
                                 "\" is not a plain file name");
            FileLine fl;
            fl.key = key;
            fl.line = &l;
            fl.storedName = name;
            files[key] = fl;
        } else {
            if (sources.count(key))
                throw BuildError(Where(script, l) + ": [Sources] line " + k + " is given twice");
            sources[key] = &l;
        }
    }
    for (auto& [key, fl] : files) {
        auto it = sources.find(key);
        if (it == sources.end())
            throw BuildError(Where(script, *fl.line) + ": [Files] line " + std::to_string(key) +
                             " has no [Sources] entry");
        fs::path src = it->second->parsed.value;
        if (src.is_relative()) src = scriptDir / src;
        fl.source = src.string();
        struct stat st;
        if (::stat(fl.source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            // Say where it was looked for: the usual slip is the wrong folder.
            std::string hint;
            const std::string& written = it->second->parsed.value;
            if (fs::path(written).is_relative())
                hint = " (relative to the script's folder " + scriptDir.string() + ")";
            if (written.find('\\') != std::string::npos)
                hint += "; write / between folders, a \\ is part of a Linux name";
            throw BuildError(Where(script, *it->second) + ": source file " + fl.source +
                             " is missing or not a file" + hint);
        }
        if (std::FILE* probe = std::fopen(fl.source.c_str(), "rb")) {
            std::fclose(probe);
        } else {
            throw BuildError(Where(script, *it->second) + ": source file " + fl.source +
                             " cannot be read: " + std::strerror(errno));
        }
        fl.size = static_cast<uint64_t>(st.st_size);
    }
    for (auto& [key, line] : sources)
        if (!files.count(key))
            throw BuildError(Where(script, *line) + ": [Sources] line " + std::to_string(key) +
                             " has no [Files] line");
    std::vector<FileLine> out;
    for (auto& [key, fl] : files) out.push_back(fl);
    return out;
}

// A license or readme text the setup would show without its formatting.
void RefuseUnshownRichText(const fs::path& p) {
    // No more than one byte past the largest is read: that one is refused.
    std::ifstream in(p, std::ios::binary);
    std::string rtf(sk::kRichTextMaxBytes + 1, '\0');
    in.read(&rtf[0], static_cast<std::streamsize>(rtf.size()));
    if (in.bad() || (in.fail() && !in.eof())) throw BuildError("cannot read " + p.string());
    rtf.resize(static_cast<size_t>(in.gcount()));
    const std::string refusal = sk::RichTextRefusal(rtf);
    if (!refusal.empty())
        throw BuildError(p.string() + ": the setup cannot show this RTF text: " + refusal);
}

// The setup-data files from the script's folder, with the project's defaults
// for what is missing.
std::vector<fs::path> FindSetupDataFiles(const fs::path& scriptDir,
                                         const std::string& defaultsDir) {
    bool haveLanguage = false, haveWizard = false, haveHeader = false;
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& de : fs::directory_iterator(scriptDir, ec)) {
        std::string n = de.path().filename().string();
        std::string l = Lower(n);
        bool take = EndsWithNoCase(n, "qs.lng") || l == "qswizard.bmp" || l == "qsheader.bmp" ||
                    EndsWithNoCase(n, ".ttf") || l == "font.ini" ||
                    ((l[0] == 'l' || l[0] == 'r') && EndsWithNoCase(n, ".rtf"));
        if (!take || l == "qssetup.ini") continue;
        // Anything that cannot be looked at (a dangling link, a link loop) is no setup-data file;
        // a FIFO or a device of such a name is refused rather than read.
        struct stat st;
        if (::stat(de.path().string().c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode))
            throw BuildError("the setup-data file " + de.path().string() + " is " +
                             FileKind(st.st_mode) + ", not a file");
        haveLanguage |= EndsWithNoCase(n, "qs.lng");
        haveWizard |= l == "qswizard.bmp";
        haveHeader |= l == "qsheader.bmp";
        found.push_back(de.path());
    }
    if (ec) throw BuildError("cannot list " + scriptDir.string() + ": " + ec.message());
    fs::path defaults = defaultsDir;
    if (!haveLanguage) found.push_back(defaults / "Englishqs.lng");
    if (!haveWizard) found.push_back(defaults / "qswizard.bmp");
    if (!haveHeader) found.push_back(defaults / "qsheader.bmp");
    for (const fs::path& p : found) {
        if (EndsWithNoCase(p.filename().string(), ".rtf")) RefuseUnshownRichText(p);
        struct stat st;
        if (EndsWithNoCase(p.filename().string(), "qs.lng") &&
            ::stat(p.string().c_str(), &st) == 0 &&
            static_cast<uint64_t>(st.st_size) > kMaxLanguageFileSize)
            throw BuildError("the language file " + p.string() + " holds " +
                             std::to_string(st.st_size) + " bytes, more than the " +
                             std::to_string(kMaxLanguageFileSize >> 20) +
                             " MiB a language file may have");
    }
    return found;
}

// Every file the build reads, for the output to be none of them: the
// defaults folder's files all count, as other builds read them too.
std::vector<BuildInput> BuildInputs(const BuildOptions& o, const std::vector<FileLine>& files,
                                    const std::vector<fs::path>& setupData) {
    std::vector<BuildInput> in = {{"the setup script", o.scriptPath}, {"the stub", o.stubPath}};
    if (!o.uninstallerPath.empty()) in.push_back({"the uninstaller", o.uninstallerPath});
    for (const FileLine& f : files) in.push_back({"the source file", f.source});
    for (const fs::path& p : setupData) in.push_back({"the setup-data file", p.string()});
    std::error_code ec;
    if (!o.defaultsDir.empty())
        for (const auto& de : fs::directory_iterator(o.defaultsDir, ec))
            in.push_back({"a file of the defaults folder", de.path().string()});
    return in;
}

// The setup-data files the setup reads as text, re-encoded for the package.
bool IsSetupText(const std::string& name) {
    return EndsWithNoCase(name, "qs.lng") || Lower(name) == "font.ini";
}

CabEntry SetupTextEntry(const std::string& storedName, const fs::path& p, const BuildOptions& o) {
    CabEntry e = EntryForFile(storedName, p.string());
    if (e.size > kMaxScriptSize) return e;  // no text the setup reads; the setup refuses it
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw BuildError("cannot read " + p.string());
    TextForm form;
    const std::string text = DecodeProjectText(bytes, &form);
    // Without a code page, only UTF-8 needs the mark: an ANSI file goes in as
    // it is, for the setup to read as it always has.
    if (form == TextForm::kCp1252 && o.note)
        o.note(p.string() + " is not UTF-8: " +
               (o.codepage ? "read as Windows-1252"
                           : "packaged as it is, for the setup to read in the ANSI code page"));
    if (o.codepage == 0 && form != TextForm::kUtf8) return e;
    e.sourcePath.clear();
    e.data = PackagedText(text, o.codepage, p.string());
    e.size = e.data.size();
    if (EndsWithNoCase(storedName, "qs.lng") && e.size > kMaxLanguageFileSize)
        throw BuildError("the language file " + p.string() + " holds " + std::to_string(e.size) +
                         " bytes in the package, more than the " +
                         std::to_string(kMaxLanguageFileSize >> 20) +
                         " MiB a language file may have");
    return e;
}

// The setup-data cabinet's entries: the files found and the packaged script.
std::vector<CabEntry> SetupDataFiles(const std::vector<fs::path>& found,
                                     const std::string& packagedScript, const BuildOptions& o) {
    std::vector<CabEntry> entries;
    for (const fs::path& p : found) {
        // The cabinet holds UTF-8 names; a name on disk in another encoding
        // is taken as Windows-1252, as its text would be.
        std::string name = p.filename().string();
        if (!sk::IsValidUtf8(name)) name = sk::Cp1252ToUtf8(name);
        entries.push_back(IsSetupText(name) ? SetupTextEntry(name, p, o)
                                            : EntryForFile(name, p.string()));
    }

    CabEntry script = EntryForFile("qssetup.ini", o.scriptPath);
    script.sourcePath.clear();
    script.data = packagedScript;
    script.size = packagedScript.size();
    script.attribs = 0x20;
    entries.push_back(script);
    std::sort(entries.begin(), entries.end(), [](const CabEntry& a, const CabEntry& b) {
        return Lower(a.storedName) < Lower(b.storedName);
    });
    return entries;
}

// With a code page, every line of the script must fit in it; the error names
// the line as the packager wrote it.
void RefuseLinesOutsideCodePage(const SetupScript& script, int codepage) {
    if (codepage == 0) return;
    std::string out, bad;
    for (const ScriptLine& l : script.lines()) {
        // [Sources] and the builder's keys stay behind.
        if (sk::EqualsNoCase(l.section, "Sources") ||
            (l.parsed.kind == sk::IniFile::Line::kEntry && sk::EqualsNoCase(l.section, "Setup") &&
             IsBuilderOnlyKey(l.parsed.name)))
            continue;
        if (!Utf8ToCodePage(codepage, l.text, &out, &bad))
            ThrowOutsideCodePage(Where(script, l), bad, codepage);
    }
}

// Writes every file's payload cabinet on a pool of threads. The first
// failure in [Files] order is the one reported, whatever the timing.
void CompressPayload(std::vector<FileLine>& files, const BuildOptions& o, uint64_t totalRaw) {
    unsigned jobs = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(files.size(), 1)));
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::exception_ptr> errors(files.size());
    std::mutex progressLock;
    uint64_t bytesDone = 0;
    int filesDone = 0;
    auto work = [&] {
        for (size_t i; !failed && (i = next++) < files.size();) {
            FileLine& f = files[i];
            try {
                OutFile cab(f.tempCab);
                uint64_t reported = 0;
                f.cabSize = WriteCabinet(cab.get(), {EntryForFile(f.storedName, f.source)},
                                         o.compression, [&](uint64_t n) {
                                             if (!o.progress) return;
                                             std::lock_guard<std::mutex> g(progressLock);
                                             bytesDone += n - reported;
                                             reported = n;
                                             o.progress(bytesDone, totalRaw, filesDone,
                                                        static_cast<int>(files.size()));
                                         });
                cab.Close();
                std::lock_guard<std::mutex> g(progressLock);
                bytesDone += f.size - reported;
                ++filesDone;
                if (o.progress)
                    o.progress(bytesDone, totalRaw, filesDone, static_cast<int>(files.size()));
            } catch (...) {
                errors[i] = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < jobs; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

constexpr const char kUninstallerDestination[] = "<InstallDir>\\Uninstall.exe";

// Whether a script that keeps an uninstall log installs no uninstaller of
// its own.
bool NeedsUninstaller(const SetupScript& script, const std::vector<FileLine>& files) {
    const ScriptLine* flag = script.Find("Setup", "Uninstall");
    int32_t on = 0;
    if (!flag || !sk::IniFile::ParseInteger(sk::Trim(flag->parsed.value), &on) || on == 0)
        return false;
    for (const FileLine& f : files)
        if (sk::EqualsNoCase(sk::Trim(SplitFields(f.line->parsed.value, "?")[0]),
                             kUninstallerDestination))
            return false;
    return true;
}

// The script with a [Files] line after the last one that installs the
// uninstaller, and its [Sources] entry.
SetupScript WithUninstaller(const SetupScript& script, int key, const std::string& path) {
    std::string text;
    for (const ScriptLine& l : script.lines()) text += l.text + l.ending;
    sk::IniDocument doc = sk::IniDocument::Parse(text);
    const std::string k = std::to_string(key);
    doc.Set("Files", k, std::string(kUninstallerDestination) + "??Overwrite?Yes");
    doc.Set("Sources", k, fs::absolute(path).string());
    return SetupScript::Parse(doc.Text(), script.name(), false);
}

}  // namespace

BuildResult BuildPackage(const BuildOptions& o) {
    if (!o.checkOnly) RefuseUnreplaceableOutput(o.outputPath);
    fs::path scriptDir = fs::absolute(o.scriptPath).parent_path();
    std::vector<Finding> notes;
    SetupScript loaded = SetupScript::Load(o.scriptPath);
    if (loaded.form() == TextForm::kCp1252 && o.note)
        o.note(o.scriptPath + " is not UTF-8: read as Windows-1252");
    SetupScript script = ExpandSources(loaded, scriptDir.string(), &notes);
    std::vector<FileLine> files = ReadFileLines(script, scriptDir);
    if (o.check) {
        std::vector<std::string> sources;
        for (const FileLine& f : files) sources.push_back(f.source);
        o.check(script, sources, notes);
    }
    int32_t uninstallerLine = -1;
    if (!o.uninstallerPath.empty() && NeedsUninstaller(script, files)) {
        struct stat us;
        if (::stat(o.uninstallerPath.c_str(), &us) != 0 || !S_ISREG(us.st_mode))
            throw BuildError(script.name() + " says Uninstall=1 and installs no " +
                             kUninstallerDestination + ", and the uninstaller " +
                             o.uninstallerPath +
                             " is missing (give --uninstaller FILE, or --no-uninstaller)");
        uninstallerLine = files.empty() ? 0 : files.back().key + 1;
        // The script's own lines passed above; only the added one is new.
        script = WithUninstaller(script, uninstallerLine, o.uninstallerPath);
        files = ReadFileLines(script, scriptDir);
    }
    RefuseLinesOutsideCodePage(script, o.codepage);
    if (o.checkOnly) return {};

    std::vector<std::string> sources;
    for (const FileLine& f : files) sources.push_back(f.source);
    RefuseSizelessSources(sources);
    const std::vector<fs::path> setupData = FindSetupDataFiles(scriptDir, o.defaultsDir);
    {
        std::vector<std::string> paths;
        for (const fs::path& p : setupData) paths.push_back(p.string());
        RefuseSizelessFiles(paths, "setup-data file");
    }
    RefuseOutputOverInputs(o.outputPath, BuildInputs(o, files, setupData));

    struct stat st;
    if (::stat(o.stubPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw BuildError("the stub " + o.stubPath + " is missing");
    // The package's own copy of the stub, with the packager's icon and
    // version: N is its size.
    const StubImage stub = BrandStub(script, scriptDir.string(), o.stubPath);
    const uint64_t stubSize = stub.bytes.size();
    if (!stub.iconPath.empty() && SameFile(o.outputPath, stub.iconPath))
        throw BuildError("the output " + o.outputPath + " is the icon " + stub.iconPath +
                         "; choose another -o");

    BuildResult r;
    uint64_t totalRaw = 0;
    for (const FileLine& f : files) totalRaw += f.size;
    if (totalRaw > INT32_MAX)
        throw BuildError(
            "the payload files hold " + std::to_string(totalRaw) +
            " bytes; the setup counts them in a signed 32-bit number, so at most 2 GiB - 1");
    r.filesSize = static_cast<int64_t>(totalRaw);
    r.filesCount = files.empty() ? 0 : files.back().key + 1;

    fs::path out = fs::absolute(o.outputPath);
    WorkFolder work(out);

    // Payload cabinets first: their sizes go into the script, which goes into
    // the setup-data cabinet in front of them.
    // Each cabinet goes to its own file, so any number are compressed at once
    // and the package is still the same bytes; only the workers' buffers sit
    // in memory.
    uint64_t packageSize = stubSize + sk::kTenDigits + sk::kTrailerSize;
    for (FileLine& f : files)
        f.tempCab = (work.path() / ("payload" + std::to_string(f.key) + ".cab")).string();
    CompressPayload(files, o, totalRaw);
    for (const FileLine& f : files) {
        packageSize += f.cabSize;
        if (packageSize > kMaxPackage)
            throw BuildError("the package would pass 2 GiB (at [Files] line " +
                             std::to_string(f.key) + ", " + f.source + ")");
    }

    std::vector<std::pair<int, uint32_t>> sizes;
    for (const FileLine& f : files) sizes.emplace_back(f.key, static_cast<uint32_t>(f.cabSize));
    const std::string packaged =
        PackagedText(script.Packaged(sizes, r.filesCount, r.filesSize), o.codepage, o.scriptPath);

    std::string dataCab = (work.path() / "setupdata.cab").string();
    uint64_t dataSize;
    {
        OutFile cab(dataCab);
        dataSize =
            WriteCabinet(cab.get(), SetupDataFiles(setupData, packaged, o), CabMethod::Mszip);
        cab.Close();
    }
    packageSize += dataSize;
    if (packageSize > kMaxPackage) throw BuildError("the package would pass 2 GiB");
    if (stubSize > kMaxPackage) throw BuildError("the stub is too large");

    std::string tmp = (work.path() / "package.tmp").string();
    {
        OutFile pkg(tmp);
        if (std::fwrite(stub.bytes.data(), 1, stub.bytes.size(), pkg.get()) != stub.bytes.size())
            throw BuildError("cannot write " + tmp + ": " + std::strerror(errno));
        std::string prefix = sk::FormatTenDigits(static_cast<int32_t>(dataSize));
        std::fwrite(prefix.data(), 1, prefix.size(), pkg.get());
        AppendFile(pkg.get(), dataCab, tmp);
        for (const FileLine& f : files) AppendFile(pkg.get(), f.tempCab, tmp);
        std::string trailer =
            std::string("ZYX") + sk::FormatTenDigits(static_cast<int32_t>(stubSize));
        if (std::fwrite(trailer.data(), 1, trailer.size(), pkg.get()) != trailer.size())
            throw BuildError("cannot write " + tmp + ": " + std::strerror(errno));
        pkg.Close();
    }
    // The checksum covers the appended data as well.
    if (stub.changed) WritePeChecksum(tmp, stub.checksumOffset);
    std::error_code ec;
    fs::permissions(tmp,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
    fs::rename(tmp, out, ec);
    if (ec) throw BuildError("cannot write " + out.string() + ": " + ec.message());
    r.packageSize = packageSize;
    r.uninstallerLine = uninstallerLine;
    return r;
}

}  // namespace mksetup
