// An LZX compressor for cabinet folders. Matches come from hash chains; the
// parse is a shortest path over the bit costs of the previous pass, repeated
// offsets included. Frames that would not shrink become stored blocks, the
// rest verbatim or aligned-offset blocks, whichever is smaller.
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
        uint32_t len;    // 1 for a literal
        uint32_t slot;   // kLiteral, 0 to 2 for a repeated offset, else the slot
        uint32_t value;  // the literal, or the offset's footer
    };
    struct Match {
        uint32_t len, dist;
    };
    struct Costs {
        std::vector<uint32_t> main, length;
    };
    void FindMatches(size_t from, size_t to);
    void Parse(size_t from, size_t to, const Costs& costs, std::vector<Token>* out);
    void Insert(size_t pos);

    int windowBits_;
    size_t window_;
    size_t mainSymbols_;
    std::vector<unsigned char> buf_;     // history then the bytes being compressed
    uint64_t base_ = 0;                  // folder position of buf_[0]
    std::vector<uint32_t> head_, prev_;  // folder position + 1 of the last 3-byte hashes
    uint32_t rep_[3] = {1, 1, 1};
    std::vector<unsigned char> mainLens_, lengthLens_;  // the last block's trees
    std::vector<uint32_t> matchAt_;  // per position: where its matches start in matches_
    std::vector<Match> matches_;
    struct Node {
        uint32_t cost, len, code;  // code: 0 to 2 a repeated offset, else offset + 3
        uint32_t rep[3];
    };
    std::vector<Node> nodes_;
    bool started_ = false;
};

}  // namespace mksetup
