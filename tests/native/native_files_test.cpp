// The native file system behaves as Windows does where the setup's clean-up
// depends on it: an open file cannot be deleted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/native/native_queries.h"
#include "platform/native/native_system.h"

namespace {

class NativeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sk-files-XXXXXX";
        root_ = mkdtemp(tmpl);
        std::system(("mkdir -p '" + root_ + "/c/Temp'").c_str());
    }
    void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
    std::string root_;
};

TEST_F(NativeFiles, AnOpenFileCannotBeDeletedUntilItIsClosed) {
    sk::NativeFileSystem fs(root_, "C:\\Temp\\", "C:\\setup.exe");
    {
        auto out = fs.Create("C:\\Temp\\a.bin");
        out->Write("xy", 2);
        EXPECT_FALSE(fs.RemoveFile("C:\\Temp\\A.BIN"));  // any spelling of the name
        out->Close();
        EXPECT_TRUE(fs.RemoveFile("C:\\Temp\\a.bin"));
    }
    fs.Create("C:\\Temp\\b.bin")->Close();
    {
        auto in = fs.OpenRead("C:\\Temp\\b.bin");
        auto second = fs.OpenRead("C:\\Temp\\b.bin");
        in.reset();
        EXPECT_FALSE(fs.RemoveFile("C:\\Temp\\b.bin")) << "still open through the second reader";
        second.reset();
    }
    EXPECT_TRUE(fs.RemoveFile("C:\\Temp\\b.bin"));
    EXPECT_FALSE(fs.FileExists("C:\\Temp\\b.bin"));
}

// A text file of a package or an earlier installation: the UTF-8 mark makes
// it UTF-8 and is dropped; without it the bytes are the ANSI code page's
// (Windows-1252 on the native side).
TEST_F(NativeFiles, ATextFileIsUtf8AfterTheMarkAndTheCodePageWithout) {
    sk::NativeFileSystem fs(root_, "C:\\Temp\\", "C:\\setup.exe");
    sk::FixedSystemQueries system;
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"AppName=Gr\xFC\xDF"
         "e \x80",
         "AppName=Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC"},
        {"\xEF\xBB\xBF"
         "AppName=\xD0\x9C\xD0\xB8\xD1\x80",
         "AppName=\xD0\x9C\xD0\xB8\xD1\x80"},
        {"\xEF\xBB\xBF", ""},
        {"plain", "plain"},
        // A mark that does not open the file is text of the code page.
        {"a\xEF\xBB\xBF", "a\xC3\xAF\xC2\xBB\xC2\xBF"},
    };
    for (const auto& c : cases) {
        fs.Create("C:\\Temp\\t.ini")->Write(c.bytes.data(), c.bytes.size());
        std::string text = "stale";
        EXPECT_TRUE(sk::ReadTextFile(fs, system, "C:\\Temp\\t.ini", &text));
        EXPECT_EQ(text, c.text) << c.bytes;
    }
    EXPECT_FALSE(sk::ReadTextFile(fs, system, "C:\\Temp\\none.ini", nullptr));
}

}  // namespace
