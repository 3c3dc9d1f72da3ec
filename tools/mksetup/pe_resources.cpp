/*
 * Reads a Windows program image, writes it back with a rebuilt resource section, and makes the
 * icon and version resources that can go into one. Parse checks the headers and sections and
 * flattens the resource tree into resources_; Write turns that list into a tree again and moves
 * whatever lies behind it. Write relies on the order and bounds that Parse has enforced, and it
 * leaves the checksum at 0. WritePeChecksum therefore belongs last, when no byte of the file will
 * change any more. FindCertificateTable stands apart and reads only the headers of a file.
 */
#include "pe_resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "cab_writer.h"
#include "base/package_layout.h"
#include "base/text_encoding.h"

namespace mksetup {
namespace {

// These three are indexes into the data directories of the optional header, whose entries are an
// address and a size of four bytes each.
constexpr int kSecurityDir = 4;
constexpr int kResourceDir = 2;
constexpr int kRelocDir = 5;
// An entry of a resource directory: a name or number, then a target, four bytes each.
constexpr uint32_t kDirEntrySize = 8;

// The casts to uint8_t matter where char is signed: the bytes BD 04 have to give 0x04BD, and a
// sign-extended BD would set all the high bits. Reading bytewise also works at any alignment and
// on any host byte order.
uint16_t Get16(const char* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}
uint32_t Get32(const char* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }
// Overwrites two bytes in place, so s must already reach at + 2. Add16 and Add32 are the ones that
// append.
void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, at + 2, static_cast<uint16_t>(v >> 16));
}
void Add16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void Add32(std::string& s, uint32_t v) {
    Add16(s, static_cast<uint16_t>(v & 0xFFFF));
    Add16(s, static_cast<uint16_t>(v >> 16));
}
// AlignUp(0x1234, 0x200) is 0x1400, and a value that is already a multiple stays as it is. The
// alignment must not be 0; Parse makes sure of that for the two read from a file.
uint32_t AlignUp(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }
void PadTo(std::string& s, size_t a) {
    while (s.size() % a) s.push_back('\0');
}

BuildError Bad(const std::string& why) {
    return BuildError("the stub is no usable program: " + why);
}

// Resource directory order: names first, compared as the loader's binary
// search does (case folded to upper), then numbers ascending.
bool KeyLess(const ResourceKey& a, const ResourceKey& b) {
    bool an = !a.name.empty(), bn = !b.name.empty();
    if (an != bn) return an;
    if (!an) return a.id < b.id;
    // Folds ASCII letters only. "Icon" and "ICON" are equivalent under this order and share one
    // slot in the maps of BuildResourceSection, under the spelling met first.
    auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [&](char16_t x, char16_t y) { return up(x) < up(y); });
}

}  // namespace

bool PeImage::LooksLikePe(const std::string& b) {
    // The 0x40 bytes guarantee that the offset field at 0x3C exists and that size() - 4 below
    // cannot wrap around.
    if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z') return false;
    uint32_t pe = Get32(b.data() + 0x3C);
    return pe <= b.size() - 4 && std::memcmp(b.data() + pe, "PE\0\0", 4) == 0;
}

// The checked way to read a header dword. 16-bit fields are taken from it by a shift or a mask,
// which is why the callers read a neighbouring field along with the one they want.
uint32_t PeImage::Rd(size_t at) const {
    if (at + 4 > bytes_.size()) throw Bad("its headers are cut short");
    return Get32(bytes_.data() + at);
}

const char* PeImage::At(uint32_t rva, uint32_t size) const {
    // Turns an address in the loaded image into a pointer into bytes_. A section at 0x3000 with
    // its bytes at file offset 0x1200 maps 0x3010 to 0x1210. The whole range must lie in one
    // section's file bytes; an address in the part that exists only in memory gives null.
    for (const Section& s : sections_) {
        const uint32_t span = s.rawSize;  // the bytes the file has of it
        // The order of the tests matters: once the offset is known to be within span, the
        // subtraction in the next test cannot wrap around.
        if (rva >= s.virtualAddress && rva - s.virtualAddress <= span &&
            size <= span - (rva - s.virtualAddress) &&
            uint64_t(s.rawPointer) + (rva - s.virtualAddress) + size <= bytes_.size())
            return bytes_.data() + s.rawPointer + (rva - s.virtualAddress);
    }
    return nullptr;
}

PeImage PeImage::Parse(const std::string& bytes) {
    if (!LooksLikePe(bytes)) throw Bad("no PE header");
    PeImage img;
    img.bytes_ = bytes;
    const uint32_t pe = Get32(bytes.data() + 0x3C);
    // One dword holds the machine in its low half and the number of sections in its high half.
    const uint32_t sectionCount = img.Rd(pe + 4) >> 16;  // after the machine
    const uint32_t optionalSize = img.Rd(pe + 20) & 0xFFFF;
    img.optional_ = pe + 24;
    const uint32_t magic = img.Rd(img.optional_) & 0xFFFF;
    if (magic != 0x10B && magic != 0x20B) throw Bad("an optional header of unknown kind");
    // The 64-bit header (0x20B) has wider fields in front of the directory count, so the count
    // sits 16 bytes further on. The fields at 8, 32, 36, 56, 60 and 64 that are used here and in
    // Write have the same offset in both kinds.
    const size_t countAt = img.optional_ + (magic == 0x10B ? 92 : 108);
    img.dataDirs_ = countAt + 4;
    img.dataDirCount_ = img.Rd(countAt);
    // At least six directories are needed, so that the resource, signature and relocation entries
    // can be read without another test. For the 32-bit kind, 16 of them end at 92 + 4 + 128 = 224,
    // which the optional header's size must cover.
    if (img.dataDirCount_ <= kRelocDir || img.dataDirCount_ > 16 ||
        img.dataDirs_ + img.dataDirCount_ * 8 > img.optional_ + optionalSize)
        throw Bad("data directories that do not fit its header");
    img.sectionAlign_ = img.Rd(img.optional_ + 32);
    img.fileAlign_ = img.Rd(img.optional_ + 36);
    // A power of two shares no bit with the number below it: 0x200 & 0x1FF is 0. Zero is turned
    // down separately, as AlignUp divides by these values.
    auto powerOfTwo = [](uint32_t v) { return v && (v & (v - 1)) == 0; };
    if (!powerOfTwo(img.fileAlign_) || img.fileAlign_ > 0x10000 || !powerOfTwo(img.sectionAlign_) ||
        img.sectionAlign_ > 0x200000)
        throw Bad("an alignment that is no power of two up to 64 KiB (file) or 2 MiB (sections)");
    const uint32_t headers = img.Rd(img.optional_ + 60);
    const size_t table = img.sectionTable_ = img.optional_ + optionalSize;
    if (headers > bytes.size() || table + sectionCount * 40 > headers)
        throw Bad("its headers are cut short");
    for (uint32_t i = 0; i < sectionCount; ++i) {
        Section s;
        s.header = table + i * 40;
        if (s.header + 40 > bytes.size()) throw Bad("its section table is cut short");
        std::memcpy(s.name, bytes.data() + s.header, 8);
        s.virtualSize = img.Rd(s.header + 8);
        s.virtualAddress = img.Rd(s.header + 12);
        s.rawSize = img.Rd(s.header + 16);
        s.rawPointer = img.Rd(s.header + 20);
        // Headers, sections and their bytes in the file each have their own place.
        if (s.virtualAddress < headers || (s.rawSize && s.rawPointer < headers))
            throw Bad("a section lies in its headers");
        if (i) {
            const Section& prev = img.sections_.back();
            // Sections must ascend, which lets Write take the last one as the highest address in
            // use. A virtual size of 0 stands for the raw size. After a section at 0x1000 of size
            // 0x1800 the next may start at 0x2800 or later.
            if (s.virtualAddress < uint64_t(prev.virtualAddress) +
                                       (prev.virtualSize ? prev.virtualSize : prev.rawSize))
                throw Bad("its sections overlap or are out of order");
        }
        img.sections_.push_back(s);
    }
    const uint32_t rsrcRva = img.Rd(img.dataDirs_ + kResourceDir * 8);
    const uint32_t rsrcSize = img.Rd(img.dataDirs_ + kResourceDir * 8 + 4);
    // A program without resources is accepted. Write sees the negative rsrc_ and adds a section of
    // its own.
    if (rsrcRva == 0 && rsrcSize == 0) return img;
    // The tree has to start its section exactly, because Write replaces the whole content of that
    // section and would lose anything in front of the tree.
    for (size_t i = 0; i < img.sections_.size(); ++i)
        if (img.sections_[i].virtualAddress == rsrcRva) img.rsrc_ = static_cast<int>(i);
    if (img.rsrc_ < 0) throw Bad("its resources do not begin a section");
    int budget = 100000;  // entries: a loop in the tree ends here
    // Starts at the root directory with an empty resource; each level fills in one of its keys.
    img.ReadTree(0, 0, Resource(), &budget);
    return img;
}

// Walks one directory and calls itself for the next level: types at 0, names at 1, languages at 2.
// partial is passed by value, so what one entry sets does not leak into its siblings. A leaf of
// the last level is appended to resources_, in tree order.
void PeImage::ReadTree(uint32_t dirOffset, int level, Resource partial, int* budget) {
    const Section& rs = sections_[static_cast<size_t>(rsrc_)];
    // Offsets in the tree count from the start of the section. They are turned into addresses so
    // that At can check the range.
    auto in = [&](uint32_t off, uint32_t n) {
        const char* p = At(rs.virtualAddress + off, n);
        if (!p) throw Bad("its resource tree points outside the resource section");
        return p;
    };
    const char* dir = in(dirOffset, 16);
    // The header keeps named and numbered entries in two counts, but the entries follow each other
    // in one array. Two 16-bit counts times 8 cannot overflow 32 bits.
    uint32_t count = uint32_t(Get16(dir + 12)) + Get16(dir + 14);
    const char* entries = in(dirOffset + 16, count * kDirEntrySize);
    for (uint32_t i = 0; i < count; ++i) {
        if (--*budget < 0) throw Bad("its resource tree does not end");
        uint32_t name = Get32(entries + i * 8), target = Get32(entries + i * 8 + 4);
        ResourceKey key;
        // The high bit marks an offset to a name: a 16-bit length, then that many UTF-16 units
        // without a terminator. Without the bit the value is the number itself.
        if (name & 0x80000000u) {
            uint32_t at = name & 0x7FFFFFFFu;
            uint16_t len = Get16(in(at, 2));
            const char* chars = in(at + 2, uint32_t(len) * 2);
            for (uint16_t c = 0; c < len; ++c) key.name.push_back(char16_t(Get16(chars + c * 2)));
            if (key.name.empty()) throw Bad("a resource has an empty name");
        } else {
            key.id = static_cast<uint16_t>(name);
        }
        Resource r = partial;
        if (level == 0) r.type = key;
        if (level == 1) r.name = key;
        if (level == 2) r.language = key.id;
        const bool isDir = (target & 0x80000000u) != 0;
        // The high bit of the target says whether another directory follows. Levels 0 and 1 must
        // have it and level 2 must not, which also limits the depth of the recursion.
        if (isDir != (level < 2)) throw Bad("its resource tree is not three levels deep");
        if (isDir) {
            ReadTree(target & 0x7FFFFFFFu, level + 1, r, budget);
            continue;
        }
        const char* leaf = in(target, 16);
        uint32_t rva = Get32(leaf), size = Get32(leaf + 4);
        // The leaf gives its data as an image address, not as an offset in the section, so At is
        // called directly. With size 0 the address is not looked at, and any pointer that is not
        // null serves for the empty assign below.
        const char* data = size ? At(rva, size) : bytes_.data();
        if (!data) throw Bad("a resource's data lie outside its sections");
        r.codePage = Get32(leaf + 8);
        r.data.assign(data, size);
        resources_.push_back(std::move(r));
    }
}

std::string BuildResourceSection(const std::vector<Resource>& resources, uint32_t rva) {
    // type -> name -> language -> resource
    auto less = [](const ResourceKey& a, const ResourceKey& b) { return KeyLess(a, b); };
    using Names = std::map<ResourceKey, std::map<uint16_t, const Resource*>, decltype(less)>;
    // The maps sort by KeyLess, so walking them yields the order the directories need. They hold
    // pointers into resources, which stay valid because the vector is not touched during the call.
    std::map<ResourceKey, Names, decltype(less)> tree(less);
    for (const Resource& r : resources) {
        auto t = tree.try_emplace(r.type, less).first;
        // Two resources with the same type, name and language end up in one slot, and the later
        // one in the list wins.
        t->second[r.name][r.language] = &r;
    }
    // Sizes first: directories, then data entries, then names, then data.
    uint32_t dirs = 16 + uint32_t(tree.size()) * 8, leaves = 0;
    for (auto& [type, names] : tree) {
        dirs += 16 + uint32_t(names.size()) * 8;
        for (auto& [name, langs] : names) {
            dirs += 16 + uint32_t(langs.size()) * 8;
            leaves += uint32_t(langs.size());
        }
    }
    std::string dirBytes, leafBytes, nameBytes, dataBytes;
    const uint32_t namesAt = dirs + leaves * 16;
    std::map<std::u16string, uint32_t> nameOffsets;
    // Gives the first dword of a directory entry: the number itself, or the offset of the name
    // with the high bit set. A name is stored once, and later uses get the same offset.
    auto nameRef = [&](const ResourceKey& k) -> uint32_t {
        if (k.name.empty()) return k.id;
        auto it = nameOffsets.find(k.name);
        if (it != nameOffsets.end()) return it->second;
        uint32_t at = namesAt + uint32_t(nameBytes.size());
        Add16(nameBytes, static_cast<uint16_t>(k.name.size()));
        for (char16_t c : k.name) Add16(nameBytes, static_cast<uint16_t>(c));
        return nameOffsets[k.name] = at | 0x80000000u;
    };
    // Pass 1 lays the names out so their size is known before the data.
    for (auto& [type, names] : tree) {
        // Once these loops have stored every name, the nameRef calls further down only look up.
        // nameBytes must not grow after dataAt has been computed from its size.
        nameRef(type);
        for (auto& [name, langs] : names) nameRef(name);
    }
    uint32_t dataAt = AlignUp(namesAt + uint32_t(nameBytes.size()), 8);
    auto directory = [](std::string& out, uint16_t named, uint16_t ids) {
        Add32(out, 0);  // characteristics
        Add32(out, 0);  // time stamp: 0 keeps builds reproducible
        Add32(out, 0);  // version
        Add16(out, named);
        Add16(out, ids);
    };
    // Named keys sort first, so the two counts describe the two runs of entries that follow in the
    // map. It is generic because the maps of the two levels differ in type.
    auto counts = [](const auto& m) {
        uint16_t named = 0;
        for (auto& e : m)
            if (!e.first.name.empty()) ++named;
        return std::make_pair(named, static_cast<uint16_t>(m.size() - named));
    };
    // Breadth first: the root, every type's directory, every name's.
    auto [rootNamed, rootIds] = counts(tree);
    directory(dirBytes, rootNamed, rootIds);
    // The offset where the next directory will be written, moved on by the size of each. With two
    // types, the first having three names, the root takes 32 bytes, the first type's directory
    // lies at 32 and the second's at 72. The loops below must write in this same order, or the
    // offsets point at the wrong directories.
    uint32_t next = 16 + uint32_t(tree.size()) * 8;
    for (auto& [type, names] : tree) {
        Add32(dirBytes, nameRef(type));
        Add32(dirBytes, next | 0x80000000u);
        next += 16 + uint32_t(names.size()) * 8;
    }
    for (auto& [type, names] : tree) {
        auto [named, ids] = counts(names);
        directory(dirBytes, named, ids);
        for (auto& [name, langs] : names) {
            Add32(dirBytes, nameRef(name));
            Add32(dirBytes, next | 0x80000000u);
            next += 16 + uint32_t(langs.size()) * 8;
        }
    }
    uint32_t leafAt = dirs;
    for (auto& [type, names] : tree)
        for (auto& [name, langs] : names) {
            directory(dirBytes, 0, static_cast<uint16_t>(langs.size()));
            for (auto& [lang, r] : langs) {
                Add32(dirBytes, lang);
                // No high bit here: the target is a data entry, which ends the tree.
                Add32(dirBytes, leafAt);
                leafAt += 16;
                uint32_t at = dataAt + uint32_t(dataBytes.size());
                dataBytes += r->data;
                // The padding keeps the next data on an 8-byte boundary, while the size stored
                // below is the one without it.
                PadTo(dataBytes, 8);
                // The one address in the tree that counts from the start of the image. This is why
                // rva has to be final before this function is called.
                Add32(leafBytes, rva + at);
                Add32(leafBytes, static_cast<uint32_t>(r->data.size()));
                Add32(leafBytes, r->codePage);
                Add32(leafBytes, 0);
            }
        }
    std::string out = dirBytes + leafBytes + nameBytes;
    // Repeats the rounding that gave dataAt, so that dataBytes begins exactly where the data
    // entries say.
    PadTo(out, 8);
    return out + dataBytes;
}

std::string PeImage::Write() const {
    std::vector<Section> secs = sections_;
    // Position of the resource section, or one past the last section when there is none yet. In
    // that case the loops over the following sections have nothing to do.
    const size_t index = rsrc_ < 0 ? secs.size() : static_cast<size_t>(rsrc_);
    auto nameOf = [](const Section& s) { return std::string(s.name, strnlen(s.name, 8)); };
    auto extent = [](const Section& s) { return s.virtualSize ? s.virtualSize : s.rawSize; };
    // The sections behind the resources move; only one that nothing but a
    // data directory points at may (the relocations).
    const uint32_t relocRva = Rd(dataDirs_ + kRelocDir * 8);
    // Code and data refer to each other by address, and moving a section would break those
    // references. Relocations are found through their data directory alone, which can be corrected
    // below.
    for (size_t i = index + 1; i < secs.size(); ++i)
        if (secs[i].virtualAddress != relocRva)
            throw Bad("its section " + nameOf(secs[i]) +
                      " follows the resources and cannot be moved");
    uint32_t firstRaw = UINT32_MAX, rawEnd = 0;
    for (const Section& s : secs)
        if (s.rawSize) {
            if (uint64_t(s.rawPointer) + s.rawSize > bytes_.size())
                throw Bad("its section " + nameOf(s) + " runs past the end of the file");
            firstRaw = std::min(firstRaw, s.rawPointer);
            rawEnd = std::max(rawEnd, s.rawPointer + s.rawSize);
        }
    // No section has bytes in the file, so the end of the headers takes the place of the first
    // section's offset.
    if (firstRaw == UINT32_MAX) firstRaw = Rd(optional_ + 60);
    if (index < secs.size()) {
        // The resources and what follows them must be the file's last
        // sections, in order, for them to grow.
        uint32_t at = secs[index].rawPointer;
        for (size_t i = 0; i < secs.size(); ++i) {
            const Section& s = secs[i];
            if (!s.rawSize) continue;
            // Sections in front must end at or before the resources' file offset. Those behind
            // must start at or after the end of the one before them, which at keeps track of.
            if (i < index ? s.rawPointer + s.rawSize > at : s.rawPointer < at)
                throw Bad("its sections are not laid out in order in the file");
            if (i >= index) at = s.rawPointer + s.rawSize;
        }
    }
    // What follows the sections stays behind them, less a signature.
    const uint32_t certAt = Rd(dataDirs_ + kSecurityDir * 8);
    const uint32_t certSize = Rd(dataDirs_ + kSecurityDir * 8 + 4);
    size_t overlayEnd = bytes_.size();
    // A signature is dropped only if it lies behind the sections and ends the file. It would not
    // match the changed program in any case.
    if (certSize && certAt >= rawEnd && uint64_t(certAt) + certSize == bytes_.size())
        overlayEnd = certAt;
    const std::string overlay =
        rawEnd < overlayEnd ? bytes_.substr(rawEnd, overlayEnd - rawEnd) : std::string();

    std::string out = bytes_;  // the headers are edited in place
    if (rsrc_ < 0) {
        // A section of its own after the last one, in the headers' free room.
        const size_t header = sectionTable_ + secs.size() * 40;
        // The new entry has to fit in front of the first section's bytes, within the declared
        // header size and within the file.
        if (header + 40 > std::min<size_t>({firstRaw, Rd(optional_ + 60), out.size()}))
            throw Bad("no room in its headers for a resource section");
        // Some programs keep other data behind the section table, so only zero bytes count as free
        // room.
        for (size_t i = header; i < header + 40; ++i)
            if (out[i] != '\0') throw Bad("no room in its headers for a resource section");
        Section s{};
        std::memcpy(s.name, ".rsrc\0\0\0", 8);
        s.header = header;
        // A last section at 0x5000 of size 0x1234 with an alignment of 0x1000 puts the new one at
        // 0x7000. Its sizes stay 0 until the resources have been built.
        s.virtualAddress =
            secs.empty() ? AlignUp(Rd(optional_ + 60), sectionAlign_)
                         : AlignUp(secs.back().virtualAddress + extent(secs.back()), sectionAlign_);
        s.rawPointer = AlignUp(rawEnd ? rawEnd : firstRaw, fileAlign_);
        std::memcpy(&out[header], s.name, 8);
        Put32(out, header + 36, 0x40000040u);  // initialized data, readable
        secs.push_back(s);
        // Raises the number of sections, which stands six bytes behind the start of the PE
        // signature; the loader reads no more table entries than it says.
        Put16(out, Get32(bytes_.data() + 0x3C) + 6, static_cast<uint16_t>(secs.size()));
    }
    Section& rs = secs[index];
    const uint32_t oldRaw = rsrc_ < 0 ? 0 : rs.rawSize;
    // The raw bytes of the resources and what follows, before anything moves.
    std::vector<std::string> raw;
    // The resource section itself keeps its address, since nothing in front of it moves, so its
    // data addresses can be settled now. raw[k] belongs to section index + k.
    raw.push_back(BuildResourceSection(resources_, rs.virtualAddress));
    for (size_t i = index + 1; i < secs.size(); ++i)
        raw.push_back(bytes_.substr(secs[i].rawPointer, secs[i].rawSize));
    rs.virtualSize = static_cast<uint32_t>(raw[0].size());
    // The virtual size is the true length and the raw size is rounded up to the file alignment:
    // 0x1234 bytes take 0x1400 in the file, the rest being zeros.
    rs.rawSize = AlignUp(rs.virtualSize, fileAlign_);
    raw[0].resize(rs.rawSize, '\0');
    for (size_t i = index + 1; i < secs.size(); ++i) {
        const Section& prev = secs[i - 1];
        // prev already has its new place and size. If resources at 0x5000 grow from 0x800 to
        // 0x1800 bytes, the section behind them goes from 0x6000 to 0x7000.
        const uint32_t va = AlignUp(prev.virtualAddress + extent(prev), sectionAlign_);
        // Unsigned, so a move to a lower address wraps around, and the addition below wraps back
        // to the right value.
        const uint32_t delta = va - secs[i].virtualAddress;
        for (uint32_t d = 0; d < dataDirCount_; ++d) {
            // Rd reads the unchanged bytes_ while the result goes to out, so a directory that was
            // moved for one section is not matched again for another. The signature's entry is
            // left out because it is a file offset.
            const uint32_t at = Rd(dataDirs_ + d * 8);
            if (d != kSecurityDir && at >= secs[i].virtualAddress &&
                at < secs[i].virtualAddress + extent(secs[i]))
                Put32(out, dataDirs_ + d * 8, at + delta);
        }
        secs[i].virtualAddress = va;
        if (secs[i].rawSize)
            secs[i].rawPointer = AlignUp(prev.rawPointer + prev.rawSize, fileAlign_);
    }
    for (const Section& s : secs) {
        Put32(out, s.header + 8, s.virtualSize);
        Put32(out, s.header + 12, s.virtualAddress);
        Put32(out, s.header + 16, s.rawSize);
        Put32(out, s.header + 20, s.rawPointer);
    }
    Put32(out, dataDirs_ + kResourceDir * 8, rs.virtualAddress);
    Put32(out, dataDirs_ + kResourceDir * 8 + 4, rs.virtualSize);
    // out carries no signature as far as the header is concerned, so the entry is cleared whether
    // or not one was cut off above.
    Put32(out, dataDirs_ + kSecurityDir * 8, 0);
    Put32(out, dataDirs_ + kSecurityDir * 8 + 4, 0);
    const Section& last = secs.back();
    // The size of the loaded image runs to the end of the last section, rounded up to the section
    // alignment.
    Put32(out, optional_ + 56, AlignUp(last.virtualAddress + extent(last), sectionAlign_));
    // Takes the old raw size of the resources out of the total and adds the new one. For a new
    // section oldRaw is 0.
    Put32(out, optional_ + 8, Rd(optional_ + 8) - oldRaw + rs.rawSize);  // initialized data
    // The checksum covers the whole file, including anything appended later, so it stays 0 until
    // WritePeChecksum runs.
    Put32(out, optional_ + 64, 0);

    // Everything in front of the resources stays where it was.
    out.resize(rsrc_ < 0 ? rawEnd : rs.rawPointer);
    // Zeros fill the space up to each section's offset. raw is indexed from the resource section,
    // hence i - index.
    for (size_t i = index; i < secs.size(); ++i) {
        if (!secs[i].rawSize) continue;
        out.resize(secs[i].rawPointer, '\0');
        out += raw[i - index];
    }
    return out + overlay;
}

void PeChecksum::Add(const char* p, size_t n) {
    // The file may arrive in pieces of any length. Finish adds this byte count to the folded sum.
    length_ += n;
    size_t i = 0;
    // A word may be split between two calls. The pieces 01 02 03 and 04 add 0x0201, keep 03 in
    // odd_, and then add 0x0403, just as one piece would.
    if (odd_ >= 0 && n) {
        sum_ += static_cast<uint32_t>(odd_) | uint32_t(static_cast<uint8_t>(p[0])) << 8;
        odd_ = -1;
        i = 1;
    }
    // Two words at a time: 65536 is 1 modulo 65535, so a dword adds what
    // its two words add to the folded sum.
    for (; i + 3 < n; i += 4) sum_ += Get32(p + i);
    for (; i + 1 < n; i += 2) sum_ += Get16(p + i);
    if (i < n) odd_ = static_cast<uint8_t>(p[i]);
    // Folds long before 64 bits overflow: a 1 MiB buffer adds less than 2 to the power of 50.
    // Folding keeps the value modulo 65535, so the moment at which it happens does not change the
    // result.
    if (sum_ > (uint64_t(1) << 60)) sum_ = (sum_ & 0xFFFF) + (sum_ >> 16);
}

uint32_t PeChecksum::Finish() const {
    // A byte left over at the end counts as a word with a zero high byte. sum_ itself is not
    // changed, so more bytes could still be added.
    uint64_t s = sum_ + (odd_ >= 0 ? uint32_t(odd_) : 0);
    while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
    // One fold may leave a carry, which is why the step above repeats: 0x1FFFF gives 0x10000, and
    // that gives 1. The length is added to the folded 16 bits without folding again.
    return static_cast<uint32_t>(s + length_);
}

// Reads the whole file to compute the sum, then overwrites only the four bytes at offset, which is
// the file position of the checksum field.
void WritePeChecksum(const std::string& path, size_t offset) {
    std::FILE* f = std::fopen(path.c_str(), "rb+");
    if (!f) throw BuildError("cannot open " + path + ": " + std::strerror(errno));
    PeChecksum sum;
    std::vector<char> buf(1 << 20);
    uint64_t pos = 0;
    size_t n;
    // The field may lie across two buffers. At offset 1048574 the first pass clears the last two
    // bytes of its buffer and the second pass the first two of the next, since at always starts
    // from the later of pos and offset.
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
        // The field itself counts as 0.
        for (uint64_t at = std::max<uint64_t>(pos, offset);
             at < std::min<uint64_t>(pos + n, offset + 4); ++at)
            buf[at - pos] = 0;
        sum.Add(buf.data(), n);
        pos += n;
    }
    // fread returns 0 at the end and on an error alike; only ferror tells them apart, and a sum
    // over half a file must not be written.
    bool ok = !std::ferror(f);
    std::string field(4, '\0');
    Put32(field, 0, sum.Finish());
    // C requires a seek between reading and writing on the same stream, and this one also goes
    // back to the field.
    ok = ok && std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fwrite(field.data(), 1, 4, f) == 4;
    // fclose comes first in the expression so that it runs even after a failure. Its result counts
    // because buffered bytes may fail to reach the disk only here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw BuildError("cannot write the checksum of " + path);
}

bool FindCertificateTable(sk::ByteSource& src, int64_t* offset, int64_t* size) {
    char head[0x40];
    if (src.Size() < 0x40 || !src.ReadAt(0, head, sizeof head) || head[0] != 'M' || head[1] != 'Z')
        return false;
    const uint32_t pe = Get32(head + 0x3C);
    // Room for the signature and file header (24), the longer form of the optional header up to
    // its directories (112) and 16 directories. A file with fewer than 264 bytes from the PE
    // header on is reported as having no table.
    char h[24 + 112 + 16 * 8];
    if (!src.ReadAt(pe, h, sizeof h) || std::memcmp(h, "PE\0\0", 4) != 0) return false;
    const uint16_t magic = Get16(h + 24);
    if (magic != 0x10B && magic != 0x20B) return false;
    const size_t countAt = 24 + (magic == 0x10B ? 92 : 108);
    if (Get32(h + countAt) <= kSecurityDir) return false;
    const char* dir = h + countAt + 4 + kSecurityDir * 8;
    const int64_t at = Get32(dir), n = Get32(dir + 4);
    // Only a table that ends exactly at the end of the file counts. The sum is taken in 64 bits
    // and cannot wrap, and the outputs are left alone when the result is false.
    if (n == 0 || at + n != src.Size()) return false;
    *offset = at;
    *size = n;
    return true;
}

// Splits an icon file into one resource per image plus a group that lists them, and returns the
// group last. With firstId 1 and three images the ids are 1, 2 and 3.
std::vector<Resource> IconResources(const std::string& ico, uint16_t groupId, uint16_t firstId,
                                    uint16_t language, const std::string& what) {
    auto bad = [&](const std::string& why) {
        return BuildError(what + ": not an icon file (" + why + ")");
    };
    if (ico.size() < 6 || Get16(ico.data()) != 0 || Get16(ico.data() + 2) != 1)
        throw bad("no .ico header");
    const uint16_t count = Get16(ico.data() + 4);
    if (count == 0) throw bad("it holds no image");
    // The header takes 6 bytes and each directory entry 16, so three images need 54 bytes before
    // any picture data.
    if (6 + size_t(count) * 16 > ico.size()) throw bad("its directory is cut short");
    std::vector<Resource> out;
    Resource group;
    group.type.id = kRtGroupIcon;
    group.name.id = groupId;
    group.language = language;
    Add16(group.data, 0);
    Add16(group.data, 1);
    Add16(group.data, count);
    for (uint16_t i = 0; i < count; ++i) {
        const char* e = ico.data() + 6 + i * 16;
        const uint32_t size = Get32(e + 8), at = Get32(e + 12);
        // At least 8 bytes are needed for the PNG comparison below. Testing at first keeps the
        // subtraction from wrapping around.
        if (size < 8 || at > ico.size() || size > ico.size() - at)
            throw bad("image " + std::to_string(i + 1) + " lies outside the file");
        const char* img = ico.data() + at;
        uint16_t planes = Get16(e + 4), bits = Get16(e + 6);
        if (std::memcmp(img, "\x89PNG\r\n\x1a\n", 8) == 0) {
            // Icon files often leave these 0 for PNG images; the loader picks
            // an image by them.
            if (size >= 26 && bits == 0) {
                // In a PNG the bit depth is byte 24 and the colour type byte 25, behind the
                // signature, the chunk header, the width and the height. Type 6 has four channels,
                // so a depth of 8 gives 32 bits.
                const int depth = static_cast<uint8_t>(img[24]),
                          color = static_cast<uint8_t>(img[25]);
                bits = static_cast<uint16_t>(color == 6   ? 4 * depth
                                             : color == 2 ? 3 * depth
                                             : color == 4 ? 2 * depth
                                                          : depth);
            }
            if (planes == 0) planes = 1;
        } else if (size >= 40 && Get32(img) == 40) {
            if (planes == 0) planes = Get16(img + 12);
            if (bits == 0) bits = Get16(img + 14);
        } else {
            throw bad("image " + std::to_string(i + 1) + " is neither a bitmap nor PNG");
        }
        Resource r;
        r.type.id = kRtIcon;
        r.name.id = static_cast<uint16_t>(firstId + i);
        r.language = language;
        r.data.assign(img, size);
        out.push_back(std::move(r));
        // A group entry is 14 bytes, not 16: it starts like the file's entry but ends in a 16-bit
        // resource id instead of a 32-bit file offset.
        group.data.append(e, 4);  // width, height, colours, reserved
        Add16(group.data, planes);
        Add16(group.data, bits);
        Add32(group.data, size);
        Add16(group.data, static_cast<uint16_t>(firstId + i));
    }
    out.push_back(std::move(group));
    return out;
}

namespace {

// One node of a version block: length, value length, type, key, value,
// children, each beginning on a 32-bit boundary.
std::string VersionNode(const std::u16string& key, const std::string& value, uint16_t valueLength,
                        bool text, const std::vector<std::string>& children) {
    // Leaves room for the three 16-bit header fields; the length is known only at the end and is
    // filled in there.
    std::string n(6, '\0');
    for (char16_t c : key) Add16(n, static_cast<uint16_t>(c));
    Add16(n, 0);
    // Padding is measured from the start of the node. That holds in the finished block too,
    // because a parent places each child on a 4-byte boundary.
    PadTo(n, 4);
    n += value;
    for (const std::string& c : children) {
        PadTo(n, 4);
        n += c;
    }
    // The length leaves out any padding behind the node, which the parent adds before the next
    // child. "Translation" takes 6 + 22 + 2 bytes, padded to 32, and with its 4-byte value the
    // length is 36.
    Put16(n, 0, static_cast<uint16_t>(n.size()));
    // The caller supplies this count because its unit varies: 16-bit units for text, bytes for
    // binary values.
    Put16(n, 2, valueLength);
    Put16(n, 4, text ? 1 : 0);
    return n;
}

// Low byte first and with a terminating zero, so u"ab" gives 61 00 62 00 00 00.
std::string Utf16Bytes(const std::u16string& s) {
    std::string b;
    for (char16_t c : s) Add16(b, static_cast<uint16_t>(c));
    Add16(b, 0);
    return b;
}

}  // namespace

std::string VersionResource(const VersionFields& v) {
    std::string fixed;
    Add32(fixed, 0xFEEF04BDu);  // signature
    Add32(fixed, 0x00010000u);  // structure version 1.0
    const uint32_t ms = uint32_t(v.fileVersion[0]) << 16 | v.fileVersion[1];
    const uint32_t ls = uint32_t(v.fileVersion[2]) << 16 | v.fileVersion[3];
    Add32(fixed, ms);
    Add32(fixed, ls);
    Add32(fixed, ms);  // product version
    Add32(fixed, ls);
    Add32(fixed, 0x3F);     // flags mask
    Add32(fixed, 0);        // flags
    Add32(fixed, 0x40004);  // VOS_NT_WINDOWS32
    Add32(fixed, 1);        // VFT_APP
    Add32(fixed, 0);        // subtype
    Add32(fixed, 0);        // date
    Add32(fixed, 0);

    std::vector<std::string> strings;
    for (const auto& [key, value] : v.strings) {
        // A field without text gets no node at all instead of an empty one.
        if (value.empty()) continue;
        strings.push_back(
            VersionNode(key, Utf16Bytes(value), static_cast<uint16_t>(value.size() + 1), true, {}));
    }
    char table[9];
    // The table is named by language and code page in hex. Language 0x0409 gives "040904B0", and
    // 04B0 is the 1200 written to the translation below. The two must agree, since readers build
    // the table's name from the translation.
    std::snprintf(table, sizeof table, "%04X04B0", v.language);
    std::u16string tableKey(table, table + 8);
    std::string stringTable = VersionNode(tableKey, "", 0, true, strings);
    std::string stringInfo = VersionNode(u"StringFileInfo", "", 0, true, {stringTable});
    std::string translation;
    Add16(translation, v.language);
    Add16(translation, 1200);  // Unicode
    std::string var = VersionNode(u"Translation", translation, 4, false, {});
    std::string varInfo = VersionNode(u"VarFileInfo", "", 0, true, {var});
    return VersionNode(u"VS_VERSION_INFO", fixed, static_cast<uint16_t>(fixed.size()), false,
                       {stringInfo, varInfo});
}

std::u16string ScriptTextToUtf16(const std::string& s) {
    // Bytes that are not valid UTF-8 are taken as Windows-1252, so a lone E9 becomes é. Plain
    // ASCII is valid UTF-8 and passes unchanged.
    return sk::Utf8ToUtf16(sk::IsValidUtf8(s) ? s : sk::Cp1252ToUtf8(s));
}

}  // namespace mksetup
