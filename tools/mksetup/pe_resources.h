// The resources of a Windows program (PE32 or PE32+): read the resource
// tree, replace it, and write the image again with the resource section
// grown in place and the sections behind it moved; the icon group and
// version resource formats; the PE checksum; the certificate table that a
// signing tool appends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sk {
class ByteSource;
}

namespace mksetup {

constexpr uint16_t kRtIcon = 3;
constexpr uint16_t kRtGroupIcon = 14;
constexpr uint16_t kRtVersion = 16;
constexpr uint16_t kRtManifest = 24;

// A resource type or name: a number, or a name when name is not empty.
struct ResourceKey {
    uint16_t id = 0;
    std::u16string name;
    bool operator==(const ResourceKey& o) const { return id == o.id && name == o.name; }
};

struct Resource {
    ResourceKey type;
    ResourceKey name;
    uint16_t language = 0;
    uint32_t codePage = 0;
    std::string data;
};

class PeImage {
public:
    // Throws BuildError naming what is wrong with the image.
    static PeImage Parse(const std::string& bytes);
    // "MZ" and a "PE\0\0" header where e_lfanew points.
    static bool LooksLikePe(const std::string& bytes);

    const std::vector<Resource>& resources() const { return resources_; }
    void SetResources(std::vector<Resource> r) { resources_ = std::move(r); }

    // The image with the current resources. The checksum field is 0: it
    // covers the data appended behind the image too (WritePeChecksum). A
    // certificate table is dropped, as no signature holds for the new bytes.
    std::string Write() const;

    // Where the checksum field is, in the image and in anything it begins.
    size_t checksumOffset() const { return optional_ + 64; }

private:
    struct Section {
        char name[8];
        uint32_t virtualSize, virtualAddress, rawSize, rawPointer;
        size_t header;  // offset of its section-table entry
    };
    uint32_t Rd(size_t at) const;
    const char* At(uint32_t rva, uint32_t size) const;  // nullptr when outside the file's sections
    void ReadTree(uint32_t dirOffset, int level, Resource partial, int* budget);

    std::string bytes_;
    size_t optional_ = 0, dataDirs_ = 0, sectionTable_ = 0;
    uint32_t dataDirCount_ = 0, sectionAlign_ = 0, fileAlign_ = 0;
    std::vector<Section> sections_;
    int rsrc_ = -1;  // index of the resource section, -1 when there is none
    std::vector<Resource> resources_;
};

// The resource section's bytes for resources placed at rva.
std::string BuildResourceSection(const std::vector<Resource>& resources, uint32_t rva);

// The one-word-sum checksum of a PE file, over every byte of it with the
// checksum field counted as 0, plus the file's length.
class PeChecksum {
public:
    void Add(const char* p, size_t n);
    uint32_t Finish() const;

private:
    uint64_t sum_ = 0, length_ = 0;
    int odd_ = -1;  // a byte waiting for its pair
};
// Reads the file at path, and writes its checksum into the field at offset.
void WritePeChecksum(const std::string& path, size_t offset);

// The certificate table a signature added at the end of the file: its
// offset and size, when the file is a PE whose security directory names a
// table that ends the file. False otherwise.
bool FindCertificateTable(sk::ByteSource& src, int64_t* offset, int64_t* size);

// An .ico file as RT_ICON resources with ids firstId, firstId + 1, ... and
// the RT_GROUP_ICON groupId that lists them. Throws BuildError (with what,
// the file's name) for a file that is no icon.
std::vector<Resource> IconResources(const std::string& ico, uint16_t groupId, uint16_t firstId,
                                    uint16_t language, const std::string& what);

struct VersionFields {
    uint16_t fileVersion[4] = {0, 0, 0, 0};
    uint16_t language = 0x0409;
    // StringFileInfo entries in this order, each in UTF-16; empty values are
    // left out.
    std::vector<std::pair<std::u16string, std::u16string>> strings;
};
// A VS_VERSIONINFO block: fixed file info (file and product version alike),
// one Unicode string table for the language, and its translation.
std::string VersionResource(const VersionFields& v);

// A text of the setup script in UTF-16: UTF-8 when it is valid UTF-8, else
// Windows-1252, the code page of the setup's own texts.
std::u16string ScriptTextToUtf16(const std::string& s);

}  // namespace mksetup
