#include "platform/cabinet_directory.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/cabinet_reader.h"
#include "base/ascii.h"
#include "base/ini_file.h"

namespace sk {
namespace {

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Where the directory's bytes come from: an open file, or the bytes of a
// cabinet kept in memory while it is copied.
class Bytes {
public:
    virtual bool Read(unsigned char* buf, size_t n) = 0;

protected:
    ~Bytes() = default;
};
class FileBytes final : public Bytes {
public:
    explicit FileBytes(std::FILE* f) : f_(f) {}
    bool Read(unsigned char* buf, size_t n) override { return std::fread(buf, 1, n, f_) == n; }

private:
    std::FILE* f_;
};
class HeldBytes final : public Bytes {
public:
    HeldBytes(const unsigned char* p, size_t n) : p_(p), n_(n) {}
    bool Read(unsigned char* buf, size_t n) override {
        if (n_ - pos_ < n) return false;
        std::memcpy(buf, p_ + pos_, n);
        pos_ += n;
        return true;
    }

private:
    const unsigned char* p_;
    size_t n_, pos_ = 0;
};

// Reads the header, folders and file table in order; their length is only
// known as they are read.
class Reader {
public:
    Reader(Bytes& bytes, uint64_t available) : bytes_(bytes), available_(available) {}

    void Read(unsigned char* buf, size_t n, const char* what) {
        if (pos_ + n > available_ || !bytes_.Read(buf, n))
            Raise<CabinetError>(std::string("not a complete cabinet: ") + what + " is cut short");
        pos_ += n;
    }
    void Skip(uint64_t n, const char* what) {
        unsigned char tmp[256];
        while (n > 0) {
            size_t k = n > sizeof tmp ? sizeof tmp : static_cast<size_t>(n);
            Read(tmp, k, what);
            n -= k;
        }
    }
    // The file table follows the folders: libmspack reads it there whatever
    // the header says, and a gap would let it extract other names than the
    // ones checked here.
    void ExpectAt(uint64_t target, const char* what) {
        if (target < pos_)
            Raise<CabinetError>(std::string("damaged cabinet: ") + what + " overlaps");
        if (target > pos_)
            Raise<CabinetError>(std::string("damaged cabinet: ") + what +
                                " does not follow the folders");
    }
    std::string ReadName(const char* what) {
        std::string s;
        for (;;) {
            unsigned char c;
            Read(&c, 1, what);
            if (c == 0) return s;
            if (s.size() >= 256)
                Raise<CabinetError>(std::string("damaged cabinet: ") + what + " is too long");
            s.push_back(static_cast<char>(c));
        }
    }

private:
    Bytes& bytes_;
    uint64_t available_;
    uint64_t pos_ = 0;
};

bool IsDeviceName(const std::string& name) {
    // The base name before the first dot decides: "nul.txt" is the device too.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    base = UpperAscii(std::move(base));
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* d : kDevices)
        if (base == d) return true;
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
        base[3] >= '0' && base[3] <= '9')
        return true;
    return false;
}

// A stored block is its own data: Windows' cabinet reader refuses one whose
// sizes differ (as a cabinet of another method whose type was changed has
// them), where libmspack would pass it.
void CheckStoredBlock(uint16_t typeCompress, const unsigned char* header) {
    if ((typeCompress & 0x000F) == kCabCompressNone && U16(header + 4) != U16(header + 6))
        Raise<CabinetError>("damaged cabinet: a stored data block holds " +
                            std::to_string(U16(header + 4)) + " bytes but says it gives " +
                            std::to_string(U16(header + 6)));
}

// Adds up the uncompressed sizes in the headers of a folder's data blocks,
// seeking over the data; false when the blocks run past the cabinet.
bool SumDataBlocks(std::FILE* f, long base, uint64_t available, uint64_t pos, unsigned blocks,
                   unsigned dataReserve, uint16_t typeCompress, uint64_t* total) {
    *total = 0;
    for (unsigned b = 0; b < blocks; ++b) {
        unsigned char h[8];
        if (pos + sizeof h > available ||
            std::fseek(f, base + static_cast<long>(pos), SEEK_SET) != 0 ||
            std::fread(h, 1, sizeof h, f) != sizeof h)
            return false;
        CheckStoredBlock(typeCompress, h);
        pos += sizeof h + dataReserve + U16(h + 4);
        *total += U16(h + 6);
    }
    return pos <= available;
}

}  // namespace

namespace {

// Where the first folder's data blocks are, for the sum of their sizes.
struct FirstFolder {
    unsigned folders = 0;
    uint32_t dataStart = 0;
    unsigned dataBlocks = 0;
    unsigned dataReserve = 0;
};

CabinetDirectory ParseDirectory(Bytes& bytes, uint64_t available, FirstFolder* first) {
    Reader r(bytes, available);
    unsigned char h[36];
    r.Read(h, sizeof h, "the header");
    if (std::memcmp(h, "MSCF", 4) != 0) Raise<CabinetError>("not a cabinet: no MSCF signature");
    CabinetDirectory dir;
    dir.cabinetSize = U32(h + 8);
    uint32_t coffFiles = U32(h + 16);
    if (h[25] != 1) Raise<CabinetError>("not a cabinet of a known version");
    uint16_t cFolders = U16(h + 26);
    uint16_t cFiles = U16(h + 28);
    dir.flags = U16(h + 30);
    if (dir.cabinetSize > available)
        Raise<CabinetError>("damaged cabinet: the file is shorter than its header says");
    unsigned cbFolderReserve = 0;
    first->folders = cFolders;
    if (dir.flags & 0x0004) {
        unsigned char res[4];
        r.Read(res, sizeof res, "the header");
        cbFolderReserve = res[2];
        first->dataReserve = res[3];
        r.Skip(U16(res), "the header reserve");
    }
    if (dir.flags & 0x0001) {
        r.ReadName("the previous cabinet's name");
        r.ReadName("the previous disk's name");
    }
    if (dir.flags & 0x0002) {
        r.ReadName("the next cabinet's name");
        r.ReadName("the next disk's name");
    }
    for (unsigned i = 0; i < cFolders; ++i) {
        unsigned char fo[8];
        r.Read(fo, sizeof fo, "the folder table");
        if (i == 0) {
            first->dataStart = U32(fo);
            first->dataBlocks = U16(fo + 4);
        }
        dir.folderCompression.push_back(U16(fo + 6));
        r.Skip(cbFolderReserve, "the folder table");
    }
    r.ExpectAt(coffFiles, "the file table");
    for (unsigned i = 0; i < cFiles; ++i) {
        unsigned char fe[16];
        r.Read(fe, sizeof fe, "the file table");
        CabinetFileEntry e;
        e.size = U32(fe);
        e.folderOffset = U32(fe + 4);
        e.folder = U16(fe + 8);
        e.date = U16(fe + 10);
        e.time = U16(fe + 12);
        e.attribs = U16(fe + 14);
        e.name = r.ReadName("the file table");
        if (e.folder < 0xFFFD && e.folder >= cFolders)
            Raise<CabinetError>("damaged cabinet: file \"" + e.name +
                                "\" names a folder that does not exist");
        dir.files.push_back(std::move(e));
    }
    return dir;
}

}  // namespace

CabinetDirectory ReadCabinetDirectory(std::FILE* f, uint64_t available) {
    const long base = std::ftell(f);
    FileBytes bytes(f);
    FirstFolder first;
    CabinetDirectory dir = ParseDirectory(bytes, available, &first);
    // What a payload cabinet, one file in one folder, is checked against; a
    // cabinet whose blocks cannot be walked fails when it is extracted.
    if (base >= 0 && first.folders == 1)
        dir.dataSizeKnown = SumDataBlocks(f, base, std::min<uint64_t>(available, dir.cabinetSize),
                                          first.dataStart, first.dataBlocks, first.dataReserve,
                                          dir.folderCompression[0], &dir.dataSize);
    return dir;
}

CabinetDirectory ReadCabinetDirectory(const std::vector<char>& cabinet, const std::string& path) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(cabinet.data());
    HeldBytes bytes(p, cabinet.size());
    FirstFolder first;
    try {
        CabinetDirectory dir = ParseDirectory(bytes, cabinet.size(), &first);
        if (first.folders != 1) return dir;
        // The data blocks' headers, as SumDataBlocks reads them from a file.
        const uint64_t end = std::min<uint64_t>(cabinet.size(), dir.cabinetSize);
        uint64_t pos = first.dataStart, total = 0;
        for (unsigned b = 0; b < first.dataBlocks; ++b) {
            if (pos + 8 > end) return dir;
            CheckStoredBlock(dir.folderCompression[0], p + pos);
            total += U16(p + pos + 6);
            pos += 8 + first.dataReserve + U16(p + pos + 4);
        }
        dir.dataSizeKnown = pos <= end;
        if (dir.dataSizeKnown) dir.dataSize = total;
        return dir;
    } catch (const CabinetError& e) {
        Raise<CabinetError>(path + ": " + e.what());
    }
}

CabinetDirectory ReadCabinetDirectory(const std::string& path) {
    return ReadOpenedCabinetDirectory(std::fopen(path.c_str(), "rb"), path);
}

CabinetDirectory ReadOpenedCabinetDirectory(std::FILE* f, const std::string& path) {
    if (!f) Raise<CabinetError>("cannot open cabinet " + path);
    std::fseek(f, 0, SEEK_END);
    long len = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    try {
        CabinetDirectory d = ReadCabinetDirectory(f, len < 0 ? 0 : static_cast<uint64_t>(len));
        std::fclose(f);
        return d;
    } catch (const CabinetError& e) {
        std::fclose(f);
        Raise<CabinetError>(path + ": " + e.what());
    }
}

bool IsFlatStoredName(const std::string& name) {
    bool onlyDotsAndBlanks = true;
    for (unsigned char c : name) {
        if (c < 0x20 || std::strchr("\\/:<>\"|?*", c) != nullptr) return false;
        if (c != '.' && c != ' ') onlyDotsAndBlanks = false;
    }
    if (name.empty() || onlyDotsAndBlanks) return false;
    return !IsDeviceName(name);
}

void CheckStoredNames(const CabinetDirectory& dir, const std::string& cabinetPath) {
    for (const CabinetFileEntry& e : dir.files) {
        if (!IsFlatStoredName(e.name))
            Raise<CabinetError>(cabinetPath + ": refused stored name \"" + e.name +
                                "\": not a plain file name inside the destination folder");
    }
}

void CheckSingleFile(const CabinetDirectory& dir, const std::string& name,
                     const std::string& cabinetPath) {
    const char* wrong = nullptr;
    if (dir.files.size() != 1)
        wrong = "it does not hold exactly one file";
    else if (!EqualsNoCase(dir.files[0].name, name))
        wrong = "its file is stored under another name";
    else if (!dir.dataSizeKnown || dir.files[0].folderOffset != 0 ||
             dir.files[0].size != dir.dataSize)
        wrong = "its file table gives another size than its data";
    if (wrong) Raise<CabinetError>(cabinetPath + ": not the cabinet of \"" + name + "\": " + wrong);
}

CabinetDirectory ReadPayloadDirectory(const std::string& cabinetPath, const std::string& name,
                                      const std::vector<char>* bytes) {
    CabinetDirectory dir =
        bytes ? ReadCabinetDirectory(*bytes, cabinetPath) : ReadCabinetDirectory(cabinetPath);
    CheckStoredNames(dir, cabinetPath);
    CheckSingleFile(dir, name, cabinetPath);
    return dir;
}

std::string CompressionName(uint16_t t) {
    switch (t & 0x000F) {
        case kCabCompressNone:
            return "stored";
        case kCabCompressMszip:
            return "MSZIP";
        case kCabCompressQuantum:
            return "Quantum:" + std::to_string((t >> 8) & 0x1F);
        case kCabCompressLzx:
            return "LZX:" + std::to_string((t >> 8) & 0x1F);
        default:
            return "unknown(" + std::to_string(t) + ")";
    }
}

}  // namespace sk
