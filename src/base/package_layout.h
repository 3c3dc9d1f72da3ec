// The byte layout of a setup package: program image, a ten-digit size prefix,
// the setup-data cabinet, the payload cabinets, and the trailer "ZYX" with the
// ten-digit offset of the size prefix.
#pragma once

#include <cstdint>
#include <string>

namespace sk {

constexpr int kTenDigits = 10;
constexpr int kTrailerSize = 13;
constexpr char kTrailerMagic[] = "ZYX";

// Reads bytes of the package by offset.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t Size() const = 0;
    // Reads exactly n bytes at offset; false when that is not possible.
    virtual bool ReadAt(int64_t offset, void* buf, size_t n) = 0;
};

// Exactly ten ASCII digits whose value fits a signed 32-bit integer.
bool ParseTenDigits(const char* p, int32_t* out);
// The ten-digit form of a value from 0 to 2,147,483,647.
std::string FormatTenDigits(int32_t value);

// Searches from the end for the last "ZYX" followed by ten digits, examining
// positions from Size() - 13 down to 1, and gives the offset N that follows.
// Reads the tail in blocks; the match is the one a byte-by-byte search finds.
// False when there is none (or the file has 13 bytes or less).
bool FindPackageTrailer(ByteSource& src, int32_t* n, int64_t* trailerPos = nullptr);

}  // namespace sk
