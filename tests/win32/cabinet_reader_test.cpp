// The FDI backend held to the shared table of cabinet cases, on real files.
// SK_CABINET_DATA names the folder of the cabinets and cases.txt;
// SK_TINY_DRIVE, when set, a drive with too little room for the largest one.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cabinet_cases.h"
#include "platform/cabinet_directory.h"
#include "platform/cabinet_reader.h"
#include "platform/win32/win32_text.h"

namespace {

// Runs the real cabinet reader against cabinets on disk and checks what lands in a temporary
// folder: contents by MD5, names, dates and attributes. Expected results come from cases.txt and
// from the cabinet's own directory, read separately through ReadCabinetDirectory. Most tests make
// a TempDir, extract through ErrorOf, which turns a CabinetError into text, and then list dest and
// sometimes its parent to find stray files. The helpers use ANSI calls, so the test with UTF-8
// names does its own copying, measuring and deleting with the wide ones.
std::string Env(const char* name) {
    // An unset variable gives a null pointer, from which a std::string must not be built, so it
    // becomes the empty string the callers test for.
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Data() { return Env("SK_CABINET_DATA"); }

// Hashes the whole file in memory and returns 32 lowercase hex digits. Failures come back as
// bracketed words, which can't equal a digest, so a comparison fails and its message shows the
// reason.
std::string Md5(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HCRYPTPROV prov = 0;
    HCRYPTHASH hash = 0;
    BYTE sum[16];
    DWORD len = sizeof sum;
    std::string hex = "(md5 failed)";
    if (CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        if (CryptCreateHash(prov, CALG_MD5, 0, 0, &hash) &&
            CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), 0) &&
            CryptGetHashParam(hash, HP_HASHVAL, sum, &len, 0)) {
            hex.clear();
            // Two digits and the terminating zero: the byte 10 gives "0a", and the leading zero
            // keeps the digest at its full length.
            char b[3];
            for (BYTE c : sum) {
                std::snprintf(b, sizeof b, "%02x", c);
                hex += b;
            }
        }
        if (hash) CryptDestroyHash(hash);
        CryptReleaseContext(prov, 0);
    }
    return hex;
}

// Names directly inside dir, folders included, without descending. A missing folder gives the same
// empty set as an empty one, so an empty result alone doesn't prove that the folder exists.
std::set<std::string> List(const std::string& dir) {
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::string n = fd.cFileName;
        // RemoveTree recurses on these names, so the entries for the folder itself and its parent
        // must not be among them.
        if (n != "." && n != "..") names.insert(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// Deletes the contents first, because RemoveDirectoryA takes only an empty folder. List has
// finished its search before the first deletion. Failures are not reported, and a folder that
// doesn't exist is simply passed over.
void RemoveTree(const std::string& dir) {
    for (const std::string& n : List(dir)) {
        std::string p = dir + "\\" + n;
        DWORD a = GetFileAttributesA(p.c_str());
        // DeleteFileA fails on a read-only file, and extraction can leave such files. The old
        // attributes are fetched one line earlier and still tell a folder from a file.
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
            RemoveTree(p);
        } else {
            DeleteFileA(p.c_str());
        }
    }
    RemoveDirectoryA(dir.c_str());
}

void PutFile(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete when the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh root folder holding an empty dest folder, so a test sees what
// lands beside dest too.
class TempDir {
public:
    TempDir() {
        // Counts the instances in this process. With the process id it gives each one its own
        // folder, such as sk-cab-1234-1 and then sk-cab-1234-2, so two can exist at once.
        static int serial = 0;
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        root_ = std::string(tmp) + "sk-cab-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++serial);
        // Process ids are reused, so a folder of the same name may remain from a run that ended
        // early.
        RemoveTree(root_);
        CreateDirectoryA(root_.c_str(), nullptr);
        dest_ = root_ + "\\dest";
        CreateDirectoryA(dest_.c_str(), nullptr);
    }
    ~TempDir() { RemoveTree(root_); }
    const std::string& root() const { return root_; }
    const std::string& dest() const { return dest_; }

private:
    std::string root_, dest_;
};

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

// The attribute bits the file system under dir keeps: set and cleared again.
DWORD KeptAttributes(const std::string& dir) {
    const DWORD all = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                      FILE_ATTRIBUTE_ARCHIVE;
    std::string probe = dir + "\\probe";
    PutFile(probe, "x");
    SetFileAttributesA(probe.c_str(), all);
    DWORD set = Attributes(probe) & all;
    SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DWORD cleared = Attributes(probe) & all;
    DeleteFileA(probe.c_str());
    // A bit counts only if it could be switched both on and off. With 0x21 read after setting and
    // 0x20 after clearing, the archive bit is stuck and only 0x01, read-only, is returned.
    return set & ~cleared;
}

// The stored MS-DOS local date and time, read back through the file's UTC time.
void ExpectStoredDate(const std::string& path, const sk::CabinetFileEntry& e) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // A failed ASSERT leaves this helper only; the calling test goes on with its next check.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    FILETIME utc, local;
    BOOL ok = GetFileTime(h, nullptr, nullptr, &utc);
    CloseHandle(h);
    ASSERT_TRUE(ok);
    WORD date = 0, time = 0;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    // Converting to the packed MS-DOS words allows an exact comparison despite their two-second
    // steps: 10:20:30 is 10 * 2048 + 20 * 32 + 15 = 21135.
    ASSERT_TRUE(FileTimeToDosDateTime(&local, &date, &time));
    EXPECT_EQ(date, e.date) << path;
    EXPECT_EQ(time, e.time) << path;
}

// Returns an empty string on success. The prefix keeps an error with an empty message apart from
// success. Other exception types pass through and fail the test in GoogleTest.
std::string ErrorOf(const std::string& cab, const std::string& dest) {
    try {
        sk::MakeCabinetReader()->ExtractAll(cab, dest);
    } catch (const sk::CabinetError& e) {
        return std::string("error: ") + e.what();
    }
    return "";
}

sk_test::CabinetCase CaseOf(const std::string& cabinet) {
    for (const auto& c : sk_test::LoadCabinetCases(Data() + "\\cases.txt"))
        if (c.cabinet == cabinet) return c;
    // The empty case returned next has no files, so a caller's loop over them would check nothing;
    // the failure recorded here is what makes the test fail.
    ADD_FAILURE() << cabinet << " is not in cases.txt";
    return {};
}

class Win32CabinetReader : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test builds
    // paths from an empty folder name.
    void SetUp() override { ASSERT_FALSE(Data().empty()) << "SK_CABINET_DATA is not set"; }
};

TEST_F(Win32CabinetReader, HoldsToEveryCaseOfTheTable) {
    auto cases = sk_test::LoadCabinetCases(Data() + "\\cases.txt");
    // A table that loaded empty or cut short would otherwise let the loop below pass with little
    // or nothing checked.
    ASSERT_GT(cases.size(), 20u);
    DWORD kept;
    {
        TempDir t;
        kept = KeptAttributes(t.dest());
    }
    // What Wine keeps of hidden and system depends on the Linux file system.
    std::printf("attributes kept here: %s%s%s%s\n", kept & FILE_ATTRIBUTE_READONLY ? "R" : "",
                kept & FILE_ATTRIBUTE_HIDDEN ? "H" : "", kept & FILE_ATTRIBUTE_SYSTEM ? "S" : "",
                kept & FILE_ATTRIBUTE_ARCHIVE ? "A" : "");
    EXPECT_TRUE(kept & FILE_ATTRIBUTE_READONLY);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cabinet);
        TempDir t;
        std::string cab = Data() + "\\" + c.cabinet;
        if (c.expect == "ok") {
            std::string what = ErrorOf(cab, t.dest());
            EXPECT_EQ(what, "");
            // Without the extracted files, each check below would fail as well and bury the one
            // message that matters.
            if (!what.empty()) continue;
            std::set<std::string> want;
            for (const auto& f : c.files) {
                want.insert(f.first);
                EXPECT_EQ(Md5(t.dest() + "\\" + f.first), f.second) << f.first;
            }
            // Comparing whole sets also catches files that the table doesn't list, which the MD5
            // loop can't see.
            EXPECT_EQ(List(t.dest()), want);
            for (const auto& e : sk::ReadCabinetDirectory(cab).files) {
                std::string path = t.dest() + "\\" + e.name;
                ExpectStoredDate(path, e);
                // Both sides are cut down to the bits this file system keeps, so an attribute it
                // drops doesn't count as an extraction error. The file mask removes the other bits
                // of the cabinet's attribute word.
                EXPECT_EQ(Attributes(path) & kept, e.attribs & sk::kCabAttrFileMask & kept)
                    << e.name;
            }
        } else {
            std::string what = ErrorOf(cab, t.dest());
            // The prefix is 7 characters long, so at least 8 are needed: an error must have
            // occurred and must carry a text of its own.
            EXPECT_GT(what.size(), std::string("error: ").size()) << "no error";
            if (c.expect == "refused") {
                EXPECT_NE(what.find("refused"), std::string::npos) << what;
            }
            EXPECT_TRUE(List(t.dest()).empty());
            // A stored name that climbs out of dest would show up here, beside it.
            EXPECT_EQ(List(t.root()), std::set<std::string>{"dest"});
        }
    }
}

TEST_F(Win32CabinetReader, ReplacesReadOnlyAndHiddenFilesOfTheSameName) {
    TempDir t;
    std::string good = t.dest() + "\\good.txt", numbers = t.dest() + "\\numbers.txt";
    // Longer on purpose: if the new data were written over the old without shortening the file,
    // the old tail would remain and change the MD5.
    PutFile(good, "old contents, longer than the new ones");
    PutFile(numbers, "old");
    ASSERT_TRUE(SetFileAttributesA(good.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesA(numbers.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NO_THROW(sk::MakeCabinetReader()->ExtractAll(Data() + "\\gcab-stored.cab", t.dest()));
    auto c = CaseOf("gcab-stored.cab");
    for (const auto& f : c.files) EXPECT_EQ(Md5(t.dest() + "\\" + f.first), f.second) << f.first;
    for (const auto& e : sk::ReadCabinetDirectory(Data() + "\\gcab-stored.cab").files) {
        DWORD a = Attributes(t.dest() + "\\" + e.name);
        // The masked bits are compared as numbers, which relies on kCabAttrReadOnly having the
        // same value as FILE_ATTRIBUTE_READONLY. It also shows that the old file's read-only bit
        // doesn't survive when the cabinet has none.
        EXPECT_EQ(a & FILE_ATTRIBUTE_READONLY, e.attribs & sk::kCabAttrReadOnly) << e.name;
    }
}

TEST_F(Win32CabinetReader, TakesPathsInTheirUsualForms) {
    TempDir t;
    auto c = CaseOf("stored-two-files.cab");
    char cwd[MAX_PATH];
    // The current folder belongs to the whole process, so it is saved here and put back at the end
    // for the tests that follow. SK_CABINET_DATA has to be an absolute path, since two of the
    // forms use it after the change.
    GetCurrentDirectoryA(sizeof cwd, cwd);
    ASSERT_TRUE(SetCurrentDirectoryA(Data().c_str()));
    struct Form {
        std::string cab, dest;
    } forms[] = {
        {"stored-two-files.cab", t.dest()},                    // no folder part
        {Data() + "\\stored-two-files.cab", t.dest() + "\\"},  // a separator at the end
        {Data() + "/stored-two-files.cab", t.dest() + "/"},    // forward slashes
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.cab + " -> " + f.dest);
        EXPECT_EQ(ErrorOf(f.cab, f.dest), "");
        for (const auto& file : c.files)
            EXPECT_EQ(Md5(t.dest() + "\\" + file.first), file.second) << file.first;
        // Emptied for each form; otherwise files left by the previous one would satisfy the MD5
        // checks.
        RemoveTree(t.dest());
        CreateDirectoryA(t.dest().c_str(), nullptr);
    }
    SetCurrentDirectoryA(cwd);
}

// Paths are UTF-8: a cabinet and a destination whose names no ANSI code page
// holds, for both kinds of extraction (the payload's read from its file).
TEST_F(Win32CabinetReader, TakesUtf8PathsBeyondTheAnsiCodePage) {
    TempDir t;
    const std::string from = t.root() + "\\Ωμέγα 日本", to = t.root() + "\\Назначение ü 中文";
    const std::string cab = from + "\\кабинет 日本.cab", single = from + "\\один 日本.cab";
    const std::string target = to + "\\цель Ω 日本.bin";
    ASSERT_TRUE(CreateDirectoryW(sk::Wide(from).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(sk::Wide(to).c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(sk::Wide(Data() + "\\stored-two-files.cab").c_str(),
                          sk::Wide(cab).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(sk::Wide(Data() + "\\lzx21-single-file.cab").c_str(),
                          sk::Wide(single).c_str(), FALSE));
    // Sizes are compared because Md5 opens its file by a narrow path. A missing file gives -1,
    // which no stored size equals. The high half is widened before the shift, since shifting a
    // 32-bit value by 32 is undefined.
    auto size = [](const std::string& path) -> int64_t {
        WIN32_FILE_ATTRIBUTE_DATA d;
        if (!GetFileAttributesExW(sk::Wide(path).c_str(), GetFileExInfoStandard, &d)) return -1;
        return (int64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    };
    std::vector<std::string> made;
    EXPECT_EQ(ErrorOf(cab, to), "");
    for (const auto& e : sk::ReadCabinetDirectory(Data() + "\\stored-two-files.cab").files) {
        EXPECT_EQ(size(to + "\\" + e.name), int64_t(e.size)) << e.name;
        made.push_back(to + "\\" + e.name);
    }
    try {
        // Takes the name of one stored file and a full target path, so the result can be named
        // differently from the entry. ErrorOf covers only ExtractAll, hence the try block here.
        sk::MakeCabinetReader()->ExtractSingle(single, "large-files.cab", target,
                                               sk::CabinetSeen{});
    } catch (const sk::CabinetError& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(size(target),
              int64_t(sk::ReadCabinetDirectory(Data() + "\\lzx21-single-file.cab").files[0].size));
    made.push_back(target);
    made.push_back(cab);
    made.push_back(single);
    // RemoveTree gets its names through the ANSI calls and can't address these files, so they are
    // deleted here before their folders.
    for (const std::string& f : made) DeleteFileW(sk::Wide(f).c_str());
    RemoveDirectoryW(sk::Wide(from).c_str());
    RemoveDirectoryW(sk::Wide(to).c_str());
}

TEST_F(Win32CabinetReader, NamesWhatFailedAndWritesNothing) {
    TempDir t;
    struct Case {
        std::string cab, dest, says;
    } cases[] = {
        {Data() + "\\missing.cab", t.dest(), "missing.cab"},
        {Data() + "\\stored-two-files.cab", t.root() + "\\no-such-folder", "no-such-folder"},
        {Data() + "\\bad-signature.cab", t.dest(), "not a cabinet"},
        {Data() + "\\mszip-endless-loop.cab", t.dest(), "mszip-endless-loop.cab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cab);
        std::string what = ErrorOf(c.cab, c.dest);
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
        EXPECT_TRUE(List(t.dest()).empty());
        // For the case with the absent destination this also shows that the reader didn't create
        // no-such-folder itself.
        EXPECT_EQ(List(t.root()), std::set<std::string>{"dest"});
    }
}

TEST_F(Win32CabinetReader, StopsAtAFolderInTheWayOfAStoredName) {
    TempDir t;
    std::string folder = t.dest() + "\\hello.c";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // A file inside makes the folder impossible to remove with a plain RemoveDirectory, and its
    // survival is checked below.
    PutFile(folder + "\\inside.txt", "keep");
    std::string what = ErrorOf(Data() + "\\stored-two-files.cab", t.dest());
    EXPECT_NE(what.find("hello.c"), std::string::npos) << what;
    // The cabinet holds two files; the other one must not be left behind when hello.c can't be
    // written.
    EXPECT_EQ(List(t.dest()), std::set<std::string>{"hello.c"});
    EXPECT_EQ(List(folder), std::set<std::string>{"inside.txt"});
}

TEST_F(Win32CabinetReader, ReportsAFullDiskAndLeavesNoPartialFile) {
    std::string drive = Env("SK_TINY_DRIVE");
    if (drive.empty()) GTEST_SKIP() << "no tiny drive (SK_TINY_DRIVE); mounting one needs root";
    std::string dest = drive + "\\dest";
    // The drive outlives the test, so a dest folder from an earlier run may be there and would
    // make the creation below fail.
    RemoveTree(dest);
    ASSERT_TRUE(CreateDirectoryA(dest.c_str(), nullptr));
    std::string what = ErrorOf(Data() + "\\lzx21-single-file.cab", dest);
    EXPECT_NE(what.find("disk is full"), std::string::npos) << what;
    EXPECT_NE(what.find("large-files.cab"), std::string::npos) << what;
    EXPECT_TRUE(List(dest).empty());
    RemoveTree(dest);
}

}  // namespace
