// The LZX encoder on data made to reach the corners of the format: a stored
// block whose repeated offsets the next block goes on with, repeats at the
// window's whole distance, a stored block of odd length. Each result is
// unpacked by libmspack and compared byte for byte; the encoder is built here
// with the library's bounds checks and the sanitizers (tests/native/CMakeLists.txt),
// so a code table indexed past its end stops the test.
#include <gtest/gtest.h>
#include <mspack.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cab_writer.h"
#include "lzx_encoder.h"

namespace {

constexpr size_t kFrame = mksetup::LzxEncoder::kFrame;

std::string Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// The cabinet mksetup would write for these bytes, unpacked by libmspack.
std::string RoundTrip(const std::string& data, int window) {
    const std::string dir = ::testing::TempDir();
    const std::string cab = dir + "sk_lzx_" + std::to_string(getpid()) + ".cab";
    const std::string out = cab + ".out";
    mksetup::CabEntry e;
    e.storedName = "f.bin";
    e.data = data;
    e.size = data.size();
    std::FILE* f = std::fopen(cab.c_str(), "wb");
    if (!f) return "cannot write " + cab;
    mksetup::WriteCabinet(f, {e}, mksetup::CabCompression(mksetup::CabMethod::Lzx, window));
    std::fclose(f);
    mscab_decompressor* cabd = mspack_create_cab_decompressor(nullptr);
    mscabd_cabinet* c = cabd->open(cabd, const_cast<char*>(cab.c_str()));
    int err = c ? cabd->extract(cabd, c->files, const_cast<char*>(out.c_str())) : -1;
    if (c) cabd->close(cabd, c);
    mspack_destroy_cab_decompressor(cabd);
    std::ifstream in(out, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    std::remove(cab.c_str());
    std::remove(out.c_str());
    return err == 0 ? got.str() : "libmspack error " + std::to_string(err);
}

std::vector<std::string> Frames(const std::string& data, int window) {
    mksetup::LzxEncoder enc(window);
    return enc.Encode(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

// The block type a frame opens with (the folder's first frame carries the
// translation bit before it), or 0 inside a block that began earlier.
int OpeningBlockType(const std::string& frame, bool first) {
    const unsigned word = static_cast<unsigned char>(frame[0]) |
                          (static_cast<unsigned>(static_cast<unsigned char>(frame[1])) << 8);
    return static_cast<int>((word >> (first ? 12 : 13)) & 7);
}

uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Noise that ends in a repeat 1000 bytes back, which the next frame goes on
// with before it turns into skewed, well-packing text: the first frame is
// stored, and the second starts with the repeated offset that the stored
// block's header hands on.
TEST(LzxEncoder, AStoredBlockHandsItsRepeatedOffsetsToTheNextBlock) {
    const size_t kRepeat = 1000, kTail = 20, kGoesOn = 300;
    std::string data = Noise(2 * kFrame, 3);
    for (size_t i = kFrame - kTail; i < kFrame + kGoesOn; ++i) data[i] = data[i - kRepeat];
    std::mt19937 rng(4);
    for (size_t i = kFrame + kGoesOn; i < data.size(); ++i) data[i] = rng() % 10 ? 'a' : 'b';
    for (int window : {15, 21}) {
        SCOPED_TRACE("window 2^" + std::to_string(window));
        const std::vector<std::string> frames = Frames(data, window);
        ASSERT_EQ(frames.size(), 2u);
        ASSERT_EQ(OpeningBlockType(frames[0], true), 3) << "the noise is not a stored block";
        EXPECT_NE(OpeningBlockType(frames[1], false), 3) << "the text is stored too";
        EXPECT_EQ(Le32(frames[0], 4), kRepeat) << "R0 of the stored block's header";
        // Wrong from the second frame's first byte if the header lies.
        EXPECT_TRUE(RoundTrip(data, window) == data);
    }
}

// Repeats 32,765 to 32,768 bytes back with a 2^15 window: only the first is
// in reach of a match (the format's farthest offset is the window less 3);
// the others are packed as literals, and everything comes back.
TEST(LzxEncoder, RepeatsAtTheWholeWindowStayInsideTheFormat) {
    const size_t kStretch = 3000;
    std::string data = Noise(kFrame + 4 * kStretch + kFrame, 5);
    size_t at = kFrame;
    for (size_t dist : {32765u, 32766u, 32767u, 32768u})
        for (size_t end = at + kStretch; at < end; ++at) data[at] = data[at - dist];
    // The same again in the encoder's next call, with history behind it.
    const std::string twice = data + data;
    EXPECT_TRUE(RoundTrip(data, 15) == data);
    EXPECT_TRUE(RoundTrip(twice, 15) == twice);
    EXPECT_TRUE(RoundTrip(twice, 16) == twice);
}

// A stored block of odd length ends in one pad byte, as the format asks,
// though the decoders here read on without it.
TEST(LzxEncoder, AnOddStoredBlockKeepsItsPadByte) {
    for (size_t n : {size_t{1}, size_t{1001}, kFrame + 1001}) {
        SCOPED_TRACE(n);
        const std::string data = Noise(n, 6);
        const std::vector<std::string> frames = Frames(data, 21);
        const std::string& last = frames.back();
        const size_t len = n % kFrame;
        ASSERT_EQ(OpeningBlockType(last, frames.size() == 1), 3) << "not a stored block";
        // Header and R0 to R2 (16 bytes), the bytes, the pad.
        ASSERT_EQ(last.size(), 16 + len + 1);
        EXPECT_EQ(last.substr(16, len), data.substr(n - len));
        EXPECT_EQ(last.back(), '\0');
        EXPECT_TRUE(RoundTrip(data, 21) == data);
    }
}

}  // namespace
