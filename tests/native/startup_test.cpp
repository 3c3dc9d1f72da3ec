// Start-up from the package on the headless window and real files: the
// work folder, the trailer and size prefix, the copy and unpacking, the
// pictures, the package font, and the damaged-package report.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "cab_writer.h"
#include "platform/headless_window.h"
#include "platform/native/native_queries.h"
#include "platform/native/native_file_versions.h"
#include "platform/native/native_ini_files.h"
#include "platform/native/native_shell_links.h"
#include "platform/native/native_system_info.h"
#include "platform/native/native_system.h"
#include "base/package_layout.h"
#include "startup/unpacking.h"
#include "setup/work_folder.h"
#include "wizard/form.h"
#include "sandbox.h"

namespace {

using mksetup::CabEntry;
using sk_test::Cabinet;
using sk_test::Entry;
using sk_test::Tree;

std::string ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Package(const std::string& image, const std::string& dataCab,
                    const std::string& payload = "") {
    return image + sk::FormatTenDigits(static_cast<int32_t>(dataCab.size())) + dataCab + payload +
           "ZYX" + sk::FormatTenDigits(static_cast<int32_t>(image.size()));
}

std::vector<CabEntry> GoodSetupData() {
    return {Entry("qssetup.ini", "[Setup]\r\nAppName=Test\r\nUpgradeMode=1\r\n"),
            Entry("Englishqs.lng", "[Title]\r\n0=Setup\r\n"),
            Entry("qswizard.bmp", ReadHost(SK_DATA_DIR "/qswizard.bmp")),
            Entry("qsheader.bmp", ReadHost(SK_DATA_DIR "/qsheader.bmp"))};
}

class Startup : public sk_test::Sandbox {
protected:
    void WritePackage(const std::string& bytes) {
        std::ofstream(root_ + "/c/Setup/setup.exe", std::ios::binary) << bytes;
    }
    // Runs start-up; the exit code when the process ended, -1 otherwise.
    int Run(sk::TForm1& form) {
        try {
            form.FormCreate();
            return -1;
        } catch (const sk::ProcessExit& e) {
            return e.code;
        }
    }
    // Digits that repeat a fixed sequence, so names are known in advance.
    static std::function<int()> Digits(std::vector<int> seq) {
        auto i = std::make_shared<size_t>(0);
        return [seq, i] { return seq[(*i)++ % seq.size()]; };
    }
};

TEST_F(Startup, UnpacksIntoAFreshWorkFolderAndRemovesItOnClose) {
    std::string image(5000, 'M');
    image.replace(1000, 13, "ZYXnotdigits!");  // a stray marker in the image is passed over
    std::string data = Cabinet(GoodSetupData());
    WritePackage(Package(image, data, std::string(777, 'p')));
    sk::TForm1 form(Platform());
    form.context().randomDigit = Digits({4, 0, 7});
    ASSERT_EQ(Run(form), -1);
    const sk::SetupState& s = form.context().state;
    EXPECT_TRUE(s.wizard.pendingFirstPage);
    EXPECT_EQ(s.workDir, "C:\\Temp\\QSTMP407");
    EXPECT_EQ(s.packagePos, 5000 + 10 + static_cast<int32_t>(data.size()));
    auto files = Tree(root_ + "/c/Temp/QSTMP407");
    EXPECT_EQ(files["/qssetup.cab"], data);
    EXPECT_EQ(files["/qssetup.ini"], "[Setup]\r\nAppName=Test\r\nUpgradeMode=1\r\n");
    EXPECT_EQ(files.size(), 5u);
    EXPECT_EQ(window_.Get("Image1").picture, "C:\\Temp\\QSTMP407\\qswizard.bmp");
    EXPECT_EQ(window_.Get("Image2").picture, "C:\\Temp\\QSTMP407\\qsheader.bmp");
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_TRUE(form.context().state.fontFile.empty());
    window_.Show();
    EXPECT_FALSE(s.wizard.pendingFirstPage);
    window_.Close();
    EXPECT_TRUE(Tree(root_ + "/c/Temp").empty());
}

TEST_F(Startup, CopiesTheSetupCabinetExactlyWhateverItsLength) {
    // Pad the script until the cabinet is a multiple of 2,048 bytes, and
    // try it with and without payload behind it.
    std::vector<CabEntry> entries = GoodSetupData();
    std::string data;
    size_t pad = 0;
    for (int tries = 0; tries < 4; ++tries) {
        entries[0] =
            Entry("qssetup.ini", "[Setup]\r\nUpgradeMode=1\r\n;" + std::string(pad, 'x') + "\r\n");
        data =
            Cabinet(entries, mksetup::CabMethod::Stored);  // grows byte for byte with the padding
        pad += (2048 - data.size() % 2048) % 2048;
        if (data.size() % 2048 == 0) break;
    }
    ASSERT_EQ(data.size() % 2048, 0u);
    for (const std::string& payload : {std::string(), std::string(5000, 'p')}) {
        SCOPED_TRACE(payload.size());
        WritePackage(Package("MZ", data, payload));
        sk::HeadlessWindow w;
        w.readFile = window_.readFile;
        sk::TForm1 form(sk::Platform{*fs_, *cab_, fonts_, w, registry_, system_, *versions_, *ini_,
                                     *links_, sysinfo_, launcher_});
        ASSERT_EQ(Run(form), -1);
        EXPECT_EQ(ReadHost(fs_->HostPath(form.context().state.workDir + "\\qssetup.cab")), data);
        sk::RemoveWorkFolder(form.context());
    }
}

TEST_F(Startup, ReportsADamagedPackageWithItsStageCode) {
    std::string data = Cabinet(GoodSetupData());
    std::string good = Package(std::string(3000, 'M'), data);
    std::vector<CabEntry> noHeader = GoodSetupData();
    noHeader.pop_back();
    std::vector<CabEntry> badHeader = GoodSetupData();
    badHeader.back() = Entry("qsheader.bmp", "BM this is no bitmap at all, only text");
    std::string flipped = good;
    flipped[3000 + 10 + data.size() - 40] ^= 0x55;  // inside the compressed data
    std::string badPrefix = good;
    badPrefix.replace(3000, 10, "00000x1234");
    struct {
        const char* what;
        std::string bytes;
        int code;
    } cases[] = {
        {"no trailer", std::string(5000, 'M'), 1},
        {"a file of 13 bytes", "ZYX0000000000", 1},
        {"size prefix no number", badPrefix, 1},
        {"cabinet cut short",
         good.substr(0, 3000 + 10 + data.size() / 2) + good.substr(good.size() - 13), 1},
        {"damaged cabinet data", flipped, 1},
        {"no qsheader.bmp", Package("MZ", Cabinet(noHeader)), 2},
        {"unreadable qsheader.bmp", Package("MZ", Cabinet(badHeader)), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WritePackage(c.bytes);
        auto before = Tree(root_);
        sk::HeadlessWindow w;
        w.readFile = window_.readFile;
        sk::TForm1 form(sk::Platform{*fs_, *cab_, fonts_, w, registry_, system_, *versions_, *ini_,
                                     *links_, sysinfo_, launcher_});
        EXPECT_EQ(Run(form), sk::kExitDamagedPackage);
        ASSERT_EQ(w.Messages().size(), 1u);
        const sk::MessageBoxRequest& m = w.Messages()[0];
        EXPECT_EQ(m.text, "The setup file is corrupt.\r\n\r\nCode: " + std::to_string(c.code));
        EXPECT_EQ(m.caption, "Error");
        EXPECT_EQ(m.icon, sk::MsgIcon::Error);
        EXPECT_EQ(m.buttons, sk::MsgButtons::Ok);
        EXPECT_FALSE(m.owned);
        EXPECT_EQ(Tree(root_), before);  // no work folder, nothing written anywhere
    }
}

TEST_F(Startup, DrawsAnotherNameWhenTheWorkFolderExistsAndLeavesTheOtherAlone) {
    WritePackage(Package("MZ", Cabinet(GoodSetupData())));
    std::system(("mkdir -p '" + root_ + "/c/Temp/QSTMP407' && echo mine > '" + root_ +
                 "/c/Temp/QSTMP407/keep.txt'")
                    .c_str());
    sk::TForm1 form(Platform());
    form.context().randomDigit = Digits({4, 0, 7, 4, 0, 7, 1, 2, 3});
    ASSERT_EQ(Run(form), -1);
    EXPECT_EQ(form.context().state.workDir, "C:\\Temp\\QSTMP123");
    sk::RemoveWorkFolder(form.context());
    auto left = Tree(root_ + "/c/Temp");
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(left["/QSTMP407/keep.txt"], "mine\n");
}

TEST_F(Startup, FailsWithCodeOneWhenNoWorkFolderCanBeMade) {
    WritePackage(Package("MZ", Cabinet(GoodSetupData())));
    std::system(("rm -rf '" + root_ + "/c/Temp'").c_str());  // the temporary folder is gone
    sk::TForm1 form(Platform());
    EXPECT_EQ(Run(form), sk::kExitDamagedPackage);
    ASSERT_EQ(window_.Messages().size(), 1u);
    EXPECT_EQ(window_.Messages()[0].text, "The setup file is corrupt.\r\n\r\nCode: 1");
}

TEST_F(Startup, RemovesAWorkFolderOfReadOnlyFilesAtEveryWayOut) {
    // Setup-data files that nobody may write arrive read-only in the work
    // folder, as the builder keeps the attribute.
    struct {
        const char* way;
        const char* setup;
        std::vector<std::string> args;
        const char* dest;
        const char* header;  // a qsheader.bmp of the script's folder; empty: the default
        int code;            // -1: the window is shown and then closed
        const char* shown;   // how the one message box shown begins; empty: none
    } cases[] = {
        {"the window is closed", "", {}, "C:\\App\\a.txt", "", -1, ""},
        {"a silent installation ends", "", {"/S"}, "C:\\App\\a.txt", "", 0, ""},
        {"a silent installation is aborted",
         "",
         {"/S"},
         "Q:\\nodrive\\a.txt",
         "",
         sk::kExitFailed,
         "Error creating directory:"},
        {"a requirement is not met",
         "Admin=1\r\n",
         {},
         "C:\\App\\a.txt",
         "",
         sk::kExitRequirements,
         "This installation requires Administrator Privileges."},
        {"the header picture is damaged",
         "",
         {},
         "C:\\App\\a.txt",
         "BM no picture",
         sk::kExitDamagedPackage,
         "The setup file is corrupt.\r\n\r\nCode: 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        TearDown();
        SetUp();
        sysinfo_.memberOf = {};
        std::string lng = root_ + "/src/Englishqs.lng", readme = root_ + "/src/R(Default).rtf";
        sk_test::WriteHost(lng, ReadHost(SK_DATA_DIR "/Englishqs.lng"));
        sk_test::WriteHost(readme, "{\\rtf1 read me}");
        chmod(lng.c_str(), 0444);
        chmod(readme.c_str(), 0444);
        if (*c.header) {
            sk_test::WriteHost(root_ + "/src/qsheader.bmp", c.header);
            chmod((root_ + "/src/qsheader.bmp").c_str(), 0444);
        }
        Build(std::string("[Setup]\r\nAppName=T\r\nUpgradeMode=1\r\n") + c.setup,
              {{std::string(c.dest) + "??Overwrite?Yes", "a"}});
        form_->context().arguments = c.args;
        ASSERT_EQ(Run(*form_), c.code);
        if (c.code == -1) {
            struct stat st;
            std::string copy = fs_->HostPath(form_->context().state.workDir + "\\Englishqs.lng");
            ASSERT_EQ(stat(copy.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0222, 0u);  // the premise: the work folder holds read-only files
            window_.Show();
            window_.Close();
        }
        if (*c.shown) {
            ASSERT_EQ(window_.Messages().size(), 1u);
            EXPECT_EQ(window_.Messages()[0].text.rfind(c.shown, 0), 0u)
                << window_.Messages()[0].text;
        } else {
            EXPECT_TRUE(window_.Messages().empty());
        }
        std::vector<std::string> left;
        for (const auto& f : Tree(root_ + "/c/Temp")) left.push_back(f.first);
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

TEST_F(Startup, AddsTheLastListedFontAndAppliesFontIni) {
    std::vector<CabEntry> entries = GoodSetupData();
    entries.push_back(Entry("Alpha Face.ttf", "not really a font"));
    entries.push_back(Entry("Beta Face.ttf", "not really a font either"));
    entries.push_back(
        Entry("font.ini", "[Font]\r\nTextSize=9\r\nHeaderSize=12\r\nCharset=204\r\n"));
    WritePackage(Package("MZ", Cabinet(entries)));
    sk::TForm1 form(Platform());
    ASSERT_EQ(Run(form), -1);
    const std::string& dir = form.context().state.workDir;
    std::string last;
    for (const sk::DirEntry& e : fs_->List(dir + "\\*.ttf")) last = e.name;
    std::string face = last.substr(0, last.size() - 4);
    EXPECT_EQ(form.context().state.fontFile, dir + "\\" + last);
    EXPECT_EQ(fonts_.added, std::set<std::string>{dir + "\\" + last});
    EXPECT_EQ(fonts_.broadcasts, 1);
    EXPECT_EQ(window_.Font("Form1"), (sk::FontSpec{face, 9, false, 204}));
    EXPECT_EQ(window_.Font("Label1"), (sk::FontSpec{face, 12, true, 204}));
    EXPECT_EQ(window_.Font("Text1"), (sk::FontSpec{face, 9, true, 204}));
    EXPECT_EQ(window_.Font("BtnCancel"), (sk::FontSpec{face, 9, false, 204}));
    EXPECT_EQ(window_.Font("BtnNext").face, face);  // follows the window
    window_.Close();
    EXPECT_TRUE(fonts_.added.empty());
    EXPECT_EQ(fonts_.broadcasts, 2);
}

TEST_F(Startup, KeepsTheDesignFontsWithoutFontFiles) {
    WritePackage(Package("MZ", Cabinet(GoodSetupData())));
    sk::TForm1 form(Platform());
    ASSERT_EQ(Run(form), -1);
    EXPECT_EQ(window_.Font("Form1"), (sk::FontSpec{"Tahoma", 8, false, 1}));
    EXPECT_EQ(window_.Font("Label1"), (sk::FontSpec{"Tahoma", 10, true, 1}));
    EXPECT_EQ(window_.Font("Text1"), (sk::FontSpec{"Tahoma", 8, true, 1}));
    EXPECT_EQ(fonts_.broadcasts, 0);
}

TEST(Wildcard, MatchesAsWindowsDoes) {
    struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Englishqs.lng", "*qs.lng", true},
        {"qs.lng", "*qs.lng", true},
        {"ENGLISHQS.LNG", "*qs.lng", true},
        {"English.lng", "*qs.lng", false},
        {"A.ttf", "*.ttf", true},
        {"A.ttf.bak", "*.ttf", false},
        {"noext", "*.*", true},
        {"a.b.c", "*.*", true},
        {"ab", "a?", true},
        {"abc", "a?", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sk::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

}  // namespace
