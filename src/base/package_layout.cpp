#include "base/package_layout.h"

#include "base/ascii.h"

#include <cstring>
#include <vector>

namespace sk {

bool ParseTenDigits(const char* p, int32_t* out) { return ParseDigits(p, kTenDigits, out); }

std::string FormatTenDigits(int32_t value) {
    std::string s(kTenDigits, '0');
    uint32_t v = value < 0 ? 0u : static_cast<uint32_t>(value);
    for (int i = kTenDigits - 1; i >= 0 && v; --i, v /= 10) s[i] = static_cast<char>('0' + v % 10);
    return s;
}

bool FindPackageTrailer(ByteSource& src, int32_t* n, int64_t* trailerPos) {
    const int64_t len = src.Size();
    if (len - kTrailerSize < 1) return false;
    // Blocks walk backwards; each keeps the 12 bytes after it so a trailer
    // that straddles two blocks is still seen whole.
    constexpr int64_t kBlock = 64 * 1024;
    std::vector<char> buf(kBlock + kTrailerSize);
    int64_t hi = len - kTrailerSize;  // highest position to examine
    while (hi >= 1) {
        int64_t lo = hi - kBlock + 1;
        if (lo < 1) lo = 1;
        size_t count = static_cast<size_t>(hi - lo + kTrailerSize);
        if (!src.ReadAt(lo, buf.data(), count)) return false;
        for (int64_t p = hi; p >= lo; --p) {
            const char* at = buf.data() + (p - lo);
            int32_t v;
            if (std::memcmp(at, kTrailerMagic, 3) == 0 && ParseTenDigits(at + 3, &v)) {
                *n = v;
                if (trailerPos) *trailerPos = p;
                return true;
            }
        }
        hi = lo - 1;
    }
    return false;
}

}  // namespace sk
