/*
 * Tests the checks and conversions between UTF-8, Windows-1252 and UTF-16 on text written as byte
 * escapes. Conversion to Windows-1252 can refuse its input, while the UTF-16 conversions put
 * U+FFFD in place of what is malformed.
 */
#include "base/text_encoding.h"

#include <gtest/gtest.h>

namespace sk {
namespace {

TEST(TextEncoding, TellsWellFormedUtf8FromEverythingElse) {
    // Some literals are split in two because a \x escape swallows every hex digit after it, and
    // the letter e is one.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         true},                                      // Grüße
        {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB", true},  // файл
        {"\xE6\x97\xA5\xE6\x9C\xAC", true},          // 日本
        {"\xF0\x9F\x98\x80", true},                  // outside the BMP
        {"Gr\xFC\xDF"
         "e",
         false},                      // Windows-1252
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong '/'
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE6\x97", false},          // cut at the end
        {"\x80", false},              // a lone continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(TextEncoding, Windows1252RoundTripsEveryByte) {
    std::string all;
    // Zero is left out. The bytes Windows-1252 leaves undefined, such as 0x81, are included and
    // must come back unchanged.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    std::string back;
    ASSERT_TRUE(Utf8ToCp1252(utf8, &back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(Cp1252ToUtf8("\x80\x9F\xE9"), "\xE2\x82\xAC\xC5\xB8\xC3\xA9");  // € Ÿ é
}

TEST(TextEncoding, Utf8OutsideWindows1252IsRefused) {
    std::string out;
    EXPECT_FALSE(Utf8ToCp1252("\xD1\x84", &out));  // ф
    EXPECT_FALSE(Utf8ToCp1252("Gr\xFC", &out));    // not UTF-8 at all
}

TEST(TextEncoding, Utf16BothWays) {
    const std::string text = "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // A é 日 😀
    const std::u16string wide = Utf8ToUtf16(text);
    // U+1F600 less 0x10000 is 0xF600, which splits into 0xD800 + 0x3D and 0xDC00 + 0x200.
    EXPECT_EQ(wide, (std::u16string{u'A', 0xE9, 0x65E5, 0xD83D, 0xDE00}));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              (std::u16string{u'a', 0xFFFD, u'b'}));
    // A high surrogate without its low half becomes U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace sk
