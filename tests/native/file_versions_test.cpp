// File versions and component release on real files: the version resource
// read out of MinGW-built DLLs, dates in two-second steps, the newer-file
// decision, and the release of a component.
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/file_versions.h"
#include "fixtures/versions/cases.h"
#include "platform/headless_window.h"
#include "platform/native/native_file_versions.h"
#include "platform/native/native_ini_files.h"
#include "platform/native/native_shell_links.h"
#include "platform/native/native_system_info.h"
#include "platform/native/native_queries.h"
#include "platform/native/native_system.h"
#include "sandbox.h"

namespace {

// Checks version strings, file dates, the newer-file decision and component release through the
// engine's functions, on files written below a sandbox that stands for drive C. DLL bytes come
// from fixtures, some with their version words patched, and Put stores them with a chosen
// modification time, so a test controls both things the decision weighs. The engine calls need the
// context that SetUp builds. An empty or unreadable fixture is recorded as a failure, but the test
// carries on with the empty string.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(SK_VERSION_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_FALSE(ss.str().empty()) << name;
    return ss.str();
}

// The offset of the fixed file information in a DLL's bytes.
size_t FixedInfoOffset(const std::string& dll) {
    // The signature 0xFEEF04BD of the fixed file information, in little-endian order; the first
    // occurrence is taken.
    size_t at = dll.find(std::string("\xBD\x04\xEF\xFE", 4));
    EXPECT_NE(at, std::string::npos);
    return at;
}

// v1234.dll with its file version replaced, for versions no fixture has.
std::string WithVersion(unsigned a, unsigned b, unsigned c, unsigned d) {
    // Bytes are overwritten in place, so the DLL keeps its length and its other offsets stay
    // valid.
    std::string dll = Fixture("v1234.dll");
    // Skips the signature and the structure's own version, four bytes each, to reach the file
    // version.
    size_t at = FixedInfoOffset(dll) + 8;
    unsigned words[4] = {b, a, d, c};  // little-endian: low word first
    for (unsigned w : words) {
        dll[at++] = static_cast<char>(w & 0xFF);
        dll[at++] = static_cast<char>(w >> 8);
    }
    return dll;
}

class FileVersionsTest : public sk_test::Sandbox {
protected:
    void SetUp() override {
        // Must come first: the folder and the context below are built on what the base class sets
        // up.
        Sandbox::SetUp();
        std::system(("mkdir -p '" + root_ + "/c/App/Sub'").c_str());
        ctx_ = std::make_unique<sk::SetupContext>(Platform());
    }

    // Writes a file at a Windows path under C:\ with this modification time.
    void Put(const std::string& winPath, const std::string& bytes, time_t mtime = 1700000000) {
        std::string host = fs_->HostPath(winPath);
        // The temporary stream is closed at the end of this statement, so no late write can change
        // the time that utime sets next.
        std::ofstream(host, std::ios::binary) << bytes;
        utimbuf t{mtime, mtime};
        ASSERT_EQ(utime(host.c_str(), &t), 0) << host;
    }

    std::unique_ptr<sk::SetupContext> ctx_;
};

TEST_F(FileVersionsTest, VersionStringIsTheFixedFileVersionOrEmpty) {
    for (const VersionFixture& f : kVersionFixtures) {
        Put(std::string("C:\\App\\") + f.file, Fixture(f.file));
        EXPECT_EQ(sk::GetFileVersionString(*ctx_, std::string("C:\\App\\") + f.file), f.version)
            << f.file;
    }
    // Begins with the two letters of a program file but has no headers behind them, so the reader
    // must check further than those.
    Put("C:\\App\\readme.txt", "MZ but not a program");
    Put("C:\\App\\empty.dll", "");
    for (const char* path :
         {"C:\\App\\readme.txt", "C:\\App\\empty.dll", "C:\\App\\missing.dll", "C:\\App\\Sub"})
        EXPECT_EQ(sk::GetFileVersionString(*ctx_, path), "") << path;
    // Letter case ignored, as on Windows.
    EXPECT_EQ(sk::GetFileVersionString(*ctx_, "c:\\APP\\V1234.DLL"), "1.2.3.4");
}

TEST_F(FileVersionsTest, TruncatedProgramHasNoVersionAndReadsNothingPastItsEnd) {
    std::string dll = Fixture("v1234.dll");
    // Four bytes of signature, four of structure version and eight of file version.
    size_t versionEnd = FixedInfoOffset(dll) + 16;  // the file version words end here
    // Tries every shorter length, from no bytes at all to one byte less than the whole DLL.
    for (size_t n = 0; n < dll.size(); ++n) {
        sk::FileVersion v;
        bool found = sk::ReadPeFileVersion(dll.substr(0, n), &v);
        // Up to this point a version must not be found. Beyond it, finding one is allowed but not
        // demanded; if found, it must be right.
        if (n < versionEnd) {
            ASSERT_FALSE(found) << "cut at " << n;
        } else if (found) {
            // Parts 1 and 3 are the low words of the two 32-bit halves, so both halves are looked
            // at.
            ASSERT_EQ(v.part[1], 2) << "cut at " << n;
            ASSERT_EQ(v.part[3], 4) << "cut at " << n;
        }
    }
}

TEST_F(FileVersionsTest, FileDateCountsInTwoSecondStepsAndIsZeroWithoutAFile) {
    const time_t t = 1700000000;  // an even second
    Put("C:\\App\\a", "a", t);
    Put("C:\\App\\b", "b", t + 1);
    Put("C:\\App\\c", "c", t + 2);
    // 400 days is more than a year, so the dates must also keep their order across a change of
    // year.
    Put("C:\\App\\d", "d", t + 86400 * 400);
    int64_t a = sk::GetFileDate(*ctx_, "C:\\App\\a");
    // Zero is the answer for a missing file, so a real date has to lie above it.
    EXPECT_GT(a, 0);
    // The odd second counts as the even one below.
    EXPECT_EQ(sk::GetFileDate(*ctx_, "C:\\App\\b"), a);
    EXPECT_GT(sk::GetFileDate(*ctx_, "C:\\App\\c"), a);
    EXPECT_GT(sk::GetFileDate(*ctx_, "C:\\App\\d"), sk::GetFileDate(*ctx_, "C:\\App\\c"));
    EXPECT_EQ(sk::GetFileDate(*ctx_, "C:\\App\\missing"), 0);
    EXPECT_EQ(sk::GetFileDate(*ctx_, "C:\\App\\Sub"), 0);
}

TEST_F(FileVersionsTest, NewerByVersionPartByPartElseByDate) {
    // An even second: t and t + 1 fall into the same two-second step, while t + 2 opens the next
    // one and is newer than t + 1.
    const time_t t = 1700000000;
    const std::string none = Fixture("nover.dll");
    struct Case {
        const char* what;
        std::string fresh, installed;
        time_t freshTime, installedTime;
        bool newer;
    } cases[] = {
        {"higher version, older date", WithVersion(2, 0, 0, 0), WithVersion(1, 9, 9, 9), t,
         t + 1000, true},
        {"higher in the last part", WithVersion(1, 2, 3, 5), WithVersion(1, 2, 3, 4), t, t + 1000,
         true},
        {"as numbers, not text", Fixture("v1_10.dll"), Fixture("v1234.dll"), t, t + 1000, true},
        {"16-bit parts unsigned", Fixture("vmax.dll"), WithVersion(65534, 9, 9, 9), t, t + 1000,
         true},
        {"lower version, later date", WithVersion(1, 0, 0, 0), WithVersion(2, 0, 0, 0), t + 1000, t,
         true},
        {"lower version, older date", WithVersion(1, 0, 0, 0), WithVersion(2, 0, 0, 0), t, t + 1000,
         false},
        {"a smaller part ends the comparison", WithVersion(1, 9, 9, 9), WithVersion(2, 0, 0, 0), t,
         t + 1000, false},
        {"equal first part, greater second", WithVersion(1, 5, 0, 0), WithVersion(1, 4, 9, 9), t, t,
         true},
        {"equal version, equal date", Fixture("v1234.dll"), Fixture("v1234.dll"), t, t, false},
        {"equal version, one second in one step", Fixture("v1234.dll"), Fixture("v1234.dll"), t + 1,
         t, false},
        {"equal version, next step", Fixture("v1234.dll"), Fixture("v1234.dll"), t + 2, t + 1,
         true},
        {"equal version, later date", Fixture("v1234.dll"), Fixture("v1234.dll"), t + 1000, t,
         true},
        {"no versions, later date", none, none, t + 1000, t, true},
        {"no versions, older date", none, none, t, t + 1000, false},
        {"no versions, equal date", none, none, t, t, false},
        {"version against none, older date", Fixture("v1234.dll"), none, t, t + 1000, false},
        {"version against none, later date", Fixture("v1234.dll"), none, t + 1000, t, true},
        {"none against a version, later date", none, Fixture("v1234.dll"), t + 1000, t, true},
        {"none against a version, older date", none, Fixture("v1234.dll"), t, t + 1000, false},
    };
    for (const Case& c : cases) {
        // Both files are rewritten for each case, so no bytes or times carry over from the one
        // before.
        Put("C:\\Temp\\new.dll", c.fresh, c.freshTime);
        Put("C:\\App\\old.dll", c.installed, c.installedTime);
        EXPECT_EQ(sk::IsNewerFile(*ctx_, "C:\\Temp\\new.dll", "C:\\App\\old.dll"), c.newer)
            << c.what;
    }
    // new.dll is still the one from the last case, without a version, so it wins by its date
    // alone.
    EXPECT_TRUE(sk::IsNewerFile(*ctx_, "C:\\Temp\\new.dll", "C:\\App\\gone.dll"));  // date 0
}

// A backend whose release fails the way a broken component might.
class ThrowingVersions : public sk::NativeFileVersions {
public:
    using sk::NativeFileVersions::NativeFileVersions;
    // Only the release is replaced; everything else still behaves as in the base class.
    void ReleaseComponent(const std::string&) override { throw sk::Error("component fault"); }
};

TEST_F(FileVersionsTest, UnregisterReleasesOnlyExistingFilesAndSwallowsFaults) {
    Put("C:\\App\\v1234.dll", Fixture("v1234.dll"));
    sk::UnregisterComponent(*ctx_, "C:\\App\\v1234.dll");
    sk::UnregisterComponent(*ctx_, "C:\\App\\missing.ocx");
    sk::UnregisterComponent(*ctx_, "C:\\App\\Sub");
    // The backend records the paths it is asked to release; the missing file and the folder must
    // never reach it.
    EXPECT_EQ(versions_->released, std::vector<std::string>{"C:\\App\\v1234.dll"});

    ThrowingVersions throwing(*fs_);
    // The same sandbox parts as before, with only the versions backend exchanged.
    sk::SetupContext ctx(sk::Platform{*fs_, *cab_, fonts_, window_, registry_, system_, throwing,
                                      *ini_, *links_, sysinfo_, launcher_});
    // The file exists, so the call gets as far as the throwing release; with a missing file this
    // would prove nothing.
    EXPECT_NO_THROW(sk::UnregisterComponent(ctx, "C:\\App\\v1234.dll"));
}

}  // namespace
