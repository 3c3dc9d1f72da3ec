// File versions and component release through version.dll and the loader,
// on the fixture DLLs named by SK_VERSION_FIXTURES.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/file_versions.h"
#include "fixtures/versions/cases.h"
#include "platform/cabinet_reader.h"
#include "platform/headless_window.h"
#include "platform/win32/win32_system_info.h"
#include "platform/win32/win32_file_versions.h"
#include "platform/win32/win32_ini_files.h"
#include "platform/win32/win32_shell_links.h"
#include "platform/win32/win32_queries.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_text.h"

namespace {

// Checks version strings, file dates, the choice of the newer file and the unregistering of
// components, using the Windows backends on fixture DLLs. The fixture class builds a setup context
// from those backends and a temporary folder for each test. Tests that change dates or load a
// library work on copies there, while plain version reads go to the fixture folder directly.
// Libraries leave marker files beside themselves, and the tests read these to learn which exports
// were called.
std::string FixtureDir() {
    const char* v = std::getenv("SK_VERSION_FIXTURES");
    return v ? v : "";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Sets a fixed UTC time in which only the second varies, so the order of two files depends on that
// argument alone.
void SetWriteTime(const std::string& path, WORD second) {
    SYSTEMTIME st = {};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 15;
    st.wHour = 10;
    st.wMinute = 20;
    st.wSecond = second;
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    HANDLE h =
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
}

class Win32FileVersionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(FixtureDir().empty()) << "SK_VERSION_FIXTURES is not set";
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        dir_ = std::string(tmp) + "skver" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(dir_.c_str(), nullptr);
        // Must come before the context, whose construction dereferences this pointer.
        cabinets_ = sk::MakeCabinetReader();
        ctx_ = std::make_unique<sk::SetupContext>(sk::Platform{files_, *cabinets_, fonts_, window_,
                                                               registry_, system_, versions_, ini_,
                                                               links_, sysinfo_, launcher_});
    }
    void TearDown() override {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir_ + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do DeleteFileA((dir_ + "\\" + fd.cFileName).c_str());
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(dir_.c_str());
    }
    // A fixture copied into the test folder, so markers land there.
    std::string Copy(const std::string& fixture, const std::string& as) {
        std::string to = dir_ + "\\" + as;
        EXPECT_TRUE(CopyFileA((FixtureDir() + "\\" + fixture).c_str(), to.c_str(), FALSE))
            << fixture;
        return to;
    }

    std::string dir_;
    sk::Win32FileSystem files_;
    sk::Win32Fonts fonts_;
    sk::Win32Registry registry_;
    sk::Win32SystemQueries system_;
    sk::Win32FileVersions versions_;
    sk::Win32IniFiles ini_;
    sk::Win32ShellLinks links_;
    sk::Win32SystemInfo sysinfo_;
    sk::Win32Launcher launcher_;
    std::unique_ptr<sk::CabinetReader> cabinets_;
    sk::HeadlessWindow window_;
    // Declared last and so destroyed first, while the backends it was built with still exist.
    std::unique_ptr<sk::SetupContext> ctx_;
};

TEST_F(Win32FileVersionsTest, VersionStringsAreThoseOfTheNativeReader) {
    for (const VersionFixture& f : kVersionFixtures)
        EXPECT_EQ(sk::GetFileVersionString(*ctx_, FixtureDir() + "\\" + f.file), f.version)
            << f.file;
    // A file without version data and a missing file both give an empty string, so callers can't
    // tell them apart by it.
    EXPECT_EQ(sk::GetFileVersionString(*ctx_, FixtureDir() + "\\README.md"), "");
    EXPECT_EQ(sk::GetFileVersionString(*ctx_, dir_ + "\\missing.dll"), "");
}

// Paths are UTF-8, also beyond the ANSI code page.
TEST_F(Win32FileVersionsTest, ReadsTheVersionAndDateOfAFileNamedInUtf8) {
    const VersionFixture& f = kVersionFixtures[0];
    const std::string path = dir_ + "\\версия Ω 日本.dll";
    ASSERT_TRUE(
        CopyFileW(sk::Wide(FixtureDir() + "\\" + f.file).c_str(), sk::Wide(path).c_str(), FALSE));
    EXPECT_EQ(sk::GetFileVersionString(*ctx_, path), f.version);
    // Starts as zeros, so a call that reports success without filling in the year fails the check
    // against 1980, the first year of MS-DOS dates.
    sk::LocalTime t{};
    EXPECT_TRUE(versions_.LastWriteTime(path, &t));
    EXPECT_GE(t.year, 1980);
    // TearDown finds files through the ANSI calls, which can't name this one; left in place, it
    // would keep the folder from being removed.
    DeleteFileW(sk::Wide(path).c_str());
}

TEST_F(Win32FileVersionsTest, DatesInTwoSecondStepsDecideBetweenEqualVersions) {
    std::string a = Copy("v1234.dll", "a.dll"), b = Copy("v1234.dll", "b.dll");
    SetWriteTime(a, 10);
    SetWriteTime(b, 11);
    // Seconds 10 and 11 both halve to 5, so the dates are equal; 12 halves to 6 and makes b the
    // later file.
    EXPECT_EQ(sk::GetFileDate(*ctx_, a), sk::GetFileDate(*ctx_, b));
    EXPECT_FALSE(sk::IsNewerFile(*ctx_, b, a));  // one second, one step: the installed file stays
    SetWriteTime(b, 12);
    EXPECT_TRUE(sk::IsNewerFile(*ctx_, b, a));
    EXPECT_FALSE(sk::IsNewerFile(*ctx_, a, b));
    // Zero stands for no date, for a missing path as well as for a folder.
    EXPECT_EQ(sk::GetFileDate(*ctx_, dir_ + "\\missing.dll"), 0);
    EXPECT_EQ(sk::GetFileDate(*ctx_, dir_), 0);  // a folder

    // A higher version wins against a later date; 1.10 is higher than 1.2.
    std::string ten = Copy("v1_10.dll", "ten.dll");
    // Second 0 is earlier than b's 12, so only the version can make this file the newer one.
    SetWriteTime(ten, 0);
    EXPECT_TRUE(sk::IsNewerFile(*ctx_, ten, b));
    // A lower version is newer only by date.
    std::string max = Copy("vmax.dll", "max.dll");
    // With max at second 6, ten (0) loses on both version and date, while b (12) has the lower
    // version but the later date and wins. A later date is therefore enough even against a higher
    // version.
    SetWriteTime(max, 6);
    EXPECT_FALSE(sk::IsNewerFile(*ctx_, ten, max));
    EXPECT_TRUE(sk::IsNewerFile(*ctx_, b, max));
}

TEST_F(Win32FileVersionsTest, UnregisterCallsOnlyDllUnregisterServerAndReleases) {
    std::string with = Copy("v1234.dll", "with.dll");
    sk::UnregisterComponent(*ctx_, with);
    EXPECT_EQ(ReadAll(with + ".unregistered"), "called\n");
    // The exact text shows one load matched by one release; a second load or a library left in
    // memory would change it.
    EXPECT_EQ(ReadAll(with + ".log"), "load\nfree\n");

    std::string without = Copy("nover.dll", "without.ocx");
    sk::UnregisterComponent(*ctx_, without);
    EXPECT_EQ(ReadAll(without + ".log"), "load\nfree\n");  // loaded and released
    EXPECT_FALSE(Exists(without + ".registered"));         // and no other export called
    EXPECT_FALSE(Exists(without + ".unregistered"));

    // Plain text under a DLL name, which the loader can't load. Neither this nor a missing file
    // may end in an exception.
    std::string notDll = dir_ + "\\broken.dll";
    std::ofstream(notDll) << "not a library";
    EXPECT_NO_THROW(sk::UnregisterComponent(*ctx_, notDll));
    EXPECT_NO_THROW(sk::UnregisterComponent(*ctx_, dir_ + "\\missing.dll"));
}

}  // namespace
