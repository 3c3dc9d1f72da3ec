/*
 * Streams a list of entries into one cabinet: a head with one folder and the file table, then data
 * blocks that each stand for up to 32 KiB of input. WriteCabinet builds the head in memory and
 * writes it with gaps, since the cabinet size and block count are known only at the end. Source
 * joins the entries into one byte stream, the chosen method turns it into payloads, and a local
 * function puts a checksummed header before each. Entry sizes must be fixed beforehand, because
 * the table goes out first; EntryForFile takes them from disk. Failures surface as BuildError.
 */
#include "cab_writer.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/text_encoding.h"
#include "lzx_encoder.h"
#include "platform/cabinet_directory.h"

namespace mksetup {
namespace {

constexpr size_t kBlock = 32768;  // uncompressed bytes per data block
// 65535 blocks of 32768 bytes, 2147450880 in all, because the folder record counts its blocks in
// 16 bits.
constexpr uint64_t kMaxFolder = 0x7FFF8000;

// Shifting byte by byte gives little-endian output whatever the host's own order: 0x1234 is stored
// as 34 12.
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Overwrites four bytes that are already there; the string is not grown, so at + 4 must lie within
// it.
void Set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void WriteAll(std::FILE* out, const void* p, size_t n) {
    if (n && std::fwrite(p, 1, n, out) != n)
        throw BuildError(std::string("cannot write the cabinet: ") + std::strerror(errno));
}

// Feeds the concatenated contents of all entries, block by block.
class Source {
public:
    explicit Source(const std::vector<CabEntry>& e) : entries_(e) {}
    ~Source() { Close(); }

    // Fills up to n bytes; returns fewer only at the end of the last entry.
    size_t Fill(unsigned char* buf, size_t n) {
        size_t got = 0;
        // One call can take the tail of one entry and the start of the next, so blocks ignore file
        // borders: entries of 20000 and 30000 bytes give blocks of 32768 and 17232.
        while (got < n && index_ < entries_.size()) {
            const CabEntry& e = entries_[index_];
            uint64_t left = e.size - done_;
            // Reached after the last byte of an entry, and at once for an entry of size 0, whose
            // file is therefore not opened.
            if (left == 0) {
                Close();
                ++index_;
                done_ = 0;
                continue;
            }
            size_t want = static_cast<size_t>(std::min<uint64_t>(left, n - got));
            size_t r;
            if (e.sourcePath.empty()) {
                // Relies on the caller having set size to no more than data.size().
                std::memcpy(buf + got, e.data.data() + done_, want);
                r = want;
            } else {
                // Opened on the first read and kept across calls, so at most one source file is
                // open at a time.
                if (!f_) {
                    f_ = std::fopen(e.sourcePath.c_str(), "rb");
                    if (!f_)
                        throw BuildError("cannot read " + e.sourcePath + ": " +
                                         std::strerror(errno));
                }
                r = std::fread(buf + got, 1, want, f_);
                // Reading stops at the recorded size, so a file that has shrunk shows up here as a
                // short count.
                if (r != want)
                    throw BuildError("cannot read " + e.sourcePath + ": " +
                                     (std::ferror(f_) ? std::strerror(errno)
                                                      : "the file changed while it was read"));
            }
            got += r;
            done_ += r;
        }
        return got;
    }

private:
    void Close() {
        if (f_) std::fclose(f_);
        f_ = nullptr;
    }
    // A reference, not a copy: the list must outlive this object and stay unchanged while it is
    // read.
    const std::vector<CabEntry>& entries_;
    size_t index_ = 0;
    uint64_t done_ = 0;
    std::FILE* f_ = nullptr;
};

// One MSZIP block: "CK" and a complete deflate stream whose dictionary is the
// previous block, as the decoder keeps its window across blocks.
class MszipEncoder {
public:
    MszipEncoder() {
        // Null allocator fields make zlib use its default allocator.
        std::memset(&z_, 0, sizeof z_);
        // Negative window bits ask for raw deflate without the zlib header and trailer; 15 means a
        // 32 KiB window, exactly one block.
        if (deflateInit2(&z_, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw BuildError("cannot start the MSZIP compressor");
    }
    ~MszipEncoder() { deflateEnd(&z_); }

    std::string Encode(const unsigned char* in, size_t n, const unsigned char* prev,
                       size_t prevLen) {
        // The reset keeps the allocated state but drops the dictionary, so the dictionary has to
        // be set again after it and before deflate.
        deflateReset(&z_);
        if (prevLen) deflateSetDictionary(&z_, prev, static_cast<uInt>(prevLen));
        // Sized for the worst case plus the two mark bytes, so that a single deflate call can
        // finish the stream.
        std::string out(2 + deflateBound(&z_, n) + 16, '\0');
        out[0] = 'C';
        out[1] = 'K';
        z_.next_in = const_cast<unsigned char*>(in);
        z_.avail_in = static_cast<uInt>(n);
        z_.next_out = reinterpret_cast<unsigned char*>(&out[2]);
        z_.avail_out = static_cast<uInt>(out.size() - 2);
        if (deflate(&z_, Z_FINISH) != Z_STREAM_END) throw BuildError("the MSZIP compressor failed");
        out.resize(out.size() - z_.avail_out);
        return out;
    }

private:
    z_stream z_;
};

}  // namespace

// XORs the data as little-endian words into the seed, so a sum can be carried on over a second
// buffer. Only the last buffer may have a length that is no multiple of 4 if the result is to
// equal one pass over both.
uint32_t CabChecksum(const unsigned char* p, size_t n, uint32_t seed) {
    uint32_t csum = seed;
    size_t words = n / 4;
    for (size_t i = 0; i < words; ++i, p += 4)
        csum ^= static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    uint32_t ul = 0;
    // The leftover bytes are packed the other way round from the full words, first byte highest: a
    // tail of 01 02 03 adds 0x010203, while the word 01 02 03 04 adds 0x04030201.
    switch (n % 4) {
        case 3:
            ul |= static_cast<uint32_t>(*p++) << 16;
            [[fallthrough]];
        case 2:
            ul |= static_cast<uint32_t>(*p++) << 8;
            [[fallthrough]];
        case 1:
            ul |= *p++;
            [[fallthrough]];
        default:
            break;
    }
    return csum ^ ul;
}

// Packs the year since 1980, month and day into one word and hours, minutes and half seconds into
// the other. 5 March 2024, 13:45:31 gives 0x5865 and 0x6DAF; the odd second is lost.
void ToDosDateTime(int64_t unixTime, uint16_t* date, uint16_t* time) {
    std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    int year = tm.tm_year + 1900;
    if (year < 1980) {  // the earliest date the format knows
        year = 1980;
        tm.tm_mon = 0;
        tm.tm_mday = 1;
        tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    }
    // The year has 7 bits, so 1980 + 127 is the last one that fits; month, day and time are kept.
    if (year > 2107) year = 2107;
    *date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

CabEntry EntryForFile(const std::string& storedName, const std::string& sourcePath) {
    // stat follows links, so a link is described by the file it points to.
    struct stat st;
    if (::stat(sourcePath.c_str(), &st) != 0)
        throw BuildError("cannot read " + sourcePath + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw BuildError("cannot read " + sourcePath + ": not a regular file");
    CabEntry e;
    e.storedName = storedName;
    e.sourcePath = sourcePath;
    e.size = static_cast<uint64_t>(st.st_size);
    ToDosDateTime(st.st_mtime, &e.date, &e.time);
    e.attribs = 0x20;  // archive, as a freshly written Windows file has it
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) e.attribs |= 0x01;
    return e;
}

// On a throw, out stays open and keeps whatever was written so far; cleaning up is left to the
// caller.
uint64_t WriteCabinet(std::FILE* out, const std::vector<CabEntry>& entries,
                      CabCompression compression, const CabProgress& progress) {
    if (entries.size() > 0xFFFF) throw BuildError("too many files for one cabinet");
    uint64_t total = 0;
    for (const CabEntry& e : entries) total += e.size;
    // Staying under this limit also lets the sizes and offsets in the file table fit their 32
    // bits.
    if (total > kMaxFolder)
        throw BuildError("the files of one cabinet pass the format's limit of 2 GiB");

    // Header, one folder, the file table; the data blocks follow.
    std::string head;
    head.append("MSCF", 4);
    Put32(head, 0);     // reserved
    Put32(head, 0);     // cbCabinet, set below
    Put32(head, 0);     // reserved
    Put32(head, 0);     // coffFiles, set below
    Put32(head, 0);     // reserved
    head.push_back(3);  // version 1.3
    head.push_back(1);
    Put16(head, 1);  // one folder
    Put16(head, static_cast<uint16_t>(entries.size()));
    Put16(head, 0);  // flags
    Put16(head, 0);  // set id
    Put16(head, 0);  // cabinet index
    const size_t folderAt = head.size();
    Put32(head, 0);  // coffCabStart, set below
    Put16(head, 0);  // cCFData, set below
    const CabMethod method = compression.method;
    if (method == CabMethod::Lzx && (compression.lzxWindow < 15 || compression.lzxWindow > 21))
        throw BuildError("the LZX window must be 15 to 21");
    // The low byte names the method and the next one the LZX window: window 21 gives 0x1503.
    Put16(head, method == CabMethod::Mszip ? 1
                : method == CabMethod::Lzx ? static_cast<uint16_t>(3 | (compression.lzxWindow << 8))
                                           : 0);
    // The file table starts right behind the folder record, at 44: 36 bytes of header and 8 of
    // folder.
    Set32(head, 16, static_cast<uint32_t>(head.size()));
    uint64_t offset = 0;
    for (const CabEntry& e : entries) {
        Put32(head, static_cast<uint32_t>(e.size));
        Put32(head, static_cast<uint32_t>(offset));
        // Index of the folder that holds the file; there is only folder 0.
        Put16(head, 0);
        Put16(head, e.date);
        Put16(head, e.time);
        // Names beyond ASCII are UTF-8 and marked so; without the mark a
        // reader takes them in its code page.
        const bool ascii = sk::IsAscii(e.storedName);
        if (!ascii && !sk::IsValidUtf8(e.storedName))
            throw BuildError("the stored name \"" + e.storedName + "\" is not UTF-8");
        Put16(head, static_cast<uint16_t>(ascii ? e.attribs : e.attribs | sk::kCabAttrNameIsUtf));
        head.append(e.storedName);
        head.push_back('\0');
        offset += e.size;
    }
    Set32(head, folderAt, static_cast<uint32_t>(head.size()));

    // The header is written with blank counts first and rewritten at the end,
    // so blocks stream straight to the output.
    long start = std::ftell(out);
    // Offsets in the head count from the cabinet's own first byte, so start matters only for
    // seeking back; an output that cannot seek, such as a pipe, stops here.
    if (start < 0) throw BuildError("the output cannot be positioned");
    WriteAll(out, head.data(), head.size());

    uint64_t written = head.size();
    uint32_t blocks = 0;
    std::unique_ptr<MszipEncoder> enc;
    std::unique_ptr<LzxEncoder> lzx;
    if (method == CabMethod::Mszip) enc = std::make_unique<MszipEncoder>();
    if (method == CabMethod::Lzx) lzx = std::make_unique<LzxEncoder>(compression.lzxWindow);
    // LZX codes several frames as one block, so it reads ahead.
    const size_t chunk = lzx ? 16 * kBlock : kBlock;
    std::vector<unsigned char> cur(chunk), prev(kBlock);
    size_t prevLen = 0;
    uint64_t done = 0;
    Source src(entries);
    // Writes one data block: checksum, payload size, uncompressed size n, then the payload. It
    // also keeps the running totals that the final head and the checks after the loop need.
    auto put = [&](const std::string& payload, size_t n) {
        if (payload.size() > kBlock + 6144) throw BuildError("a compressed block is too large");
        std::string bh;
        Put32(bh, 0);
        Put16(bh, static_cast<uint16_t>(payload.size()));
        Put16(bh, static_cast<uint16_t>(n));
        uint32_t csum =
            CabChecksum(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), 0);
        // The sum covers the payload first and then the two size fields, so those must be in place
        // before it is taken; the checksum field itself is skipped.
        csum = CabChecksum(reinterpret_cast<const unsigned char*>(bh.data()) + 4, 4, csum);
        Set32(bh, 0, csum);
        WriteAll(out, bh.data(), bh.size());
        WriteAll(out, payload.data(), payload.size());
        written += bh.size() + payload.size();
        if (++blocks > 0xFFFF) throw BuildError("too many data blocks for one cabinet");
        done += n;
        if (progress) progress(done);
    };
    for (;;) {
        size_t n = src.Fill(cur.data(), chunk);
        if (n == 0) break;
        if (lzx) {
            std::vector<std::string> frames = lzx->Encode(cur.data(), n);
            // Expects one frame for each started 32 KiB of input; 80000 bytes give frames of
            // 32768, 32768 and 14464.
            for (size_t i = 0; i < frames.size(); ++i)
                put(frames[i], std::min(kBlock, n - i * kBlock));
        } else {
            put(enc ? enc->Encode(cur.data(), n, prev.data(), prevLen)
                    : std::string(reinterpret_cast<char*>(cur.data()), n),
                n);
            // The block just coded becomes the dictionary of the next; here chunk equals kBlock,
            // so it fits prev. For the first block prevLen is 0 and no dictionary is set.
            std::memcpy(prev.data(), cur.data(), n);
            prevLen = n;
        }
        // A short fill means the entries are used up; if the total is an exact multiple of chunk,
        // the next fill returns 0 and ends the loop instead.
        if (n < chunk) break;
    }
    if (done != total) throw BuildError("a source file changed while it was read");
    if (written > 0xFFFFFFFFu) throw BuildError("the cabinet passes 4 GiB");

    // Only fixed-width fields are filled in, so the head keeps its length and the rewrite ends
    // just before the first data block.
    Set32(head, 8, static_cast<uint32_t>(written));
    head[folderAt + 4] = static_cast<char>(blocks & 0xFF);
    head[folderAt + 5] = static_cast<char>(blocks >> 8);
    if (std::fseek(out, start, SEEK_SET) != 0) throw BuildError("the output cannot be positioned");
    WriteAll(out, head.data(), head.size());
    // Without this the position would stay at the first data block, and a later write by the
    // caller would overwrite it.
    if (std::fseek(out, 0, SEEK_END) != 0) throw BuildError("the output cannot be positioned");
    return written;
}

}  // namespace mksetup
