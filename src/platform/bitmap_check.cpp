#include "platform/bitmap_check.h"

#include <cstdint>

namespace sk {

namespace {

uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}

}  // namespace

bool IsLoadableBitmap(const std::string& b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
    uint32_t pixels = U32(b, 10), header = U32(b, 14);
    if (header != 12 && header != 40 && header != 52 && header != 56 && header != 108 &&
        header != 124)
        return false;
    if (14 + header > b.size()) return false;
    int64_t w, h;
    int bits;
    if (header == 12) {
        w = static_cast<unsigned char>(b[18]) | (static_cast<unsigned char>(b[19]) << 8);
        h = static_cast<unsigned char>(b[20]) | (static_cast<unsigned char>(b[21]) << 8);
        bits = static_cast<unsigned char>(b[24]);
    } else {
        w = static_cast<int32_t>(U32(b, 18));
        h = static_cast<int32_t>(U32(b, 22));
        bits = static_cast<unsigned char>(b[28]);
    }
    if (h < 0) h = -h;
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    int64_t row = ((w * bits + 31) / 32) * 4;
    return pixels < b.size() && static_cast<int64_t>(b.size() - pixels) >= row * h;
}

}  // namespace sk
