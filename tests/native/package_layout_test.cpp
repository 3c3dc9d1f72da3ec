// The trailer search and the ten-digit fields of the package layout.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/package_layout.h"

namespace {

// Checks the ten-digit number fields and the search for a trailer, "ZYX" followed by ten digits,
// near the end of a block of bytes. A source held in memory feeds the search and counts its
// successful reads. The results are compared with fixed numbers and with a plain scan that walks
// back from the end. The last test uses the read count to bound the work for a trailer at the very
// end.
class MemorySource : public sk::ByteSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    // All or nothing: a range that leaves the data fails without touching the buffer or the count.
    bool ReadAt(int64_t off, void* buf, size_t n) override {
        if (off < 0 || off + static_cast<int64_t>(n) > Size()) return false;
        std::memcpy(buf, bytes_.data() + off, n);
        ++reads;
        return true;
    }
    int reads = 0;

private:
    std::string bytes_;
};

// The search as the layout defines it: one position at a time.
bool SearchByteByByte(const std::string& b, int32_t* n) {
    // Starts at the last place where 3 + 10 bytes fit and stops before offset 0. With 14 bytes
    // only p = 1 is tried; with 13 or fewer the loop never runs.
    for (int64_t p = static_cast<int64_t>(b.size()) - 13; p >= 1; --p)
        if (b.compare(p, 3, "ZYX") == 0 && sk::ParseTenDigits(b.data() + p + 3, n)) return true;
    return false;
}

TEST(TenDigits, AcceptsOnlyTenAsciiDigitsWithinSigned32Bits) {
    struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0000092444", true, 92444}, {"0000661504", true, 661504}, {"2147483647", true, 2147483647},
        {"2147483648", false, 0},    {"9999999999", false, 0},     {"000000123 ", false, 0},
        {" 000000123", false, 0},    {"-000000001", false, 0},     {"00000x1234", false, 0},
        {"+000000001", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compared only after a success, so the test does not pin what a refused field leaves
        // here.
        int32_t v = -1;
        EXPECT_EQ(sk::ParseTenDigits(c.text, &v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(sk::FormatTenDigits(92444), "0000092444");
    EXPECT_EQ(sk::FormatTenDigits(0), "0000000000");
    EXPECT_EQ(sk::FormatTenDigits(2147483647), "2147483647");
}

TEST(PackageTrailer, FindsWhatTheByteByByteSearchFinds) {
    // Walking back from the end, an appended trailer is met first and gives 777. Without one, the
    // stray at 150000 fails on its digits and the scan goes on down to 70000, giving 12345.
    std::string image(200000, 'x');
    image.replace(70000, 13, "ZYX0000012345");   // a real-looking one, deep inside
    image.replace(150000, 13, "ZYXabcdefghij");  // stray, not digits
    struct {
        const char* name;
        std::string bytes;
        bool found;
        int32_t n;
    } cases[] = {
        {"well formed", image + "ZYX0000000777", true, 777},
        {"trailer cut off: an earlier match counts", image, true, 12345},
        {"stray ZYX with non-digits is passed over", image.substr(0, 150020), true, 12345},
        {"match straddling a 64 KiB block edge",
         std::string(65536 - 5, 'y') + "ZYX0000000042" + std::string(70000, 'y'), true, 42},
        {"nothing appended", std::string(5000, 'x'), false, 0},
        {"13 bytes only", "ZYX0000000001", false, 0},
        {"14 bytes", "qZYX0000000001", true, 1},
        {"offset 0 is never examined", "ZYX0000000001q", false, 0},
        {"overflowing digits are no match", std::string(100, 'x') + "ZYX9999999999", false, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource src(c.bytes);
        int32_t n = -1, expectN = -1;
        EXPECT_EQ(sk::FindPackageTrailer(src, &n), c.found);
        EXPECT_EQ(SearchByteByByte(c.bytes, &expectN), c.found);
        if (c.found) {
            EXPECT_EQ(n, c.n);
            EXPECT_EQ(n, expectN);
        }
    }
}

TEST(PackageTrailer, ReadsAWellFormedTailOnce) {
    // The 10 MiB of filler would take many reads if the search went through it all before settling
    // on the match at the end.
    MemorySource src(std::string(10 * 1024 * 1024, 'x') + "ZYX0000000100");
    int32_t n;
    ASSERT_TRUE(sk::FindPackageTrailer(src, &n));
    EXPECT_EQ(src.reads, 1);
}

}  // namespace
