/*
 * Walks a setup package from its end to its parts and prints what it finds, throwing BuildError at
 * the first thing that does not fit. The trailer gives the size of the program image, the ten
 * digits behind that image give the size of the setup-data cabinet, and the script in that cabinet
 * gives the size of each payload cabinet. A running position then has to land exactly on the
 * trailer. The reads go through one FileSource with a single file position, so each read seeks
 * first. Extracted files live in a TempFolder that is removed on return and on a throw.
 */
#include "package_lister.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <vector>

#include "cab_writer.h"
#include "input_guards.h"
#include "platform/cabinet_directory.h"
#include "pe_resources.h"
#include "project_text.h"
#include "base/text_encoding.h"
#include "platform/cabinet_reader.h"
#include "base/ini_file.h"
#include "engine/payload_files.h"
#include "project_checks.h"
#include "setup_script.h"
#include "base/package_layout.h"

namespace fs = std::filesystem;

namespace mksetup {
namespace {

class FileSource : public sk::ByteSource {
public:
    // Opens the file for the life of the object and takes the size once, so a file that grows
    // later is still listed at its first size.
    explicit FileSource(const std::string& path) : path_(path) {
        f_ = OpenRegularFile(path, "the package");
        std::fseek(f_, 0, SEEK_END);
        size_ = std::ftell(f_);
    }
    ~FileSource() override { std::fclose(f_); }
    int64_t Size() const override { return size_; }
    // Succeeds only when all n bytes were read. A region that crosses the end of the file is a
    // failure, not a short read.
    bool ReadAt(int64_t off, void* buf, size_t n) override {
        return std::fseek(f_, static_cast<long>(off), SEEK_SET) == 0 &&
               std::fread(buf, 1, n, f_) == n;
    }
    std::FILE* file() { return f_; }

    // Copies a region into a file of its own.
    void CopyOut(int64_t off, int64_t len, const std::string& to) {
        std::FILE* o = std::fopen(to.c_str(), "wb");
        if (!o) throw BuildError("cannot create " + to);
        std::vector<char> buf(1 << 20);
        std::fseek(f_, static_cast<long>(off), SEEK_SET);
        // Copies in pieces of at most 1 MiB, so a large cabinet never sits in memory whole. The
        // size of the last piece is what remains: 2.5 MiB go out as 1, 1 and 0.5 MiB.
        while (len > 0) {
            size_t n =
                static_cast<size_t>(std::min<int64_t>(len, static_cast<int64_t>(buf.size())));
            if (std::fread(buf.data(), 1, n, f_) != n || std::fwrite(buf.data(), 1, n, o) != n) {
                // The output has no owner that closes it during a throw, so it is closed by hand
                // first. The partial file stays behind in the caller's temporary folder.
                std::fclose(o);
                throw BuildError("cannot copy a cabinet out of " + path_);
            }
            len -= static_cast<int64_t>(n);
        }
        std::fclose(o);
    }

private:
    std::string path_;
    std::FILE* f_;
    int64_t size_ = 0;
};

// The first bytes of another source.
class Prefix : public sk::ByteSource {
public:
    Prefix(sk::ByteSource& src, int64_t size) : src_(src), size_(size) {}
    int64_t Size() const override { return size_; }
    // Refuses a read that crosses the shortened end even where the file has more bytes. With size_
    // 1003, ten bytes at 993 are read and ten at 994 are not. It keeps a reference, so src must
    // outlive it.
    bool ReadAt(int64_t off, void* buf, size_t n) override {
        return off >= 0 && off + int64_t(n) <= size_ && src_.ReadAt(off, buf, n);
    }

private:
    sk::ByteSource& src_;
    int64_t size_;
};

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        // create_directory returns false for a folder that is already there, so one left by
        // another run is never taken over. A new number is then tried, up to 100 times.
        for (int i = 0; i < 100 && path_.empty(); ++i) {
            fs::path p =
                fs::temp_directory_path() / ("mksetup-list" + std::to_string(rd() % 1000000));
            std::error_code ec;
            if (fs::create_directory(p, ec)) path_ = p;
        }
        if (path_.empty()) throw BuildError("cannot create a temporary folder");
    }
    // Uses the error_code form because a throw from a destructor during unwinding would end the
    // program. A folder that cannot be removed is left behind.
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path path_;
};

// Test-extracts one cabinet region and returns its directory.
sk::CabinetDirectory CheckCabinet(FileSource& src, int64_t off, int64_t len,
                                  const std::string& what, const fs::path& tmp,
                                  fs::path* extractedTo = nullptr) {
    // The directory reader is handed only the FILE and a length, so the shared position has to
    // stand at the start of the region before the call.
    std::fseek(src.file(), static_cast<long>(off), SEEK_SET);
    sk::CabinetDirectory dir;
    try {
        dir = sk::ReadCabinetDirectory(src.file(), static_cast<uint64_t>(len));
    } catch (const sk::CabinetError& e) {
        throw BuildError(what + ": " + e.what());
    }
    // The cabinet's own size field must agree with the size taken from the layout, or the next
    // part would be looked for at the wrong offset.
    if (dir.cabinetSize != len)
        throw BuildError(what + ": the cabinet says it is " + std::to_string(dir.cabinetSize) +
                         " bytes, the layout " + std::to_string(len));
    std::string cab = (tmp / "check.cab").string();
    fs::path into = tmp / "out";
    std::error_code ec;
    // The same "out" folder serves every call, so it is emptied first. What extractedTo points to
    // is therefore valid only until the next CheckCabinet with this tmp, or until tmp is
    // destroyed.
    fs::remove_all(into, ec);
    fs::create_directory(into);
    src.CopyOut(off, len, cab);
    try {
        sk::MakeCabinetReader()->ExtractAll(cab, into.string());
    } catch (const sk::CabinetError& e) {
        throw BuildError(what + ": " + e.what());
    }
    if (extractedTo) *extractedTo = into;
    return dir;
}

// Checks one payload cabinet the way the setup takes it: its directory by
// the setup's own rules and its file extracted by the setup's own reader.
sk::CabinetDirectory CheckPayload(FileSource& src, int64_t off, int64_t len,
                                  const std::string& what, const std::string& name,
                                  const fs::path& tmp) {
    const std::string cab = (tmp / "payload.cab").string();
    const std::string target = (tmp / "payload.out").string();
    std::error_code ec;
    // Removes the file of the previous payload, so that what lies at the target after the
    // extraction comes from this cabinet.
    fs::remove(target, ec);
    src.CopyOut(off, len, cab);
    try {
        sk::CabinetDirectory dir = sk::ReadPayloadDirectory(cab, name, nullptr);
        if (dir.cabinetSize != len)
            throw BuildError(what + ": the cabinet says it is " + std::to_string(dir.cabinetSize) +
                             " bytes, the layout " + std::to_string(len));
        sk::MakeCabinetReader()->ExtractSingle(cab, name, target, sk::CabinetSeen());
        return dir;
    } catch (const sk::CabinetError& e) {
        std::string why = e.what();
        // The reader names its copy; the layout names the cabinet.
        if (why.compare(0, cab.size() + 2, cab + ": ") == 0) why = why.substr(cab.size() + 2);
        throw BuildError(what + ": " + why);
    }
}

// The icon and version that Explorer shows of the package; nothing for an
// image that is no Windows program.
void PrintImageResources(FileSource& src, int32_t n, std::FILE* out) {
    // The limit is 67108864 bytes and keeps a damaged trailer from causing a huge allocation.
    // Passing it only skips the icon and version lines, not the checks that follow.
    if (n > (64 << 20) || n > src.Size()) return;  // no program image is this large
    std::string image(static_cast<size_t>(n), '\0');
    if (!src.ReadAt(0, &image[0], image.size()) || !PeImage::LooksLikePe(image)) return;
    try {
        PeImage pe = PeImage::Parse(image);
        for (const Resource& r : pe.resources()) {
            if (!r.type.name.empty()) continue;
            const unsigned char* d = reinterpret_cast<const unsigned char*>(r.data.data());
            if (r.type.id == kRtGroupIcon && r.data.size() >= 6)
                std::fprintf(out, "  icon group %u: %u images\n", r.name.id, d[4] | d[5] << 8);
            // Searches for the signature of the fixed version block, 0xFEEF04BD in little-endian
            // order, instead of walking the nodes in front of it.
            size_t at =
                r.type.id == kRtVersion ? r.data.find("\xBD\x04\xEF\xFE") : std::string::npos;
            if (at != std::string::npos && at + 16 <= r.data.size()) {
                auto word = [&](size_t i) { return unsigned(d[at + i] | d[at + i + 1] << 8); };
                std::fprintf(out, "  version %u.%u.%u.%u\n", word(10), word(8), word(14), word(12));
            }
        }
    } catch (const BuildError&) {
        // Its resources are the stub's own business; the layout is checked below.
    }
}

}  // namespace

void ListPackage(const std::string& path, std::FILE* out, int codepage) {
    FileSource src(path);
    const int64_t len = src.Size();
    // A signature sits behind the package, after up to 7 bytes of padding
    // that bring it to an 8-byte boundary.
    int64_t certAt = 0, certSize = 0, end = len;
    const bool signature = FindCertificateTable(src, &certAt, &certSize);
    if (signature) {
        end = certAt;
        char pad[8];
        // With a package of 1003 bytes and a signature at 1008, the bytes 1001 to 1007 are read
        // and the five zeros from 1003 are dropped. The loop stops at the trailer's last digit,
        // which is not a zero byte. Longer padding fails the trailer check below.
        const int64_t from = std::max<int64_t>(0, certAt - 7);
        if (src.ReadAt(from, pad, static_cast<size_t>(certAt - from)))
            while (end > from && pad[end - 1 - from] == '\0') --end;
    }
    Prefix package(src, end);
    int32_t n = 0;
    int64_t trailerPos = 0;
    if (!sk::FindPackageTrailer(package, &n, &trailerPos)) throw BuildError("no package trailer");
    if (trailerPos != end - sk::kTrailerSize)
        throw BuildError(std::string("the trailer is not in the last 13 bytes") +
                         (signature ? " before the signature" : "") + " (found at " +
                         std::to_string(trailerPos) + ")");
    char digits[10];
    // n is where the image ends and the ten digits begin. The sum is taken in 64 bits because n
    // may be close to the 32-bit limit.
    if (int64_t(n) + sk::kTenDigits > trailerPos || !src.ReadAt(n, digits, sizeof digits))
        throw BuildError("the trailer points outside the file");
    int32_t c = 0;
    if (!sk::ParseTenDigits(digits, &c))
        throw BuildError("the size prefix at " + std::to_string(n) + " is no number");
    // With n = 1000 and c = 500 the digits lie at 1000, the cabinet at 1010 and the first payload
    // cabinet at 1510.
    const int64_t dataAt = int64_t(n) + sk::kTenDigits;
    if (dataAt + c > trailerPos)
        throw BuildError("the setup-data cabinet runs past the end of the file");

    // Printing starts once the outer layout holds. A later failure leaves the lines printed so far
    // in out, followed by the exception and no "OK".
    std::fprintf(out, "package %s, %" PRId64 " bytes\n", path.c_str(), len);
    std::fprintf(out, "program image (N): %d bytes\n", n);
    PrintImageResources(src, n, out);
    TempFolder tmp;
    fs::path data;
    sk::CabinetDirectory dd = CheckCabinet(src, dataAt, c, "setup-data cabinet", tmp.path_, &data);
    std::fprintf(out, "setup-data cabinet (C): %d bytes at %" PRId64 ", %s\n", c, dataAt,
                 dd.folderCompression.empty()
                     ? "empty"
                     : sk::CompressionName(dd.folderCompression[0]).c_str());
    for (const sk::CabinetFileEntry& e : dd.files)
        std::fprintf(out, "  %10u  %s\n", e.size, e.name.c_str());

    // The setup loads both pictures before anything else and reports the
    // package damaged when it cannot.
    for (const char* picture : {"qswizard.bmp", "qsheader.bmp"}) {
        // Found in any letter case, as on Windows.
        fs::path file;
        for (const sk::CabinetFileEntry& e : dd.files)
            if (sk::EqualsNoCase(e.name, picture)) file = data / e.name;
        std::ifstream in(file, std::ios::binary);
        if (file.empty() || !in)
            throw BuildError(std::string("the setup-data cabinet holds no ") + picture);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string problem = PictureProblem(bytes.str());
        if (!problem.empty())
            throw BuildError(std::string(picture) + " " + problem +
                             ": the setup reports the package damaged at start-up (Code: 2)");
    }

    sk::IniFile ini;
    {
        std::ifstream in(data / "qssetup.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        std::string utf8 = bytes;
        // A marked script is UTF-8 and loses its three mark bytes. Plain ASCII reads the same
        // either way. Only the remaining case needs the code page.
        if (sk::StartsWithUtf8Bom(bytes))
            utf8.erase(0, 3);
        else if (!sk::IsAscii(bytes) && !CodePageToUtf8(codepage, bytes, &utf8))
            throw BuildError("the packaged script is no text of code page " +
                             std::to_string(codepage) + " (give its --codepage)");
        ini = sk::IniFile::Parse(utf8);
    }
    // Tells a missing script from one that merely lacks FilesCount, since both parse to an object
    // without the key. A script that is there without the key counts as 0.
    if (!ini.HasKey("Setup", "FilesCount") && !fs::exists(data / "qssetup.ini"))
        throw BuildError("the setup-data cabinet holds no qssetup.ini");
    int32_t count = ini.ReadInteger("Setup", "FilesCount", 0);
    // The setup's own rule; it reports a package that fails it as damaged.
    if (!sk::FilesCountMeetsLines(ini)) {
        const int32_t last = sk::LastFileLine(ini);
        throw BuildError("FilesCount is " + std::to_string(count) +
                         (last < 0 ? std::string(" but there is no [Files] line")
                                   : " but the last [Files] line is " + std::to_string(last)) +
                         "; the setup needs the last line's number + 1");
    }
    // The lines that exist, rather than every number below FilesCount.
    std::vector<int32_t> lines;
    for (const std::string& k : ini.Keys("Files")) {
        int32_t i;
        // Only the plain spelling of a number counts, because the value is fetched below by
        // std::to_string(i). "7" is taken and "07" is not, since a lookup of "7" would not ask for
        // that key.
        if (!k.empty() && k.find_first_not_of("0123456789") == std::string::npos &&
            (k == "0" || k[0] != '0') && sk::IniFile::ParseInteger(k, &i) && i < count)
            lines.push_back(i);
    }
    // The cabinets lie in numeric order, whatever order the script lists its lines in, and pos
    // depends on visiting them that way.
    std::sort(lines.begin(), lines.end());
    int64_t pos = dataAt + c;
    std::fprintf(out, "payload cabinets: %d\n", count);
    for (int32_t i : lines) {
        std::string value = ini.ReadText("Files", std::to_string(i));
        // An empty line has no cabinet, so pos stays where it is.
        if (value.empty()) continue;
        std::vector<std::string> f = SplitFields(value, "?");
        int32_t size = 0;
        if (f.size() < 4 || !sk::IniFile::ParseInteger(f[1], &size) || size < 0)
            throw BuildError("[Files] line " + std::to_string(i) +
                             " of the packaged script is malformed");
        std::string what = "payload cabinet " + std::to_string(i);
        if (pos + size > trailerPos) throw BuildError(what + " runs past the end of the file");
        // The cabinet is checked for the bare file name, without the folder of the target:
        // "<InstallDir>\docs\a.txt" gives "a.txt".
        const size_t cut = f[0].find_last_of("\\/");
        sk::CabinetDirectory pd =
            CheckPayload(src, pos, size, what,
                         cut == std::string::npos ? f[0] : f[0].substr(cut + 1), tmp.path_);
        std::fprintf(out, "  %d: offset %" PRId64 ", %d bytes, %s, \"%s\" %u bytes -> %s\n", i, pos,
                     size, sk::CompressionName(pd.folderCompression[0]).c_str(),
                     pd.files[0].name.c_str(), pd.files[0].size, f[0].c_str());
        pos += size;
    }
    // No cabinet was allowed past the trailer, so a difference here is a gap: bytes that no
    // [Files] line accounts for.
    if (pos != trailerPos)
        throw BuildError(std::to_string(trailerPos - pos) +
                         " bytes lie between the last cabinet and the trailer");
    std::fprintf(out, "trailer: ZYX%s at %" PRId64 "\n", sk::FormatTenDigits(n).c_str(),
                 trailerPos);
    if (signature)
        std::fprintf(out, "signature: %" PRId64 " bytes at %" PRId64 "\n", certSize, certAt);
    std::fprintf(out, "OK\n");
}

}  // namespace mksetup
