// Reads the header and file table of a cabinet without decompressing it, so
// both backends can check every stored name before they write anything.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sk {

enum : uint16_t {
    kCabAttrReadOnly = 0x01,
    kCabAttrHidden = 0x02,
    kCabAttrSystem = 0x04,
    kCabAttrArchive = 0x20,
    kCabAttrExec = 0x40,
    kCabAttrNameIsUtf = 0x80,
    // The attributes a Windows file keeps.
    kCabAttrFileMask = kCabAttrReadOnly | kCabAttrHidden | kCabAttrSystem | kCabAttrArchive,
};

enum : uint16_t {
    kCabCompressNone = 0,
    kCabCompressMszip = 1,
    kCabCompressQuantum = 2,
    kCabCompressLzx = 3,
};

struct CabinetFileEntry {
    std::string name;
    uint32_t size = 0;
    uint32_t folderOffset = 0;
    uint16_t folder = 0;
    uint16_t date = 0;  // MS-DOS date, local time
    uint16_t time = 0;  // MS-DOS time, local time
    uint16_t attribs = 0;
};

struct CabinetDirectory {
    uint32_t cabinetSize = 0;  // cbCabinet of the header
    uint16_t flags = 0;
    std::vector<uint16_t> folderCompression;  // typeCompress of each folder
    std::vector<CabinetFileEntry> files;
    // For a cabinet of one folder: the sum of the uncompressed sizes in its
    // data blocks' headers; not known for other cabinets, or when the blocks
    // run past the cabinet.
    bool dataSizeKnown = false;
    uint64_t dataSize = 0;
};

// Reads the directory of the cabinet that starts at the current position of
// f and is at most available bytes long; f is left at any position. Throws
// CabinetError.
CabinetDirectory ReadCabinetDirectory(std::FILE* f, uint64_t available);
// The same for a whole file.
CabinetDirectory ReadCabinetDirectory(const std::string& path);
// The same for a whole file the caller opened (a backend with its own way
// to open a name), closed here; a null f is a file that did not open.
CabinetDirectory ReadOpenedCabinetDirectory(std::FILE* f, const std::string& path);

// The same for a whole cabinet held in memory; path names it in errors.
CabinetDirectory ReadCabinetDirectory(const std::vector<char>& cabinet, const std::string& path);

// True for a name that stays inside the folder it is extracted into: not
// empty, not made of dots and blanks only ("." and ".."), no path separator,
// no drive or stream colon, no character Windows refuses in a file name, and
// not a device name such as CON or NUL.
bool IsFlatStoredName(const std::string& name);

// Throws CabinetError naming the first stored name that IsFlatStoredName
// refuses.
void CheckStoredNames(const CabinetDirectory& dir, const std::string& cabinetPath);

// The rule of a payload cabinet: exactly one file, stored under name
// (letter case ignored), as long as the uncompressed data of the cabinet.
// Throws CabinetError saying what is wrong.
void CheckSingleFile(const CabinetDirectory& dir, const std::string& name,
                     const std::string& cabinetPath);

// The directory of a payload cabinet, read from bytes when they are given
// (the cabinet as it was copied) or else from cabinetPath, after both
// checks above. Throws CabinetError.
CabinetDirectory ReadPayloadDirectory(const std::string& cabinetPath, const std::string& name,
                                      const std::vector<char>* bytes);

// Human name of a folder's compression method, e.g. "MSZIP" or "LZX:21".
std::string CompressionName(uint16_t typeCompress);

}  // namespace sk
