// The libmspack backend held to the shared table of cabinet cases.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "cab_writer.h"
#include "common/cabinet_cases.h"
#include "platform/cabinet_directory.h"
#include "platform/cabinet_reader.h"

namespace {

// Extracts cabinets into temporary folders and compares what lands on disk with what was expected:
// names, MD5 sums, local times and the read-only bit. The table test takes its cabinets and sums
// from cases.txt, while the others set up a situation of their own, such as a link in the way or a
// full disk. Reader failures are expected as sk::CabinetError, and several checks then list the
// destination to see that nothing was left behind.
const std::string kData = SK_TESTDATA_DIR "/cabinets";

// Lets the shell do the hashing: cut keeps the sum, and the line end is stripped so that the
// result compares with a plain hex string. The path stands in single quotes, so it must not
// contain one. No output at all gives an empty string.
std::string Md5(const std::string& path) {
    std::string cmd = "md5sum '" + path + "' | cut -d' ' -f1";
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[64] = {};
    if (!p || !std::fgets(buf, sizeof buf, p)) return "";
    pclose(p);
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Direct entries only, hidden ones included; the set makes the order of readdir irrelevant. A
// folder that cannot be opened gives the same empty set as an empty folder.
std::set<std::string> List(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        closedir(d);
    }
    return names;
}

// A fresh root with an empty dest inside it. Keeping the two apart lets a test notice files that
// were written beside the destination instead of into it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/sk-cab-XXXXXX";
        root_ = mkdtemp(tmpl);
        dest_ = root_ + "/dest";
        mkdir(dest_.c_str(), 0755);
    }
    // Write permission is given back first, because rm cannot empty a folder that its owner may
    // not write to.
    ~TempDir() { std::system(("chmod -R u+w '" + root_ + "' && rm -rf '" + root_ + "'").c_str()); }
    const std::string& root() const { return root_; }
    const std::string& dest() const { return dest_; }

private:
    std::string root_, dest_;
};

// The stored MS-DOS date and time as the local time of the extracted file.
void ExpectStoredDate(const std::string& path, const sk::CabinetFileEntry& e) {
    struct stat st;
    // Leaves only this helper on failure; the calling test goes on with its next file.
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    std::tm tm{};
    localtime_r(&st.st_mtime, &tm);
    // The date packs the year since 1980 above bit 9, the month in bits 5 to 8 and the day in the
    // low five. 0x5A21 gives 45, 1 and 1: 1 January 2025. tm counts years from 1900 and months
    // from 0, hence the additions.
    EXPECT_EQ(tm.tm_year + 1900, 1980 + (e.date >> 9)) << path;
    EXPECT_EQ(tm.tm_mon + 1, (e.date >> 5) & 15) << path;
    EXPECT_EQ(tm.tm_mday, e.date & 31) << path;
    // Hours start at bit 11, minutes at bit 5. Five bits cannot hold 59, so seconds are stored
    // halved: 0x6DAF gives 13, 45 and 15, which is 13:45:30.
    EXPECT_EQ(tm.tm_hour, e.time >> 11) << path;
    EXPECT_EQ(tm.tm_min, (e.time >> 5) & 63) << path;
    EXPECT_EQ(tm.tm_sec, (e.time & 31) * 2) << path;
}

TEST(NativeCabinetReader, HoldsToEveryCaseOfTheTable) {
    auto cases = sk_test::LoadCabinetCases(kData + "/cases.txt");
    // Without a lower bound, a table that loaded as empty would pass, since the loop would never
    // run.
    ASSERT_GT(cases.size(), 20u);
    // One reader serves all the cases, so anything a failed cabinet left in it would disturb the
    // cases after it.
    auto reader = sk::MakeCabinetReader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cabinet);
        TempDir t;
        std::string cab = kData + "/" + c.cabinet;
        if (c.expect == "ok") {
            ASSERT_NO_THROW(reader->ExtractAll(cab, t.dest()));
            std::set<std::string> want;
            for (const auto& f : c.files) {
                want.insert(f.first);
                EXPECT_EQ(Md5(t.dest() + "/" + f.first), f.second) << f.first;
            }
            // Comparing whole sets also catches files the table does not list, which the sums
            // alone would miss.
            EXPECT_EQ(List(t.dest()), want);
            for (const auto& e : sk::ReadCabinetDirectory(cab).files) {
                std::string path = t.dest() + "/" + e.name;
                ExpectStoredDate(path, e);
                struct stat st;
                stat(path.c_str(), &st);
                // Both sides are reduced to a bool: the owner's write bit must be missing exactly
                // when the entry is marked read-only.
                EXPECT_EQ((st.st_mode & S_IWUSR) == 0, (e.attribs & sk::kCabAttrReadOnly) != 0)
                    << e.name;
            }
        } else {
            try {
                reader->ExtractAll(cab, t.dest());
                // Records the failure without leaving the test, so the checks for leftovers below
                // still run.
                ADD_FAILURE() << "no error";
            } catch (const sk::CabinetError& e) {
                EXPECT_STRNE(e.what(), "");
                if (c.expect == "refused") {
                    EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
                }
            }
            EXPECT_TRUE(List(t.dest()).empty());
            // Looks one level higher, where a file that escaped the destination or a temporary one
            // beside it would show.
            EXPECT_EQ(List(t.root()), std::set<std::string>{"dest"});
        }
    }
}

TEST(NativeCabinetReader, ReplacesAReadOnlyFileAndNeverWritesThroughALink) {
    TempDir t;
    std::string target = t.dest() + "/good.txt";
    std::string outside = t.root() + "/outside.txt";
    { std::ofstream(outside) << "keep"; }
    ASSERT_EQ(symlink(outside.c_str(), target.c_str()), 0);
    auto reader = sk::MakeCabinetReader();
    reader->ExtractAll(kData + "/gcab-stored.cab", t.dest());
    std::ifstream in(outside);
    std::string s;
    in >> s;
    EXPECT_EQ(s, "keep");
    struct stat st;
    // lstat examines the entry itself; stat would follow a surviving link and report the regular
    // file outside.
    ASSERT_EQ(lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // Now a read-only file of the same name is replaced too.
    chmod(target.c_str(), 0444);
    reader->ExtractAll(kData + "/gcab-stored.cab", t.dest());
    EXPECT_EQ(Md5(target), Md5(kData + "/src/good.txt"));
}

TEST(NativeCabinetReader, NamesWhatFailed) {
    TempDir t;
    auto reader = sk::MakeCabinetReader();
    struct Case {
        std::string cab, dest, says;
    } cases[] = {
        {kData + "/missing.cab", t.dest(), "missing.cab"},
        {kData + "/stored-two-files.cab", t.root() + "/no-such-folder", "no-such-folder"},
        {kData + "/bad-signature.cab", t.dest(), "not a cabinet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cab);
        try {
            reader->ExtractAll(c.cab, c.dest);
            ADD_FAILURE() << "no error";
        } catch (const sk::CabinetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // A folder in the way of a stored name.
    mkdir((t.dest() + "/hello.c").c_str(), 0755);
    EXPECT_THROW(reader->ExtractAll(kData + "/stored-two-files.cab", t.dest()), sk::CabinetError);
}

TEST(NativeCabinetReader, ReportsAFullDisk) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tiny disk needs root";
    TempDir t;
    std::string disk = t.root() + "/disk";
    mkdir(disk.c_str(), 0755);
    // The test relies on the extracted file being larger than this 1 MB disk.
    if (std::system(("mount -t tmpfs -o size=1m tmpfs '" + disk + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    auto reader = sk::MakeCabinetReader();
    // Stays empty when nothing is thrown, so the search for the message below fails in that case
    // too.
    std::string what;
    try {
        reader->ExtractAll(kData + "/lzx21-single-file.cab", disk);
    } catch (const sk::CabinetError& e) {
        what = e.what();
    }
    // Listed before unmounting: afterwards the path shows the empty folder under the mount, and
    // the check could not fail.
    std::set<std::string> left = List(disk);
    std::system(("umount '" + disk + "'").c_str());
    EXPECT_NE(what.find("No space left"), std::string::npos) << what;
    EXPECT_TRUE(left.empty());
}

// A file table that lies past the end of the folders (a fuzzer's find):
// libmspack reads its entries right after the folders, so the names it would
// write are not the ones checked. Refused before anything is written.
TEST(NativeCabinetReader, RefusesAFileTableThatDoesNotFollowTheFolders) {
    const std::string cab = SK_SOURCE_DIR "/tests/fixtures/fuzz/file-table-gap.cab";
    try {
        sk::ReadCabinetDirectory(cab);
        ADD_FAILURE() << "the directory was read";
    } catch (const sk::CabinetError& e) {
        EXPECT_NE(std::string(e.what()).find("the file table does not follow the folders"),
                  std::string::npos)
            << e.what();
    }
    TempDir t;
    // Both ways of extracting must refuse the cabinet, not just the directory reader; the listing
    // at the end covers the two together.
    EXPECT_THROW(sk::MakeCabinetReader()->ExtractAll(cab, t.dest()), sk::CabinetError);
    EXPECT_THROW(sk::MakeCabinetReader()->ExtractSingle(cab, "ltxt", t.dest() + "/ltxt", {}),
                 sk::CabinetError);
    EXPECT_TRUE(List(t.dest()).empty());
}

TEST(NativeCabinetReader, WritesUtf8NamesMarkedAndExtractsThemByName) {
    TempDir t;
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // \x9F and the e would be read as one escape.
    const std::string cp = "Gr\xC3\xBC\xC3\x9F"
                           "e.txt",
                      ru = "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB-"
                           "\xE6\x97\xA5\xE6\x9C\xAC.txt";
    std::vector<mksetup::CabEntry> entries(3);
    const std::string names[] = {"plain.txt", cp, ru};
    for (int i = 0; i < 3; ++i) {
        entries[i].storedName = names[i];
        // Each file contains its own name, so data stored under the wrong entry shows up.
        entries[i].data = names[i];
        entries[i].size = names[i].size();
        entries[i].attribs = sk::kCabAttrArchive;
    }
    const std::string cab = t.root() + "/w.cab";
    std::FILE* f = std::fopen(cab.c_str(), "wb");
    mksetup::WriteCabinet(f, entries, mksetup::CabMethod::Mszip);
    std::fclose(f);
    sk::CabinetDirectory dir = sk::ReadCabinetDirectory(cab);
    ASSERT_EQ(dir.files.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dir.files[i].name, names[i]);
        // Only entries 1 and 2 have bytes beyond ASCII; plain.txt must stay unmarked.
        EXPECT_EQ((dir.files[i].attribs & sk::kCabAttrNameIsUtf) != 0, i > 0) << names[i];
    }
    sk::MakeCabinetReader()->ExtractAll(cab, t.dest());
    EXPECT_EQ(List(t.dest()), std::set<std::string>(names, names + 3));
    std::ifstream in(t.dest() + "/" + ru, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, ru);
    // A payload cabinet of one such file, found under its UTF-8 name.
    entries.erase(entries.begin(), entries.begin() + 2);
    // Only the last entry, ru, is left, and opening with "wb" discards the three-file cabinet.
    f = std::fopen(cab.c_str(), "wb");
    mksetup::WriteCabinet(f, entries, mksetup::CabMethod::Mszip);
    std::fclose(f);
    sk::MakeCabinetReader()->ExtractSingle(cab, ru, t.root() + "/single", sk::CabinetSeen());
    EXPECT_EQ(List(t.root()), (std::set<std::string>{"dest", "single", "w.cab"}));

    entries[0].storedName =
        "Gr\xFC\xDF"
        "e.txt";  // Windows-1252: the builder refuses it
    f = std::fopen(cab.c_str(), "wb");
    EXPECT_THROW(mksetup::WriteCabinet(f, entries, mksetup::CabMethod::Mszip), mksetup::BuildError);
    std::fclose(f);
}

}  // namespace
