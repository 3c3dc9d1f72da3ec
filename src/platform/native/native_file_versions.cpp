#include "platform/native/native_file_versions.h"

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>

namespace sk {
namespace {

constexpr uint32_t kSubdirectory = 0x80000000u;
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kVsVersionInfo = 1;
constexpr uint32_t kFixedSignature = 0xFEEF04BDu;

// Little-endian reads that fail instead of running past the end.
class Bytes {
public:
    explicit Bytes(const std::string& b) : b_(b) {}
    bool Has(uint64_t off, uint64_t n) const { return off <= b_.size() && n <= b_.size() - off; }
    bool U16(uint64_t off, uint32_t* v) const {
        if (!Has(off, 2)) return false;
        *v = Byte(off) | Byte(off + 1) << 8;
        return true;
    }
    bool U32(uint64_t off, uint32_t* v) const {
        if (!Has(off, 4)) return false;
        *v = Byte(off) | Byte(off + 1) << 8 | Byte(off + 2) << 16 |
             static_cast<uint32_t>(Byte(off + 3)) << 24;
        return true;
    }

private:
    uint32_t Byte(uint64_t off) const { return static_cast<unsigned char>(b_[off]); }
    const std::string& b_;
};

struct Section {
    uint32_t va, vsize, rawSize, rawPtr;
};

// The file offset of an address of the loaded image.
bool MapRva(const std::vector<Section>& sections, uint32_t rva, uint64_t* off) {
    for (const Section& s : sections) {
        uint32_t extent = s.vsize > s.rawSize ? s.vsize : s.rawSize;
        if (rva >= s.va && rva - s.va < extent) {
            if (rva - s.va >= s.rawSize) return false;  // in the part never stored in the file
            *off = static_cast<uint64_t>(s.rawPtr) + (rva - s.va);
            return true;
        }
    }
    return false;
}

// The entry of a resource directory with this id, or the first entry when
// id is 0; its raw OffsetToData.
bool FindEntry(const Bytes& b, uint64_t dir, uint32_t id, uint32_t* target) {
    uint32_t named, ids;
    if (!b.U16(dir + 12, &named) || !b.U16(dir + 14, &ids)) return false;
    for (uint32_t i = 0; i < named + ids; ++i) {
        uint64_t e = dir + 16 + 8ull * i;
        uint32_t name, data;
        if (!b.U32(e, &name) || !b.U32(e + 4, &data)) return false;
        if (id == 0 || (i >= named && !(name & kSubdirectory) && name == id)) {
            *target = data;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ReadPeFileVersion(const std::string& image, FileVersion* version) {
    Bytes b(image);
    uint32_t mz, peOff, sig;
    if (!b.U16(0, &mz) || mz != 0x5A4D || !b.U32(0x3C, &peOff)) return false;
    if (!b.U32(peOff, &sig) || sig != 0x00004550) return false;
    uint64_t coff = peOff + 4ull, opt = coff + 20;
    uint32_t nsec, optSize, magic;
    if (!b.U16(coff + 2, &nsec) || !b.U16(coff + 16, &optSize) || !b.U16(opt, &magic)) return false;
    uint64_t countOff, dirsOff;
    if (magic == 0x10B) {  // PE32
        countOff = opt + 92;
        dirsOff = opt + 96;
    } else if (magic == 0x20B) {  // PE32+
        countOff = opt + 108;
        dirsOff = opt + 112;
    } else {
        return false;
    }
    uint32_t dirCount, resRva, resSize;
    if (!b.U32(countOff, &dirCount) || dirCount <= 2) return false;
    if (dirsOff + 24 > opt + optSize || !b.U32(dirsOff + 16, &resRva) ||
        !b.U32(dirsOff + 20, &resSize))
        return false;
    if (resRva == 0 || resSize == 0) return false;

    std::vector<Section> sections;
    for (uint32_t i = 0; i < nsec; ++i) {
        uint64_t s = opt + optSize + 40ull * i;
        Section sec;
        if (!b.U32(s + 8, &sec.vsize) || !b.U32(s + 12, &sec.va) || !b.U32(s + 16, &sec.rawSize) ||
            !b.U32(s + 20, &sec.rawPtr))
            return false;
        sections.push_back(sec);
    }
    uint64_t base;
    if (!MapRva(sections, resRva, &base)) return false;

    // Type, then name, then language: the first two are subdirectories.
    uint64_t dir = base;
    uint32_t entry = 0;
    const uint32_t path[3] = {kRtVersion, kVsVersionInfo, 0};
    for (int level = 0; level < 3; ++level) {
        if (!FindEntry(b, dir, path[level], &entry)) return false;
        bool sub = (entry & kSubdirectory) != 0;
        if (sub != (level < 2)) return false;
        dir = base + (entry & ~kSubdirectory);
    }
    uint32_t dataRva, dataSize;
    if (!b.U32(dir, &dataRva) || !b.U32(dir + 4, &dataSize)) return false;
    uint64_t data;
    if (!MapRva(sections, dataRva, &data) || !b.Has(data, dataSize)) return false;

    // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO"
    // in UTF-16 with its terminator, padding to 32 bits, then the fixed info.
    static const char kKey[] = "VS_VERSION_INFO";
    uint32_t length, valueLength;
    if (!b.U16(data, &length) || !b.U16(data + 2, &valueLength)) return false;
    for (size_t i = 0; i < sizeof kKey; ++i) {
        uint32_t c;
        if (!b.U16(data + 6 + 2 * i, &c) || c != static_cast<unsigned char>(kKey[i])) return false;
    }
    uint64_t fixed = data + 40;
    uint32_t fixedSig, ms, ls;
    if (valueLength < 52 || length > dataSize || fixed + 52 > data + length) return false;
    if (!b.U32(fixed, &fixedSig) || fixedSig != kFixedSignature) return false;
    if (!b.U32(fixed + 8, &ms) || !b.U32(fixed + 12, &ls)) return false;
    version->part[0] = static_cast<uint16_t>(ms >> 16);
    version->part[1] = static_cast<uint16_t>(ms);
    version->part[2] = static_cast<uint16_t>(ls >> 16);
    version->part[3] = static_cast<uint16_t>(ls);
    return true;
}

bool NativeFileVersions::ReadFileVersion(const std::string& path, FileVersion* version) {
    std::ifstream in(fs_.HostPath(path), std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    return ReadPeFileVersion(ss.str(), version);
}

bool NativeFileVersions::LastWriteTime(const std::string& path, LocalTime* time) {
    struct stat st;
    if (::stat(fs_.HostPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::tm tm;
    if (!::localtime_r(&st.st_mtime, &tm)) return false;
    time->year = tm.tm_year + 1900;
    time->month = tm.tm_mon + 1;
    time->day = tm.tm_mday;
    time->hour = tm.tm_hour;
    time->minute = tm.tm_min;
    time->second = tm.tm_sec;
    return true;
}

}  // namespace sk
