// How the builder reads a project's texts and writes them for the setup.
#include <gtest/gtest.h>

#include "cab_writer.h"
#include "project_text.h"
#include "setup_script.h"

namespace {

using mksetup::TextForm;

TEST(ProjectText, ReadsUtf8WithOrWithoutTheMarkAndAnythingElseAsWindows1252) {
    // Literals are split after some hex escapes because a following e is itself a hex digit and
    // would be read into the escape. The mark does not decide the form: it is dropped, marked
    // ASCII stays kAscii, and marked text with invalid bytes is still Windows-1252.
    struct Case {
        std::string bytes;
        TextForm form;
        std::string text;
    } cases[] = {
        {"AppName=Tool\r\n", TextForm::kAscii, "AppName=Tool\r\n"},
        {"\xEF\xBB\xBF"
         "AppName=Tool",
         TextForm::kAscii, "AppName=Tool"},
        {"AppName=Caf\xC3\xA9 \xD0\x96", TextForm::kUtf8, "AppName=Caf\xC3\xA9 \xD0\x96"},
        {"\xEF\xBB\xBF"
         "\xE6\x97\xA5",
         TextForm::kUtf8, "\xE6\x97\xA5"},
        {"Gr\xFC\xDF"
         "e \x80",
         TextForm::kCp1252,
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC"},
        // One stray byte makes the whole text Windows-1252, a valid sequence too.
        {"\xC3\xA9 \xE9", TextForm::kCp1252, "\xC3\x83\xC2\xA9 \xC3\xA9"},
        {"\xEF\xBB\xBF"
         "Gr\xFC\xDF"
         "e",
         TextForm::kCp1252,
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"over\xC0\xAFlong", TextForm::kCp1252, "over\xC3\x80\xC2\xAFlong"},
    };
    for (const Case& c : cases) {
        TextForm form;
        EXPECT_EQ(mksetup::DecodeProjectText(c.bytes, &form), c.text) << c.bytes;
        EXPECT_EQ(form, c.form) << c.bytes;
    }
    const mksetup::SetupScript s = mksetup::SetupScript::Parse(
        "[Setup]\r\nAppName=Gr\xFC\xDF"
        "e\r\n",
        "s.ini");
    EXPECT_EQ(s.form(), TextForm::kCp1252);
    EXPECT_EQ(s.lines()[1].parsed.value,
              "Gr\xC3\xBC\xC3\x9F"
              "e");
}

TEST(ProjectText, WritesUtf8WithTheMarkOrTheCodePageAsked) {
    // Code page 0 asks for UTF-8 with the mark in front, but pure ASCII gets no mark. Other
    // numbers convert to that page, where one character may take two bytes, as in 932.
    struct Case {
        std::string utf8;
        int codepage;
        std::string bytes;
    } cases[] = {
        {"AppName=Tool\r\n", 0, "AppName=Tool\r\n"},  // ASCII as it was
        {"AppName=Tool\r\n", 1251, "AppName=Tool\r\n"},
        {"Caf\xC3\xA9 \xD0\x96", 0,
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9 \xD0\x96"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC",
         1252,
         "Gr\xFC\xDF"
         "e \x80"},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 932, "\x93\xFA\x96\x7B"},
        {"\xCE\xB1\xCE\xB2", 1253, "\xE1\xE2"},
    };
    for (const Case& c : cases) EXPECT_EQ(mksetup::PackagedText(c.utf8, c.codepage, "f"), c.bytes);
    std::string back;
    // The way back for the 1251 case above: six bytes become the twelve of the UTF-8 text.
    ASSERT_TRUE(mksetup::CodePageToUtf8(1251, "\xCF\xF0\xE8\xE2\xE5\xF2", &back));
    EXPECT_EQ(back, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
}

TEST(ProjectText, ACharacterTheCodePageLacksIsAnErrorNamingItsLine) {
    struct Case {
        int codepage;
        std::string utf8, message;
    } cases[] = {
        {1252, "[Setup]\r\nAppName=A\r\nAppName=\xD0\x96uk\r\n",
         "f.lng:3: \"\xD0\x96\" (U+0416) has no place in code page 1252"},
        {1251, "a\nb\xC3\xA9\n", "f.lng:2: \"\xC3\xA9\" (U+00E9) has no place in code page 1251"},
        // No best fit: Windows would write a plain a for it.
        {1252, "\xC4\x81", "f.lng:1: \"\xC4\x81\" (U+0101) has no place in code page 1252"},
        {1251, "x\n\xC4\x81", "f.lng:2: \"\xC4\x81\" (U+0101) has no place in code page 1251"},
    };
    for (const Case& c : cases) {
        try {
            mksetup::PackagedText(c.utf8, c.codepage, "f.lng");
            // Reached only if nothing was thrown; it marks the test failed and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const mksetup::BuildError& e) {
            // Compares the beginning only, so the message may go on with further advice.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
    for (int ok : {1252, 1250, 1251, 1253, 932, 936, 949, 950, 874})
        EXPECT_TRUE(mksetup::CodePageSupported(ok)) << ok;
    // 65001 is the Windows number for UTF-8, yet it is refused here: PackagedText is asked for
    // UTF-8 with 0.
    for (int no : {0, 65001, 1200, 99999}) EXPECT_FALSE(mksetup::CodePageSupported(no)) << no;
}

}  // namespace
