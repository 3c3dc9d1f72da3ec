// How the builder reads a setup script and writes its packaged form.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "base/ini_file.h"
#include "setup_script.h"

namespace {

using mksetup::SetupScript;
using mksetup::SplitFields;

TEST(SplitFields, DropsOnlyAnEmptyLastField) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitFields("a?b?c?d", "?"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitFields("a??c?", "?"), (V{"a", "", "c"}));
    EXPECT_EQ(SplitFields("a*?b*?*?c", "*?"), (V{"a", "b", "", "c"}));
    EXPECT_EQ(SplitFields("", "?"), V{});
}

TEST(PackagedScript, FillsSizesAndCountsAndLeavesSourcesOut) {
    const std::string in =
        "; demo\r\n"
        "[Setup]\r\n"
        "AppName=Demo\r\n"
        "[Files]\r\n"
        "0=<InstallDir>\\a.txt??Overwrite?Yes\r\n"
        "1 = <InstallDir>\\b.txt?999?Ask?No?extra\r\n"
        "[sources]\r\n"
        "0=a.txt\r\n"
        "1=b.txt\r\n"
        "[Registry]\r\n"
        "0=HKEY_CURRENT_USER*?Software\\X*?*?*?*?Yes*?Yes\r\n";
    SetupScript s = SetupScript::Parse(in, "setup.ini");
    std::string out = s.Packaged({{0, 148}, {1, 2048}}, 2, 170);
    EXPECT_EQ(out,
              "; demo\r\n"
              "[Setup]\r\n"
              "FilesCount=2\r\n"
              "FilesSize=170\r\n"
              "AppName=Demo\r\n"
              "[Files]\r\n"
              "0=<InstallDir>\\a.txt?148?Overwrite?Yes\r\n"
              "1=<InstallDir>\\b.txt?2048?Ask?No?extra\r\n"
              "[Registry]\r\n"
              "0=HKEY_CURRENT_USER*?Software\\X*?*?*?*?Yes*?Yes\r\n");
    sk::IniFile ini = sk::IniFile::Parse(out);
    EXPECT_EQ(ini.ReadInteger("Setup", "FilesCount", -1), 2);
    EXPECT_FALSE(ini.HasSection("Sources"));
}

TEST(PackagedScript, ReplacesExistingCountsAndAddsASetupSectionWhenMissing) {
    SetupScript s = SetupScript::Parse("[setup]\nfilescount=7\nFilesSize=1\n", "x.ini");
    EXPECT_EQ(s.Packaged({}, 0, 0), "[setup]\nFilesCount=0\nFilesSize=0\n");
    SetupScript bare = SetupScript::Parse("[Files]\n", "x.ini");
    EXPECT_EQ(bare.Packaged({}, 0, 0), "[Setup]\nFilesCount=0\nFilesSize=0\n[Files]\n");
}

// A script of one line ending in a lone carriage return (a fuzzer's find):
// the lines the builder adds break as the first line's ending would not.
TEST(PackagedScript, BreaksItsOwnLinesAfterALoneCarriageReturn) {
    std::ifstream in(SK_SOURCE_DIR "/tests/fixtures/fuzz/lone-cr.ini", std::ios::binary);
    const std::string found((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(found, "\r");
    for (const std::string& text : {found, "[Setup]" + found}) {
        std::string out = SetupScript::Parse(text, "x.ini").Packaged({}, 2, 300);
        sk::IniFile ini = sk::IniFile::Parse(out);
        EXPECT_EQ(ini.ReadInteger("Setup", "FilesCount", -1), 2) << out;
        EXPECT_EQ(ini.ReadInteger("Setup", "FilesSize", -1), 300) << out;
    }
}

}  // namespace
