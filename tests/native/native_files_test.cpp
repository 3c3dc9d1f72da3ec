// The native file system behaves as Windows does where the setup's clean-up
// depends on it: an open file cannot be deleted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
