// Writes standard cabinet files: one folder, MSZIP (deflate through zlib), LZX
// or stored, the header, folder and data checksums complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mksetup {

class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CabEntry {
    // Written as it stands (callers check it); beyond ASCII it must be UTF-8,
    // and the entry is marked so.
    std::string storedName;
    std::string sourcePath;  // read in blocks, never whole; empty: use data
    std::string data;        // the contents when there is no source file
    uint64_t size = 0;
    uint16_t date = 0;  // MS-DOS date, local time
    uint16_t time = 0;
    uint16_t attribs = 0;
};

enum class CabMethod { Stored, Mszip, Lzx };

struct CabCompression {
    CabCompression(CabMethod m = CabMethod::Mszip, int window = 21)
        : method(m), lzxWindow(window) {}
    CabMethod method;
    int lzxWindow;  // 15 to 21, for LZX
};

// Called with the number of uncompressed bytes done so far.
using CabProgress = std::function<void(uint64_t)>;

// Writes the cabinet to out at its current position and returns the number of
// bytes written. Throws BuildError.
uint64_t WriteCabinet(std::FILE* out, const std::vector<CabEntry>& entries,
                      CabCompression compression, const CabProgress& progress = {});

// The MS-DOS date and time of a Unix time, in local time.
void ToDosDateTime(int64_t unixTime, uint16_t* date, uint16_t* time);

// A CabEntry for a file on disk: its size, modification time and attributes
// (read-only when nobody may write it, archive always). Throws BuildError.
CabEntry EntryForFile(const std::string& storedName, const std::string& sourcePath);

// The cabinet checksum of a block, continued from seed.
uint32_t CabChecksum(const unsigned char* p, size_t n, uint32_t seed);

}  // namespace mksetup
