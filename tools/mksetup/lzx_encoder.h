// An LZX compressor for cabinet folders: verbatim blocks from greedy matching
// with one step of lazy evaluation, and stored blocks where that would grow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mksetup {

class LzxEncoder {
public:
    static constexpr size_t kFrame = 32768;  // one cabinet data block
    explicit LzxEncoder(int windowBits);     // 15 to 21

    // Compresses the next n bytes of the folder: whole frames, only the
    // folder's last frame may be short. Returns one payload per frame.
    std::vector<std::string> Encode(const unsigned char* data, size_t n);

private:
    struct Token {
        uint32_t litOrLen;  // a literal, or the match length
        uint32_t slot;      // 0xFFFFFFFF for a literal
        uint32_t footer;
    };
    void Tokenize(size_t from, size_t to);
    size_t Match(size_t pos, size_t end, uint32_t* slot, uint32_t* footer, size_t* offset);
    void Insert(size_t pos);

    int windowBits_;
    size_t window_;
    size_t mainSymbols_;
    std::vector<unsigned char> buf_;     // history then the bytes being compressed
    uint64_t base_ = 0;                  // folder position of buf_[0]
    std::vector<uint32_t> head_, prev_;  // folder position + 1 of the last 3-byte hashes
    uint32_t rep_[3] = {1, 1, 1};
    std::vector<unsigned char> mainLens_, lengthLens_;  // the last block's trees
    std::vector<Token> tokens_;
    bool started_ = false;
};

}  // namespace mksetup
