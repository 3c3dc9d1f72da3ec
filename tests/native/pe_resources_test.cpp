// The builder's resource writer on small PE images made here: resources
// read back as written, the resource section grown with the relocations
// moved behind it, a section added to an image without resources, the
// checksum over odd pieces, icon files refused, script texts in UTF-16.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cab_writer.h"
#include "pe_resources.h"

namespace {

using mksetup::PeImage;
using mksetup::Resource;

// Copies four bytes in the host's byte order, so the little-endian PE fields read correctly only
// on a little-endian machine. Nothing checks the offset: four bytes must follow it in the string.
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
// Overwrites in place and never lengthens the string, so MakeImage must allot the whole header
// area before using it.
void Put32(std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); }
void Put16(std::string& s, size_t at, uint16_t v) { std::memcpy(&s[at], &v, 2); }

// The optional header follows the 4-byte signature and the 20-byte file header. In PE32 its
// directories begin at 96, and 16 of them at 8 bytes each end at 224, where the section table
// starts (0x178 here).
constexpr size_t kPe = 0x80, kOpt = kPe + 24, kDirs = kOpt + 96, kTable = kOpt + 224;

// A PE32 image: .text, optionally .rsrc with the given resources, and
// .reloc with a recognisable content; file alignment 0x200, sections 0x1000.
std::string MakeImage(const std::vector<Resource>* resources) {
    // The headers fill 0x400 bytes, so the first section's raw data starts there. Three section
    // headers of 40 bytes end at 0x1F0, well inside.
    std::string img(0x400, '\0');
    img[0] = 'M';
    img[1] = 'Z';
    Put32(img, 0x3C, kPe);
    std::memcpy(&img[kPe], "PE\0\0", 4);
    Put16(img, kPe + 4, 0x14C);
    Put16(img, kPe + 20, 224);
    Put16(img, kOpt, 0x10B);
    Put32(img, kOpt + 32, 0x1000);
    Put32(img, kOpt + 36, 0x200);
    Put32(img, kOpt + 60, 0x400);
    Put32(img, kOpt + 92, 16);
    struct S {
        const char* name;
        std::string data;
    };
    std::vector<S> secs = {{".text", std::string(0x300, '\xCC')}};
    // Resource data entries hold image addresses, not file offsets, so the builder needs the
    // section's address beforehand. 0x2000 must agree with what the loop below assigns: .text sits
    // at 0x1000 and its 0x300 bytes take one page.
    if (resources) secs.push_back({".rsrc", mksetup::BuildResourceSection(*resources, 0x2000)});
    secs.push_back({".reloc", std::string(0x30, '\x5A')});
    uint32_t va = 0x1000;
    for (size_t i = 0; i < secs.size(); ++i) {
        const size_t h = kTable + i * 40;
        std::memcpy(&img[h], secs[i].name, std::strlen(secs[i].name));
        // Rounds up to the file alignment: 0x300 bytes of .text become 0x400, 0x30 bytes of .reloc
        // become 0x200.
        const uint32_t raw = (uint32_t(secs[i].data.size()) + 0x1FF) / 0x200 * 0x200;
        Put32(img, h + 8, uint32_t(secs[i].data.size()));
        Put32(img, h + 12, va);
        Put32(img, h + 16, raw);
        // The raw pointer is the file's current end, so it has to be taken before the data is
        // appended below.
        Put32(img, h + 20, uint32_t(img.size()));
        // Directory entry 2 is the resource entry and 5 the base relocations; both give the
        // unpadded size.
        if (std::strcmp(secs[i].name, ".rsrc") == 0) {
            Put32(img, kDirs + 2 * 8, va);
            Put32(img, kDirs + 2 * 8 + 4, uint32_t(secs[i].data.size()));
        }
        if (std::strcmp(secs[i].name, ".reloc") == 0) {
            Put32(img, kDirs + 5 * 8, va);
            Put32(img, kDirs + 5 * 8 + 4, uint32_t(secs[i].data.size()));
        }
        img += secs[i].data;
        img.resize(img.size() + raw - secs[i].data.size(), '\0');
        va += (uint32_t(secs[i].data.size()) + 0xFFF) / 0x1000 * 0x1000;
    }
    Put16(img, kPe + 6, uint16_t(secs.size()));
    // After the loop va is the first page past the last section, which is the SizeOfImage field:
    // 0x3000 for .text and .reloc alone.
    Put32(img, kOpt + 56, va);
    return img;
}

Resource Res(uint16_t type, std::u16string name, uint16_t id, uint16_t lang, std::string data) {
    Resource r;
    r.type.id = type;
    r.name.name = std::move(name);
    r.name.id = id;
    r.language = lang;
    r.data = std::move(data);
    return r;
}

// Compares without regard to order: equal counts, then a match for every wanted resource. The
// ASSERT leaves only this helper on a mismatch, so the calling test goes on.
void ExpectSame(const std::vector<Resource>& want, const std::vector<Resource>& got) {
    ASSERT_EQ(want.size(), got.size());
    for (const Resource& w : want) {
        bool found = false;
        for (const Resource& g : got)
            found |= g.type == w.type && g.name == w.name && g.language == w.language &&
                     g.data == w.data;
        EXPECT_TRUE(found) << "resource of type " << w.type.id << " and id " << w.name.id;
    }
}

TEST(PeResources, GrowsTheResourceSectionAndMovesTheRelocations) {
    const std::vector<Resource> before = {Res(24, u"", 1, 0x409, "<manifest/>"),
                                          Res(10, u"Zeta", 0, 0, "z"),
                                          Res(10, u"alpha", 0, 0x407, "a")};
    const std::string img = MakeImage(&before);
    PeImage pe = PeImage::Parse(img);
    ExpectSame(before, pe.resources());

    std::vector<Resource> after = pe.resources();
    after.push_back(Res(16, u"", 1, 0x409, std::string(0x2345, 'V')));  // over two pages
    pe.SetResources(after);
    const std::string out = pe.Write();
    ExpectSame(after, PeImage::Parse(out).resources());

    // .reloc now starts on the first page after the grown resources, in
    // the file right behind them, with the same bytes, and its directory
    // entry follows it.
    const uint32_t rsrcSize = Get32(out, kTable + 40 + 8);
    EXPECT_GT(rsrcSize, 0x2345u);
    // The new data alone needs three pages, so .reloc has to leave 0x3000 for 0x5000 or higher.
    const uint32_t relocVa = 0x2000 + (rsrcSize + 0xFFF) / 0x1000 * 0x1000;
    EXPECT_EQ(relocVa, Get32(out, kTable + 80 + 12));
    EXPECT_EQ(relocVa, Get32(out, kDirs + 5 * 8));
    EXPECT_EQ(0x2000u, Get32(out, kDirs + 2 * 8));
    EXPECT_EQ(rsrcSize, Get32(out, kDirs + 2 * 8 + 4));
    const uint32_t relocRaw = Get32(out, kTable + 80 + 20);
    EXPECT_EQ(Get32(out, kTable + 40 + 20) + Get32(out, kTable + 40 + 16), relocRaw);
    EXPECT_EQ(std::string(0x30, '\x5A'), out.substr(relocRaw, 0x30));
    // The 0x30 bytes of .reloc take one 0x200 unit of the file, and nothing follows them.
    EXPECT_EQ(relocRaw + 0x200, out.size());
    EXPECT_EQ(relocVa + 0x1000, Get32(out, kOpt + 56));                 // SizeOfImage
    EXPECT_TRUE(img.substr(0x400, 0x300) == out.substr(0x400, 0x300));  // .text untouched
}

TEST(PeResources, AddsASectionToAnImageWithout) {
    const std::string img = MakeImage(nullptr);
    PeImage pe = PeImage::Parse(img);
    EXPECT_TRUE(pe.resources().empty());
    const std::vector<Resource> res = {Res(16, u"", 1, 0x409, "version")};
    pe.SetResources(res);
    const std::string out = pe.Write();
    EXPECT_EQ(3, out[kPe + 6]);
    // Six bytes take in the zero after the name, so a longer name starting with .rsrc would not
    // pass.
    EXPECT_EQ(0, std::memcmp(&out[kTable + 80], ".rsrc", 6));
    // .text has page 0x1000 and .reloc page 0x2000, so the new section gets 0x3000 and the image
    // ends at 0x4000.
    EXPECT_EQ(0x3000u, Get32(out, kDirs + 2 * 8));
    EXPECT_EQ(0x4000u, Get32(out, kOpt + 56));
    // The sections before it stay where they were, byte for byte.
    EXPECT_TRUE(out.substr(0x400, img.size() - 0x400) == img.substr(0x400));
    EXPECT_EQ(img.size(), Get32(out, kTable + 80 + 20));
    ExpectSame(res, PeImage::Parse(out).resources());
}

TEST(PeResources, RefusesWhatItCannotRewrite) {
    EXPECT_FALSE(PeImage::LooksLikePe("MZ-not-a-real-stub"));
    std::string img = MakeImage(nullptr);
    Put32(img, kDirs + 2 * 8, 0x1010);  // resources in the middle of .text
    Put32(img, kDirs + 2 * 8 + 4, 0x10);
    EXPECT_THROW(PeImage::Parse(img), mksetup::BuildError);
    img = MakeImage(nullptr);
    Put32(img, kDirs + 5 * 8, 0);  // .reloc no longer known to be movable
    PeImage pe = PeImage::Parse(img);
    // The parsed image has no resources, yet a pointer to an empty list still makes MakeImage add
    // a .rsrc section, unlike nullptr. That puts a resource section in front of a .reloc that has
    // no directory entry.
    std::string withRsrc = MakeImage(&pe.resources());
    Put32(withRsrc, kDirs + 5 * 8, 0);
    EXPECT_THROW(PeImage::Parse(withRsrc).Write(), mksetup::BuildError);
}

TEST(PeResources, ChecksumOverOddPieces) {
    const std::string bytes = "\x01\x02\x03";
    mksetup::PeChecksum one;
    one.Add(bytes.data(), 3);
    // The sum takes little-endian 16-bit words, pads the odd last byte with zero and adds the
    // length: 0x0201 + 0x0003 + 3 = 0x0207.
    EXPECT_EQ(0x0201u + 0x0003u + 3u, one.Finish());
    std::string big;
    for (int i = 0; i < 100001; ++i) big.push_back(static_cast<char>(i * 7919 >> 3));
    mksetup::PeChecksum whole, pieces;
    whole.Add(big.data(), big.size());
    // Piece lengths run 1, 4, 13, 40, 121, 364, 92 and so on, so many pieces start in the middle
    // of a word and the sum must carry a half word from one Add to the next. The step changes only
    // after it has advanced the offset.
    for (size_t at = 0, step = 1; at < big.size(); at += step, step = step * 3 % 1001 + 1)
        pieces.Add(big.data() + at, std::min(step, big.size() - at));
    EXPECT_EQ(whole.Finish(), pieces.Finish());
}

TEST(PeResources, IconFilesRefused) {
    // In turn: a foreign signature, an icon header counting no images, one entry of zeros, and an
    // entry whose 40 bytes at offset 22 do lie in the file but hold neither a bitmap header nor a
    // PNG. The explicit lengths keep the embedded zeros.
    for (const std::string& ico :
         {std::string("GIF89a"), std::string("\0\0\1\0\0\0", 6),
          std::string("\0\0\1\0\1\0", 6) + std::string(16, '\0'),
          std::string("\0\0\1\0\1\0", 6) +
              std::string("\x10\x10\0\0\1\0\x20\0\x28\0\0\0\x16\0\0\0", 16) +
              std::string(40, 'x')}) {
        EXPECT_THROW(mksetup::IconResources(ico, 1, 1, 0x409, "app.ico"), mksetup::BuildError);
    }
}

TEST(PeResources, ScriptTextsInUtf16) {
    EXPECT_EQ(u"Caf\u00E9", mksetup::ScriptTextToUtf16("Caf\xC3\xA9"));  // UTF-8
    // A lone E9 is not valid UTF-8, so the text is taken as Windows-1252, where that byte is the
    // same letter.
    EXPECT_EQ(u"Caf\u00E9", mksetup::ScriptTextToUtf16("Caf\xE9"));      // Windows-1252
    EXPECT_EQ(u"\u20AC 5", mksetup::ScriptTextToUtf16("\x80 5"));
    EXPECT_EQ(u"\u00C0\u00AF", mksetup::ScriptTextToUtf16("\xC0\xAF"));  // overlong: no UTF-8
    // Beyond U+FFFF the result is a surrogate pair, two UTF-16 units for one character.
    EXPECT_EQ(u"\U0001F600", mksetup::ScriptTextToUtf16("\xF0\x9F\x98\x80"));
}

}  // namespace
