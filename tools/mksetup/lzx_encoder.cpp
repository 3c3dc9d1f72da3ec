#include "lzx_encoder.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <stdexcept>

namespace mksetup {
namespace {

constexpr size_t kMinMatch = 2, kMaxMatch = 257;
constexpr size_t kLengthSymbols = 249;
constexpr uint32_t kLiteral = 0xFFFFFFFF;
constexpr int kHashBits = 17;
constexpr int kChain = 48;  // candidates tried per position: speed against size

struct Slots {
    uint32_t base[51];
    uint8_t extra[51];
    Slots() {
        // Slots go in pairs of one size; the 51st has no partner.
        for (int i = 0, j = 0; i < 51; ++i) {
            extra[i] = static_cast<uint8_t>(j);
            if (i % 2 == 1 && i != 1 && j < 17) ++j;
        }
        for (uint32_t i = 0, j = 0; i < 51; ++i) {
            base[i] = j;
            j += 1u << extra[i];
        }
    }
    uint32_t SlotOf(uint32_t formatted) const {
        return static_cast<uint32_t>(std::upper_bound(base, base + 51, formatted) - base - 1);
    }
};
const Slots kSlots;

// MSB-first bits packed into little-endian 16-bit words, as the decoder reads.
class BitWriter {
public:
    void Put(uint32_t v, int n) {
        acc_ = (acc_ << n) | v;
        bits_ += n;
        while (bits_ >= 16) {
            bits_ -= 16;
            uint32_t w = static_cast<uint32_t>(acc_ >> bits_) & 0xFFFF;
            out_.push_back(static_cast<char>(w & 0xFF));
            out_.push_back(static_cast<char>(w >> 8));
        }
    }
    void Align() {
        if (bits_) Put(0, 16 - bits_);
    }
    // Stored blocks skip 1 to 16 bits, never none.
    void AlignForStored() { Put(0, 16 - bits_); }
    void Bytes(const unsigned char* p, size_t n) {
        out_.append(reinterpret_cast<const char*>(p), n);
    }
    std::string Take() {
        std::string s;
        s.swap(out_);
        return s;
    }
    size_t size() const { return out_.size(); }

private:
    uint64_t acc_ = 0;
    int bits_ = 0;
    std::string out_;
};

// Huffman code lengths no longer than maxLen; at least two symbols get a code
// so that every tree is complete, which the decoders insist on.
std::vector<unsigned char> CodeLengths(std::vector<uint32_t> freq, int maxLen) {
    const size_t n = freq.size();
    size_t used = 0;
    for (uint32_t f : freq) used += f != 0;
    for (size_t i = 0; used < 2 && i < n; ++i)
        if (!freq[i]) freq[i] = 1, ++used;
    std::vector<unsigned char> lens(n, 0);
    for (;;) {
        // Nodes 0..n-1 are leaves; parents follow.
        std::vector<uint32_t> parent(2 * n, 0);
        using Item = std::pair<uint64_t, uint32_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
        for (size_t i = 0; i < n; ++i)
            if (freq[i]) q.emplace(freq[i], static_cast<uint32_t>(i));
        uint32_t next = static_cast<uint32_t>(n);
        while (q.size() > 1) {
            Item a = q.top();
            q.pop();
            Item b = q.top();
            q.pop();
            parent[a.second] = parent[b.second] = next;
            q.emplace(a.first + b.first, next++);
        }
        const uint32_t root = next - 1;
        std::vector<unsigned char> depth(2 * n, 0);
        for (uint32_t i = root; i-- > n;)
            depth[i] = static_cast<unsigned char>(depth[parent[i]] + 1);
        int worst = 0;
        for (size_t i = 0; i < n; ++i) {
            lens[i] = freq[i] ? static_cast<unsigned char>(depth[parent[i]] + 1) : 0;
            worst = std::max<int>(worst, lens[i]);
        }
        if (worst <= maxLen) return lens;
        for (uint32_t& f : freq)
            if (f) f = (f >> 1) | 1;
    }
}

std::vector<uint32_t> CanonicalCodes(const std::vector<unsigned char>& lens) {
    uint32_t count[18] = {0}, next[18] = {0};
    for (unsigned char l : lens) ++count[l];
    count[0] = 0;
    for (int b = 1, code = 0; b < 18; ++b) {
        code = (code + static_cast<int>(count[b - 1])) << 1;
        next[b] = static_cast<uint32_t>(code);
    }
    std::vector<uint32_t> codes(lens.size(), 0);
    for (size_t i = 0; i < lens.size(); ++i)
        if (lens[i]) codes[i] = next[lens[i]]++;
    return codes;
}

// Lengths lens[first, last) as the pretree codes them, against the previous
// block's lengths: a delta modulo 17, or a run of zeros.
void WriteLengths(BitWriter& bw, const std::vector<unsigned char>& old,
                  const std::vector<unsigned char>& lens, size_t first, size_t last) {
    struct Op {
        uint32_t sym, extra;
        int extraBits;
    };
    std::vector<Op> ops;
    for (size_t i = first; i < last;) {
        size_t run = 0;
        while (i + run < last && lens[i + run] == 0 && run < 51) ++run;
        if (run >= 20) {
            ops.push_back({18, static_cast<uint32_t>(run - 20), 5});
            i += run;
        } else if (run >= 4) {
            ops.push_back({17, static_cast<uint32_t>(run - 4), 4});
            i += run;
        } else {
            ops.push_back({static_cast<uint32_t>((old[i] + 17 - lens[i]) % 17), 0, 0});
            ++i;
        }
    }
    std::vector<uint32_t> freq(20, 0);
    for (const Op& o : ops) ++freq[o.sym];
    std::vector<unsigned char> pl = CodeLengths(freq, 15);
    std::vector<uint32_t> pc = CanonicalCodes(pl);
    for (unsigned char l : pl) bw.Put(l, 4);
    for (const Op& o : ops) {
        bw.Put(pc[o.sym], pl[o.sym]);
        if (o.extraBits) bw.Put(o.extra, o.extraBits);
    }
}

}  // namespace

LzxEncoder::LzxEncoder(int windowBits) : windowBits_(windowBits), window_(size_t{1} << windowBits) {
    if (windowBits < 15 || windowBits > 21) throw std::invalid_argument("LZX window out of range");
    const uint32_t slots = windowBits == 21   ? 50
                           : windowBits == 20 ? 42
                                              : static_cast<uint32_t>(windowBits * 2);
    mainSymbols_ = 256 + 8 * slots;
    head_.assign(size_t{1} << kHashBits, 0);
    prev_.assign(window_, 0);
    mainLens_.assign(mainSymbols_, 0);
    lengthLens_.assign(kLengthSymbols, 0);
}

static inline uint32_t Hash3(const unsigned char* p) {
    uint32_t v = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    return (v * 2654435761u) >> (32 - kHashBits);
}

void LzxEncoder::Insert(size_t pos) {
    uint32_t abs = static_cast<uint32_t>(base_ + pos);
    uint32_t h = Hash3(&buf_[pos]);
    prev_[abs & (window_ - 1)] = head_[h];
    head_[h] = abs + 1;
}

// The best match at pos that ends by end, or 0.
size_t LzxEncoder::Match(size_t pos, size_t end, uint32_t* slot, uint32_t* footer, size_t* offset) {
    const size_t maxLen = std::min(kMaxMatch, end - pos);
    if (maxLen < kMinMatch) return 0;
    const unsigned char* p = &buf_[pos];
    auto extend = [&](size_t dist) {
        const unsigned char* q = p - dist;
        size_t l = 0;
        while (l < maxLen && q[l] == p[l]) ++l;
        return l;
    };
    size_t repLen = 0, repIdx = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (rep_[i] > pos) continue;
        size_t l = extend(rep_[i]);
        if (l > repLen) repLen = l, repIdx = i;
    }
    size_t bestLen = 0, bestDist = 0;
    if (maxLen >= 3) {
        const uint64_t abs = base_ + pos;
        const size_t maxDist = std::min<size_t>(window_ - 3, pos);
        uint32_t c = head_[Hash3(p)];
        for (int tries = 0; c && tries < kChain; ++tries) {
            size_t dist = static_cast<size_t>(abs - (c - 1));
            if (dist > maxDist || dist == 0) break;
            const unsigned char* q = p - dist;
            if (q[bestLen] == p[bestLen] && q[0] == p[0] && q[1] == p[1]) {
                size_t l = extend(dist);
                if (l > bestLen) {
                    bestLen = l, bestDist = dist;
                    if (l == maxLen) break;
                }
            }
            c = prev_[(c - 1) & (window_ - 1)];
        }
        if (bestLen == 3 && bestDist > 16384) bestLen = 0;  // dearer than three literals
        if (bestLen < 3) bestLen = 0;
    }
    if (repLen >= kMinMatch && repLen + 1 >= bestLen) {
        *slot = static_cast<uint32_t>(repIdx);
        *footer = 0;
        *offset = rep_[repIdx];
        return repLen;
    }
    if (!bestLen) return 0;
    uint32_t formatted = static_cast<uint32_t>(bestDist + 2);
    *slot = kSlots.SlotOf(formatted);
    *footer = formatted - kSlots.base[*slot];
    *offset = bestDist;
    return bestLen;
}

void LzxEncoder::Tokenize(size_t from, size_t to) {
    auto take = [&](size_t len, uint32_t slot, uint32_t footer, size_t offset) {
        tokens_.push_back({static_cast<uint32_t>(len), slot, footer});
        if (slot == 1)
            std::swap(rep_[0], rep_[1]);
        else if (slot == 2)
            std::swap(rep_[0], rep_[2]);
        else if (slot >= 3) {
            rep_[2] = rep_[1];
            rep_[1] = rep_[0];
            rep_[0] = static_cast<uint32_t>(offset);
        }
    };
    size_t pos = from;
    // Frames are decoded one at a time, so no match crosses a frame's end.
    while (pos < to) {
        size_t frameEnd = std::min(to, from + ((pos - from) / kFrame + 1) * kFrame);
        uint32_t slot, footer;
        size_t offset;
        size_t len = Match(pos, frameEnd, &slot, &footer, &offset);
        if (len && len < 32 && pos + 1 < frameEnd) {
            if (pos + 3 <= buf_.size()) Insert(pos);
            uint32_t s2, f2;
            size_t o2;
            size_t l2 = Match(pos + 1, frameEnd, &s2, &f2, &o2);
            if (l2 > len + 1) {
                tokens_.push_back({buf_[pos], kLiteral, 0});
                ++pos;
                len = l2, slot = s2, footer = f2, offset = o2;
            } else {
                take(len, slot, footer, offset);
                for (size_t i = 1; i < len && pos + i + 3 <= buf_.size(); ++i) Insert(pos + i);
                pos += len;
                continue;
            }
        }
        if (len) {
            take(len, slot, footer, offset);
            for (size_t i = 0; i < len && pos + i + 3 <= buf_.size(); ++i) Insert(pos + i);
            pos += len;
        } else {
            tokens_.push_back({buf_[pos], kLiteral, 0});
            if (pos + 3 <= buf_.size()) Insert(pos);
            ++pos;
        }
    }
}

std::vector<std::string> LzxEncoder::Encode(const unsigned char* data, size_t n) {
    std::vector<std::string> frames;
    if (n == 0) return frames;
    // Keep one window of history in front of the new bytes.
    if (buf_.size() > window_) {
        size_t drop = buf_.size() - window_;
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(drop));
        base_ += drop;
    }
    const size_t from = buf_.size();
    buf_.insert(buf_.end(), data, data + n);
    const uint32_t savedRep[3] = {rep_[0], rep_[1], rep_[2]};
    tokens_.clear();
    Tokenize(from, from + n);

    std::vector<uint32_t> mainFreq(mainSymbols_, 0), lenFreq(kLengthSymbols, 0);
    for (const Token& t : tokens_) {
        if (t.slot == kLiteral) {
            ++mainFreq[t.litOrLen];
        } else {
            uint32_t lh = std::min<uint32_t>(t.litOrLen - 2, 7);
            ++mainFreq[256 + t.slot * 8 + lh];
            if (lh == 7) ++lenFreq[t.litOrLen - 9];
        }
    }
    std::vector<unsigned char> ml = CodeLengths(mainFreq, 16), ll = CodeLengths(lenFreq, 16);
    std::vector<uint32_t> mc = CanonicalCodes(ml), lc = CanonicalCodes(ll);

    BitWriter bw;
    if (!started_) bw.Put(0, 1);  // no call translation
    bw.Put(1, 3);                 // verbatim
    bw.Put(static_cast<uint32_t>(n >> 8), 16);
    bw.Put(static_cast<uint32_t>(n & 0xFF), 8);
    WriteLengths(bw, mainLens_, ml, 0, 256);
    WriteLengths(bw, mainLens_, ml, 256, mainSymbols_);
    WriteLengths(bw, lengthLens_, ll, 0, kLengthSymbols);
    size_t done = 0, total = 0;
    for (const Token& t : tokens_) {
        if (t.slot == kLiteral) {
            bw.Put(mc[t.litOrLen], ml[t.litOrLen]);
            ++done;
        } else {
            uint32_t lh = std::min<uint32_t>(t.litOrLen - 2, 7);
            uint32_t sym = 256 + t.slot * 8 + lh;
            bw.Put(mc[sym], ml[sym]);
            if (lh == 7) bw.Put(lc[t.litOrLen - 9], ll[t.litOrLen - 9]);
            if (t.slot >= 3 && kSlots.extra[t.slot]) bw.Put(t.footer, kSlots.extra[t.slot]);
            done += t.litOrLen;
        }
        if (done == kFrame || total + done == n) {
            bw.Align();
            frames.push_back(bw.Take());
            total += done;
            done = 0;
        }
    }
    size_t packed = 0;
    for (const std::string& f : frames) packed += f.size();
    if (packed <= n + 32 * frames.size()) {
        mainLens_ = ml;
        lengthLens_ = ll;
        started_ = true;
        return frames;
    }

    // Incompressible: each frame a stored block, the trees left as they were.
    frames.clear();
    rep_[0] = savedRep[0], rep_[1] = savedRep[1], rep_[2] = savedRep[2];
    for (size_t at = 0; at < n; at += kFrame) {
        size_t len = std::min(kFrame, n - at);
        if (!started_) bw.Put(0, 1);
        started_ = true;
        bw.Put(3, 3);
        bw.Put(static_cast<uint32_t>(len >> 8), 16);
        bw.Put(static_cast<uint32_t>(len & 0xFF), 8);
        bw.AlignForStored();
        for (uint32_t r : rep_) {
            unsigned char b[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(r >> 8),
                                  static_cast<unsigned char>(r >> 16),
                                  static_cast<unsigned char>(r >> 24)};
            bw.Bytes(b, 4);
        }
        bw.Bytes(data + at, len);
        if (len & 1) bw.Bytes(reinterpret_cast<const unsigned char*>("\0"), 1);
        frames.push_back(bw.Take());
    }
    return frames;
}

}  // namespace mksetup
