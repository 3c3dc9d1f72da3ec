/*
 * Compresses the bytes of one folder into LZX frames, one Encode call after another. Encode puts
 * the new bytes behind at most one window of history, FindMatches collects candidate matches from
 * hash chains, and Parse picks the cheapest tokens, several times over with costs refitted in
 * between. The tokens are then cut at frame ends and leave as coded or stored blocks. History,
 * hash chains, repeated offsets, tree lengths and started_ carry over between calls, so the calls
 * must follow the folder's order and a decoder must read the frames in that same order.
 */
#include "lzx_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <queue>
#include <stdexcept>

namespace mksetup {
namespace {

constexpr size_t kMinMatch = 2, kMaxMatch = 257;
// Lengths 9 to 257 have a symbol each in the length tree, 257 - 9 + 1 = 249 of them; shorter ones
// fit the main symbol.
constexpr size_t kLengthSymbols = 249;
// Marks a literal in Token::slot; no real slot comes near it, as they end at 50.
constexpr uint32_t kLiteral = 0xFFFFFFFF;
constexpr int kHashBits = 17;
constexpr int kChain = 128;   // candidates tried per position: speed against size
constexpr size_t kGood = 24;  // past this length the search is cut short
constexpr size_t kNice = 96;  // a match this long is taken without weighing the rest
constexpr int kPasses = 3;    // parses, each with the bit costs of the one before
constexpr uint32_t kInfinite = std::numeric_limits<uint32_t>::max();

// Position slots: slot s covers the formatted offsets from base[s] on, and extra[s] raw bits tell
// them apart. The bases run 0, 1, 2, 3, 4, 6, 8, 12, 16, 24 and so on.
struct Slots {
    uint32_t base[51];
    uint8_t extra[51];
    Slots() {
        // Slots go in pairs of one size; the 51st has no partner.
        for (int i = 0, j = 0; i < 51; ++i) {
            extra[i] = static_cast<uint8_t>(j);
            // Slots 0 to 3 have no extra bits, then each pair has one more: 1 for slots 4 and 5, 2
            // for 6 and 7, up to 17 from slot 36 on.
            if (i % 2 == 1 && i != 1 && j < 17) ++j;
        }
        for (uint32_t i = 0, j = 0; i < 51; ++i) {
            base[i] = j;
            j += 1u << extra[i];
        }
    }
    // Below slot 36 the highest set bit gives the pair and the bit under it the half: 100 has its
    // top bit at 6 and the next one set, so slot 2 * 6 + 1 = 13, which covers 96 to 127.
    uint32_t SlotOf(uint32_t formatted) const {
        if (formatted < 4) return formatted;
        if (formatted < (1u << 18)) {  // below slot 36 the slots double every two
            int top = 31 - __builtin_clz(formatted);
            return static_cast<uint32_t>(2 * top) + ((formatted >> (top - 1)) & 1);
        }
        // From slot 36 (base 262144) every slot is 131072 wide, so the doubling rule no longer
        // holds and the table is searched.
        return static_cast<uint32_t>(std::upper_bound(base, base + 51, formatted) - base - 1);
    }
};
const Slots kSlots;

// MSB-first bits packed into little-endian 16-bit words, as the decoder reads.
class BitWriter {
public:
    // v must have no bits set above its lowest n, or they would spoil bits already queued. At most
    // 15 bits wait in acc_ between calls; older bits shifted further up are masked off when a word
    // is written. The 16 bits 0xABCD come out as the bytes CD AB.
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
    // Goes straight to the output, past the bits still waiting in acc_, so the caller aligns
    // first.
    void Bytes(const unsigned char* p, size_t n) {
        out_.append(reinterpret_cast<const char*>(p), n);
    }
    // Hands over the finished bytes and starts an empty buffer. Waiting bits stay behind, so a
    // frame is aligned before it is taken.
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
    // freq is a copy, because padding and flattening change it while callers go on using their own
    // counts. It needs at least two entries.
    const size_t n = freq.size();
    size_t used = 0;
    for (uint32_t f : freq) used += f != 0;
    // Pads with the lowest unused symbols: with no counts at all, symbols 0 and 1 get one bit
    // each.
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
        // Joins the two rarest nodes until one is left. Counts 5, 1, 1 give lengths 1, 2, 2.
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
        // A parent is numbered after its children, so walking down from the root finds each
        // parent's depth already set.
        for (uint32_t i = root; i-- > n;)
            depth[i] = static_cast<unsigned char>(depth[parent[i]] + 1);
        int worst = 0;
        for (size_t i = 0; i < n; ++i) {
            lens[i] = freq[i] ? static_cast<unsigned char>(depth[parent[i]] + 1) : 0;
            worst = std::max<int>(worst, lens[i]);
        }
        if (worst <= maxLen) return lens;
        // Too deep a tree is built again from halved counts, which lie closer together. The | 1
        // keeps a used symbol from dropping to zero and losing its code. Once all counts are 1 the
        // tree is balanced, at most 10 deep for the 656 symbols of the largest main tree, so the
        // loop ends.
        for (uint32_t& f : freq)
            if (f) f = (f >> 1) | 1;
    }
}

// Codes of one length are consecutive in symbol order, so the lengths alone let a decoder rebuild
// them. Lengths 1, 2, 2 give the codes 0, 10, 11.
std::vector<uint32_t> CanonicalCodes(const std::vector<unsigned char>& lens) {
    uint32_t count[18] = {0}, next[18] = {0};
    for (unsigned char l : lens) ++count[l];
    // Unused symbols have length 0 and must not push up the first code of length 1.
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
    // The operations are gathered first, since the pretree is built from their counts and has to
    // be written before them.
    std::vector<Op> ops;
    for (size_t i = first; i < last;) {
        size_t run = 0;
        while (i + run < last && lens[i + run] == 0 && run < 51) ++run;
        // Five extra bits hold 0 to 31, so this symbol covers runs of 20 to 51 zeros; the next one
        // covers 4 to 19 with four bits. Shorter runs go out as single deltas.
        if (run >= 20) {
            ops.push_back({18, static_cast<uint32_t>(run - 20), 5});
            i += run;
        } else if (run >= 4) {
            ops.push_back({17, static_cast<uint32_t>(run - 4), 4});
            i += run;
        } else {
            // With an old length of 3 and a new one of 5 the delta is 15, and the decoder gets
            // back (3 + 17 - 15) % 17 = 5.
            ops.push_back({static_cast<uint32_t>((old[i] + 17 - lens[i]) % 17), 0, 0});
            ++i;
        }
    }
    std::vector<uint32_t> freq(20, 0);
    for (const Op& o : ops) ++freq[o.sym];
    // Each pretree length is sent in 4 bits, hence the limit of 15. All 20 lengths are written,
    // used or not.
    std::vector<unsigned char> pl = CodeLengths(freq, 15);
    std::vector<uint32_t> pc = CanonicalCodes(pl);
    for (unsigned char l : pl) bw.Put(l, 4);
    for (const Op& o : ops) {
        bw.Put(pc[o.sym], pl[o.sym]);
        if (o.extraBits) bw.Put(o.extra, o.extraBits);
    }
}

// How far p and p - dist agree, up to max bytes.
inline size_t Extend(const unsigned char* p, size_t dist, size_t max) {
    // The two ranges may overlap when dist is less than the length; that is fine, because all
    // bytes compared are already in the buffer.
    const unsigned char* q = p - dist;
    size_t l = 0;
    while (l + 8 <= max) {
        uint64_t a, b;
        std::memcpy(&a, p + l, 8);
        std::memcpy(&b, q + l, 8);
        // On a little-endian machine the lowest differing bit lies in the first differing byte: a
        // difference in the third byte gives 16 to 23 zero bits, and >> 3 makes that 2 equal
        // bytes.
        if (a != b) return l + static_cast<size_t>(__builtin_ctzll(a ^ b) >> 3);
        l += 8;
    }
    while (l < max && p[l] == q[l]) ++l;
    return l;
}

// Lengths 2 to 8 become 0 to 6; 7 says that the length tree follows with len - 9.
inline uint32_t LengthHeader(uint32_t len) { return std::min<uint32_t>(len - 2, 7); }

// Bits per symbol of codes built for these counts; a symbol not seen yet
// costs a little more than the rarest one.
std::vector<uint32_t> BitCosts(const std::vector<uint32_t>& freq) {
    std::vector<unsigned char> lens = CodeLengths(freq, 16);
    unsigned char worst = 0;
    for (unsigned char l : lens) worst = std::max(worst, l);
    std::vector<uint32_t> cost(freq.size());
    for (size_t i = 0; i < freq.size(); ++i) cost[i] = lens[i] ? lens[i] : worst + 2u;
    // The costs are whole bits, as Parse adds them up. The extra for unseen symbols leaves them
    // open to a later pass instead of ruling them out.
    return cost;
}

}  // namespace

LzxEncoder::LzxEncoder(int windowBits) : windowBits_(windowBits), window_(size_t{1} << windowBits) {
    if (windowBits < 15 || windowBits > 21) throw std::invalid_argument("LZX window out of range");
    // Each slot takes eight main symbols, one per length header, after the 256 literals: 15 bits
    // give 30 slots and 496 symbols, 21 bits give 50 slots and 656.
    const uint32_t slots = windowBits == 21   ? 50
                           : windowBits == 20 ? 42
                                              : static_cast<uint32_t>(windowBits * 2);
    mainSymbols_ = 256 + 8 * slots;
    head_.assign(size_t{1} << kHashBits, 0);
    prev_.assign(window_, 0);
    // All lengths start at zero, which is what the first coded block's deltas are taken against.
    mainLens_.assign(mainSymbols_, 0);
    lengthLens_.assign(kLengthSymbols, 0);
}

// Reads three bytes, so callers check that pos + 3 is within the buffer. The top 17 bits of the
// product are the bucket; different bytes can share one, which is why FindMatches compares them
// again.
static inline uint32_t Hash3(const unsigned char* p) {
    uint32_t v = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Puts pos at the head of its hash chain and links it to the former head. Positions are stored
// plus one so that 0 can mean the chain's end, and counted from the folder's start so that they
// outlive the trimming of buf_. prev_ is a ring of one window.
void LzxEncoder::Insert(size_t pos) {
    uint32_t abs = static_cast<uint32_t>(base_ + pos);
    uint32_t h = Hash3(&buf_[pos]);
    prev_[abs & (window_ - 1)] = head_[h];
    head_[h] = abs + 1;
}

// For every position of [from, to): the nearest match of each length that
// beats the nearer ones, no match crossing a frame's end, since frames are
// decoded one at a time. After a long match the positions inside it get none.
void LzxEncoder::FindMatches(size_t from, size_t to) {
    // One entry more than there are positions, so that the matches of position i are always
    // matchAt_[i] up to matchAt_[i + 1].
    matchAt_.assign(to - from + 1, 0);
    matches_.clear();
    size_t skip = 0;
    for (size_t pos = from; pos < to; ++pos) {
        matchAt_[pos - from] = static_cast<uint32_t>(matches_.size());
        const bool hashable = pos + 3 <= buf_.size();
        if (skip) {
            --skip;
            // Positions inside a long match are still hashed, so later data can refer to them.
            if (hashable) Insert(pos);
            continue;
        }
        // Frames are counted from from, which therefore has to be a frame's start. 8 bytes before
        // a frame's end, maxLen is 8.
        const size_t frameEnd = std::min(to, from + ((pos - from) / kFrame + 1) * kFrame);
        const size_t maxLen = std::min(kMaxMatch, frameEnd - pos);
        if (maxLen >= 3 && hashable) {
            const unsigned char* p = &buf_[pos];
            const uint64_t abs = base_ + pos;
            const size_t maxDist = std::min<size_t>(window_ - 3, pos);
            size_t best = 2;
            uint32_t c = head_[Hash3(p)];
            // Once a fair match is in hand, a shorter search does.
            for (int tries = 0, limit = kChain; c && tries < limit; ++tries) {
                size_t dist = static_cast<size_t>(abs - (c - 1));
                // Tested before prev_ is read: within a window's distance the ring slot still
                // belongs to this candidate, further back it may have been overwritten by a newer
                // position.
                if (dist > maxDist || dist == 0) break;
                const unsigned char* q = p - dist;
                // Comparing the byte at best first drops candidates that cannot beat the best so
                // far. best stays below maxLen here, since a match of maxLen ends the search.
                if (q[best] == p[best] && q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
                    size_t l = Extend(p, dist, maxLen);
                    if (l > best) {
                        best = l;
                        matches_.push_back({static_cast<uint32_t>(l), static_cast<uint32_t>(dist)});
                        if (l >= kNice || l == maxLen) break;
                        if (l >= kGood) limit = std::min(limit, kChain / 4);
                    }
                }
                c = prev_[(c - 1) & (window_ - 1)];
            }
            // A match of 100 bytes leaves the next 99 positions without matches; Parse jumps over
            // the same kind of stretch.
            if (best >= kNice) skip = best - 1;
        }
        // Inserted only after its own search, or the position would find itself at distance 0.
        if (hashable) Insert(pos);
    }
    matchAt_[to - from] = static_cast<uint32_t>(matches_.size());
}

// The cheapest way through [from, to) under these bit costs, as tokens. Each
// position keeps the repeated offsets of the best path to it, so repeats are
// weighed as the decoder would see them.
void LzxEncoder::Parse(size_t from, size_t to, const Costs& costs, std::vector<Token>* out) {
    const size_t n = to - from;
    // nodes_[i] holds the cheapest known way to reach byte i and the last token on it; the cost
    // starts out infinite for all but the first.
    nodes_.assign(n + 1, Node{kInfinite, 0, 0, {0, 0, 0}});
    nodes_[0].cost = 0;
    std::memcpy(nodes_[0].rep, rep_, sizeof rep_);
    const uint32_t* mainCost = costs.main.data();
    const uint32_t* lenCost = costs.length.data();
    auto matchCost = [&](uint32_t slot, uint32_t len) {
        uint32_t c = mainCost[256 + slot * 8 + LengthHeader(len)];
        return len >= 9 ? c + lenCost[len - 9] : c;
    };
    size_t skipUntil = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i < skipUntil) continue;
        const Node cur = nodes_[i];
        const size_t pos = from + i;
        const unsigned char* p = &buf_[pos];
        const size_t frameEnd = std::min(n, (i / kFrame + 1) * kFrame);
        const size_t maxLen = std::min(kMaxMatch, frameEnd - i);
        // Offers a token of len bytes from i to the node it ends at, which takes it only if
        // strictly cheaper. Length 1 always means a literal, as matches start at 2.
        auto relax = [&](size_t len, uint32_t cost, uint32_t code) {
            Node& to = nodes_[i + len];
            if (cost >= to.cost) return;
            to.cost = cost;
            to.len = static_cast<uint32_t>(len);
            to.code = code;
            std::memcpy(to.rep, cur.rep, sizeof to.rep);
            if (len == 1) return;
            if (code < 3) {
                // A repeat changes places with the first offset: code 2 turns 10, 20, 30 into 30,
                // 20, 10, while a new offset 40 turns them into 40, 10, 20.
                std::swap(to.rep[0], to.rep[code]);
            } else {
                to.rep[2] = to.rep[1];
                to.rep[1] = to.rep[0];
                to.rep[0] = code - 3;
            }
        };
        relax(1, cur.cost + mainCost[*p], 0);
        if (maxLen < kMinMatch) continue;
        size_t longest = 0;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t d = cur.rep[k];
            // Leaves out offsets that reach before the buffer and those already tried under a
            // lower index.
            if (d > pos || (k > 0 && d == cur.rep[0]) || (k == 2 && d == cur.rep[1])) continue;
            const size_t l = Extend(p, d, maxLen);
            if (l < kMinMatch) continue;
            longest = std::max(longest, l);
            // Shorter lengths are offered too, because stopping early can make the next token
            // cheaper; a very long repeat is taken whole to save time.
            for (size_t len = l >= kNice ? l : kMinMatch; len <= l; ++len)
                relax(len, cur.cost + matchCost(k, static_cast<uint32_t>(len)), k);
        }
        // Lengths up to shorter were already offered at a nearer distance. With matches of 3 at
        // distance 10 and 7 at distance 500, length 3 uses the first and 4 to 7 the second.
        size_t shorter = 2;
        for (uint32_t m = matchAt_[i]; m < matchAt_[i + 1]; ++m) {
            const Match mt = matches_[m];
            if (mt.dist == cur.rep[0] || mt.dist == cur.rep[1] || mt.dist == cur.rep[2]) {
                shorter = mt.len;  // weighed above as a repeat
                continue;
            }
            // Offsets are coded plus 2, which leaves slots 0 to 2 to the repeats: distance 1 lands
            // in slot 3.
            const uint32_t slot = kSlots.SlotOf(mt.dist + 2);
            const uint32_t extra = kSlots.extra[slot];
            longest = std::max<size_t>(longest, mt.len);
            for (size_t len = mt.len >= kNice ? mt.len : shorter + 1; len <= mt.len; ++len)
                relax(len, cur.cost + extra + matchCost(slot, static_cast<uint32_t>(len)),
                      mt.dist + 3);
            shorter = mt.len;
        }
        // The node at i + longest has just been given a cost, so the walk can go on from there.
        if (longest >= kNice) skipUntil = i + longest;
    }
    out->clear();
    // Walks back from the end, each node giving the token that ends there, so the list comes out
    // reversed.
    for (size_t i = n; i > 0; i -= nodes_[i].len) {
        const Node& nd = nodes_[i];
        if (nd.len == 1) {
            out->push_back({1, kLiteral, buf_[from + i - 1]});
        } else if (nd.code < 3) {
            out->push_back({nd.len, nd.code, 0});
        } else {
            // Distance 100 is formatted as 102, which is slot 13 with base 96 and leaves a footer
            // of 6.
            uint32_t formatted = nd.code - 3 + 2;
            uint32_t slot = kSlots.SlotOf(formatted);
            out->push_back({nd.len, slot, formatted - kSlots.base[slot]});
        }
    }
    std::reverse(out->begin(), out->end());
}

namespace {

// What CodedBlock hands back: a payload per frame, their total size, and the tree lengths that
// Encode adopts only if it keeps the block.
struct Block {
    std::vector<std::string> frames;
    size_t bytes = 0;
    std::vector<unsigned char> mainLens, lengthLens;
};

// One verbatim or aligned-offset block of whole frames, trees coded against
// the previous block's. Aligned offsets are chosen when their tree pays for
// its 24 bits.
template <typename TokenT>
Block CodedBlock(const TokenT* t, const TokenT* end, size_t len, bool first, size_t mainSymbols,
                 const std::vector<unsigned char>& oldMain,
                 const std::vector<unsigned char>& oldLen) {
    std::vector<uint32_t> mainFreq(mainSymbols, 0), lenFreq(kLengthSymbols, 0), alignFreq(8, 0);
    for (const TokenT* k = t; k != end; ++k) {
        if (k->slot == kLiteral) {
            ++mainFreq[k->value];
            continue;
        }
        uint32_t lh = LengthHeader(k->len);
        ++mainFreq[256 + k->slot * 8 + lh];
        if (lh == 7) ++lenFreq[k->len - 9];
        // Only footers of three bits or more have low bits that the aligned tree can code.
        if (k->slot >= 3 && kSlots.extra[k->slot] >= 3) ++alignFreq[k->value & 7];
    }
    Block b;
    b.mainLens = CodeLengths(mainFreq, 16);
    b.lengthLens = CodeLengths(lenFreq, 16);
    std::vector<unsigned char> al = CodeLengths(alignFreq, 7);
    // The tree costs eight lengths of 3 bits. If 100 footers all end in the same three bits, their
    // code takes 1 bit instead of 3, so 200 - 24 = 176 bits are saved.
    int64_t saved = -24;
    for (size_t s = 0; s < 8; ++s) saved += static_cast<int64_t>(alignFreq[s]) * (3 - al[s]);
    const bool aligned = saved > 0;
    std::vector<uint32_t> mc = CanonicalCodes(b.mainLens), lc = CanonicalCodes(b.lengthLens),
                          ac = CanonicalCodes(al);
    const std::vector<unsigned char>& ml = b.mainLens;
    const std::vector<unsigned char>& ll = b.lengthLens;

    BitWriter bw;
    if (first) bw.Put(0, 1);  // no call translation
    bw.Put(aligned ? 2 : 1, 3);
    // The length is a 24-bit number in two parts, so len must stay below 1 << 24; 32768 goes out
    // as 128 and 0.
    bw.Put(static_cast<uint32_t>(len >> 8), 16);
    bw.Put(static_cast<uint32_t>(len & 0xFF), 8);
    if (aligned)
        for (unsigned char l : al) bw.Put(l, 3);
    // Literals and matches get a pretree each, so no run of zeros may cross symbol 256.
    WriteLengths(bw, oldMain, ml, 0, 256);
    WriteLengths(bw, oldMain, ml, 256, mainSymbols);
    WriteLengths(bw, oldLen, ll, 0, kLengthSymbols);
    size_t done = 0, total = 0;
    for (const TokenT* k = t; k != end; ++k) {
        if (k->slot == kLiteral) {
            bw.Put(mc[k->value], ml[k->value]);
        } else {
            uint32_t lh = LengthHeader(k->len);
            uint32_t sym = 256 + k->slot * 8 + lh;
            bw.Put(mc[sym], ml[sym]);
            if (lh == 7) bw.Put(lc[k->len - 9], ll[k->len - 9]);
            const int extra = k->slot >= 3 ? kSlots.extra[k->slot] : 0;
            if (aligned && extra >= 3) {
                // The upper bits go raw and the lowest three through the aligned tree: a footer of
                // 13 in 5 bits is 1 in two bits, then symbol 5.
                if (extra > 3) bw.Put(k->value >> 3, extra - 3);
                bw.Put(ac[k->value & 7], al[k->value & 7]);
            } else if (extra) {
                bw.Put(k->value, extra);
            }
        }
        done += k->len;
        // Parse lets no token cross a frame's end, so done hits kFrame exactly; the second test
        // closes a short last frame. Each payload ends on a 16-bit word.
        if (done == LzxEncoder::kFrame || total + done == len) {
            bw.Align();
            b.frames.push_back(bw.Take());
            b.bytes += b.frames.back().size();
            total += done;
            done = 0;
        }
    }
    return b;
}

}  // namespace

std::vector<std::string> LzxEncoder::Encode(const unsigned char* data, size_t n) {
    std::vector<std::string> frames;
    if (n == 0) return frames;
    // Keep one window of history in front of the new bytes.
    if (buf_.size() > window_) {
        size_t drop = buf_.size() - window_;
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(drop));
        // base_ moves by what was dropped, so the positions in head_ and prev_ stay right.
        base_ += drop;
    }
    const size_t from = buf_.size(), to = from + n;
    buf_.insert(buf_.end(), data, data + n);
    FindMatches(from, to);

    // The first costs come from taking the longest match wherever there is one.
    auto costsOf = [&](const std::vector<uint32_t>& mainFreq,
                       const std::vector<uint32_t>& lenFreq) {
        return Costs{BitCosts(mainFreq), BitCosts(lenFreq)};
    };
    std::vector<uint32_t> mainFreq(mainSymbols_, 0), lenFreq(kLengthSymbols, 0);
    for (size_t i = 0; i < n;) {
        if (matchAt_[i] == matchAt_[i + 1]) {
            ++mainFreq[buf_[from + i]];
            ++i;
            continue;
        }
        // A position's matches grow in length, so the last is the longest.
        const Match m = matches_[matchAt_[i + 1] - 1];
        const uint32_t lh = LengthHeader(m.len);
        ++mainFreq[256 + kSlots.SlotOf(m.dist + 2) * 8 + lh];
        if (lh == 7) ++lenFreq[m.len - 9];
        i += m.len;
    }
    Costs costs = costsOf(mainFreq, lenFreq);
    std::vector<Token> tokens;
    for (int pass = 0;; ++pass) {
        Parse(from, to, costs, &tokens);
        // Leaves before the costs are refitted, so costs still holds those the final tokens were
        // chosen with.
        if (pass + 1 == kPasses) break;
        std::fill(mainFreq.begin(), mainFreq.end(), 0);
        std::fill(lenFreq.begin(), lenFreq.end(), 0);
        for (const Token& t : tokens) {
            if (t.slot == kLiteral) {
                ++mainFreq[t.value];
            } else {
                ++mainFreq[256 + t.slot * 8 + LengthHeader(t.len)];
                if (t.len >= 9) ++lenFreq[t.len - 9];
            }
        }
        costs = costsOf(mainFreq, lenFreq);
    }

    // Per frame: its first token, its bit cost, the repeated offsets after it.
    const size_t frameCount = (n + kFrame - 1) / kFrame;
    std::vector<size_t> firstToken(frameCount + 1, tokens.size());
    std::vector<uint64_t> bits(frameCount, 0);
    std::vector<std::array<uint32_t, 3>> repAfter(frameCount);
    {
        // Replays the final tokens on the offsets as the decoder will see them. rep_ is updated
        // only afterwards, since every pass of Parse starts from it.
        uint32_t rep[3] = {rep_[0], rep_[1], rep_[2]};
        size_t done = 0, f = 0;
        firstToken[0] = 0;
        for (size_t k = 0; k < tokens.size(); ++k) {
            const Token& t = tokens[k];
            if (t.slot == kLiteral) {
                bits[f] += costs.main[t.value];
            } else {
                bits[f] += costs.main[256 + t.slot * 8 + LengthHeader(t.len)] +
                           (t.len >= 9 ? costs.length[t.len - 9] : 0) +
                           (t.slot >= 3 ? kSlots.extra[t.slot] : 0);
                if (t.slot < 3) {
                    std::swap(rep[0], rep[t.slot]);
                } else {
                    rep[2] = rep[1];
                    rep[1] = rep[0];
                    rep[0] = t.value + kSlots.base[t.slot] - 2;
                }
            }
            done += t.len;
            if (done == std::min(n, (f + 1) * kFrame)) {
                repAfter[f] = {rep[0], rep[1], rep[2]};
                firstToken[++f] = k + 1;
            }
        }
        std::memcpy(rep_, rep, sizeof rep_);
    }
    auto frameLen = [&](size_t f) { return std::min(kFrame, n - f * kFrame); };
    // Three type bits and 24 length bits, plus the stream's first bit if due, fill 4 bytes once
    // aligned; three offsets add 12, and odd data one byte more. A full frame takes 32784.
    auto storedBytes = [&](size_t f) { return 16 + frameLen(f) + (frameLen(f) & 1); };
    std::vector<bool> stored(frameCount);
    // The estimate leaves out headers and trees, so a frame that reaches the stored size even
    // without them cannot gain from coding.
    for (size_t f = 0; f < frameCount; ++f) stored[f] = bits[f] >= 8 * storedBytes(f);

    auto putStored = [&](size_t f) {
        BitWriter bw;
        const size_t len = frameLen(f);
        if (!started_) bw.Put(0, 1);
        started_ = true;
        bw.Put(3, 3);
        bw.Put(static_cast<uint32_t>(len >> 8), 16);
        bw.Put(static_cast<uint32_t>(len & 0xFF), 8);
        bw.AlignForStored();
        // The later tokens were chosen as if this frame's own had been decoded, so the block sets
        // the offsets to what those would have left.
        for (uint32_t r : repAfter[f]) {
            unsigned char b[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(r >> 8),
                                  static_cast<unsigned char>(r >> 16),
                                  static_cast<unsigned char>(r >> 24)};
            bw.Bytes(b, 4);
        }
        bw.Bytes(data + f * kFrame, len);
        if (len & 1) bw.Bytes(reinterpret_cast<const unsigned char*>("\0"), 1);
        frames.push_back(bw.Take());
    };
    for (size_t f = 0; f < frameCount;) {
        if (stored[f]) {
            putStored(f++);
            continue;
        }
        size_t g = f;
        while (g < frameCount && !stored[g]) ++g;
        size_t len = 0, asStored = 0;
        for (size_t k = f; k < g; ++k) len += frameLen(k), asStored += storedBytes(k);
        // Neighbouring frames worth coding share one block and so pay for one set of trees.
        Block b = CodedBlock(tokens.data() + firstToken[f], tokens.data() + firstToken[g], len,
                             !started_, mainSymbols_, mainLens_, lengthLens_);
        // Now the real size counts, trees included. A rejected block leaves started_ and the tree
        // lengths alone, because the decoder never sees it.
        if (b.bytes < asStored) {
            started_ = true;
            mainLens_ = std::move(b.mainLens);
            lengthLens_ = std::move(b.lengthLens);
            for (std::string& s : b.frames) frames.push_back(std::move(s));
        } else {
            for (size_t k = f; k < g; ++k) putStored(k);
        }
        f = g;
    }
    return frames;
}

}  // namespace mksetup
