// The window contract on the headless window, whose User* calls stand in
// for a user's hands; and the services the wizard pages take from the
// native platform (the free space of a drive).
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/rich_text_limits.h"

#include "common/window_cases.h"
#include "platform/headless_window.h"
#include "platform/native/native_system.h"

namespace {

namespace fs = std::filesystem;

// The driver the shared contract cases run through. It owns a window and a temporary folder for
// the files it writes, and passes the User* gestures on to the window unchanged.
class HeadlessDriver {
public:
    // The process id keeps test processes that run side by side apart. Two drivers alive in one
    // process would share the folder, and the first one destroyed would remove it for both.
    HeadlessDriver() {
        dir_ = fs::temp_directory_path() / ("sk_window_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // The window reads its files through this hook. A file that cannot be opened gives false
        // and leaves *bytes alone; binary mode keeps the line ends as they are.
        w_.readFile = [](const std::string& path, std::string* bytes) {
            std::ifstream in(path, std::ios::binary);
            if (!in) return false;
            std::ostringstream all;
            all << in.rdbuf();
            *bytes = all.str();
            return true;
        };
    }
    ~HeadlessDriver() { fs::remove_all(dir_); }

    sk::HeadlessWindow& Window() { return w_; }
    void Settle() { w_.ProcessMessages(); }
    void UserClick(const std::string& c) { w_.UserClick(c); }
    void UserType(const std::string& c, const std::string& text) { w_.UserType(c, text); }
    void UserPick(const std::string& c, int index) { w_.UserPick(c, index); }
    void UserKey(char key) { w_.UserKey(key); }
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        std::string p = (dir_ / name).string();
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before its path is handed out.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string MissingFile() { return (dir_ / "missing.rtf").string(); }
    std::string ExistingFolder() { return "D:\\Apps"; }
    // Queues the answer, lets open show the picker, then checks that exactly one request was added
    // and that it started in ExistingFolder(), so open must pass that folder itself. With choose
    // false the queued answer is nullopt, a cancelled picker.
    std::optional<std::string> Pick(bool choose, std::string* caption,
                                    const std::function<std::optional<std::string>()>& open) {
        size_t asked = w_.FolderRequests().size();
        w_.QueueFolder(choose ? std::optional<std::string>(ExistingFolder()) : std::nullopt);
        std::optional<std::string> got = open();
        EXPECT_EQ(w_.FolderRequests().size(), asked + 1);
        *caption = w_.FolderRequests().back().caption;
        EXPECT_EQ(w_.FolderRequests().back().startFolder, ExistingFolder());
        return got;
    }
    sk::MsgAnswer Answer(sk::MsgAnswer answer, const std::function<sk::MsgAnswer()>& show) {
        w_.QueueAnswer(answer);
        return show();
    }

private:
    sk::HeadlessWindow w_;
    fs::path dir_;
};

}  // namespace

SK_WINDOW_CONTRACT(Headless, HeadlessDriver);

namespace {

// What the system's rich-text control is not given (Wine's crashes past 32
// groups, takes minutes over words of thousands of letters).
TEST(RichTextRefusal, RefusesDeepNestingLongWordsAndLargeDocuments) {
    // nested(31) is 31 groups plus the document's own, 32 deep and just taken; nested(32) is 33
    // deep and refused.
    auto nested = [](int groups) {  // groups within the document's own
        return "{\\rtf1 " + std::string(groups, '{') + "x" + std::string(groups, '}') + "}";
    };
    // The limits are met from both sides. The opening "{\rtf1 " and the closing brace take 8
    // bytes, so kRichTextMaxBytes - 8 letters fill the limit exactly and one more is refused. A
    // control word passes with 255 letters and fails with 256; the minus sign before 255 digits is
    // not counted. Forty backslashes make twenty escaped ones, so the braces after them are still
    // escaped.
    const struct {
        std::string rtf;
        const char* refusal;  // empty: taken
    } cases[] = {
        {nested(31), ""},
        {nested(32), "its groups are nested 33 deep, more than 32"},
        {nested(99), "its groups are nested 100 deep, more than 32"},
        // Escaped braces are text; a stray closing brace does not hide depth.
        {"{\\rtf1 " + std::string(40, '\\') + "\\{\\}}", ""},
        {"{\\rtf1 \\{\\{" + std::string(40, '{') + "}",
         "its groups are nested 41 deep, more than 32"},
        {"}}}}" + nested(31), ""},
        {"{\\rtf1 \\" + std::string(255, 'a') + " \\fs-" + std::string(255, '1') + " x}", ""},
        {"{\\rtf1 \\" + std::string(256, 'a') + " x}",
         "it holds a control word or number longer than 255 characters"},
        {"{\\rtf1 \\fs" + std::string(256, '9') + " x}",
         "it holds a control word or number longer than 255 characters"},
        {"{\\rtf1 " + std::string(sk::kRichTextMaxBytes - 8, 'x') + "}", ""},
        {"{\\rtf1 " + std::string(sk::kRichTextMaxBytes - 7, 'x') + "}", "it is larger than 8 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sk::RichTextRefusal(c.rtf), c.refusal) << c.rtf.substr(0, 80);

    // The headless view records that it showed the plain text.
    HeadlessDriver d;
    sk::HeadlessWindow& w = d.Window();
    // 41 groups deep, so the view falls back to the text alone, which is still the "x" inside the
    // groups.
    w.LoadRichText(sk::ctl::RichEdit1, d.WriteFile("deep.rtf", nested(40)));
    EXPECT_TRUE(w.Get(sk::ctl::RichEdit1).plainRtf);
    EXPECT_EQ(w.Text(sk::ctl::RichEdit1), "x");
    // The same control again: plainRtf tells of the latest load and does not stick.
    w.LoadRichText(sk::ctl::RichEdit1, d.WriteFile("flat.rtf", nested(31)));
    EXPECT_FALSE(w.Get(sk::ctl::RichEdit1).plainRtf);
}

// What the contract leaves to the headless window alone.
TEST(HeadlessWindow, RecordsTheRichTextFileAndAnswersPickersInTurn) {
    HeadlessDriver d;
    sk::HeadlessWindow& w = d.Window();
    std::string path = d.WriteFile("l.rtf", "{\\rtf1 One\\par\\par Two\\line x\\~y\\u8364?}");
    w.LoadRichText(sk::ctl::RichEdit2, path);
    EXPECT_EQ(w.Get(sk::ctl::RichEdit2).richFile, path);
    EXPECT_EQ(w.Get(sk::ctl::RichEdit2).rtf, "{\\rtf1 One\\par\\par Two\\line x\\~y\\u8364?}");
    EXPECT_EQ(w.Text(sk::ctl::RichEdit2), "One\n\nTwo\nx\u00A0y?");  // UTF-8

    w.QueueFolder("E:\\");
    w.QueueFolder(std::nullopt);
    EXPECT_EQ(w.BrowseForFolder("a", ""), std::optional<std::string>("E:\\"));
    EXPECT_EQ(w.BrowseForFolder("b", "C:\\x"), std::nullopt);
    EXPECT_EQ(w.BrowseForFolder("c", ""), std::nullopt);  // nothing queued: cancelled
    ASSERT_EQ(w.FolderRequests().size(), 3u);
    EXPECT_EQ(w.FolderRequests()[1].caption, "b");
    EXPECT_EQ(w.FolderRequests()[1].startFolder, "C:\\x");
}

class FreeSpace : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("sk_space_" + std::to_string(::getpid()));
        // The folder "c" under the root plays drive C:. No "d" is made, which is why D: has no
        // space until a test sets it.
        fs::create_directories(root_ / "c");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(FreeSpace, IsWhatTheMappedFolderHasForTheUserOrWhatATestSets) {
    sk::NativeFileSystem files(root_.string(), "C:\\Temp\\", "C:\\setup.exe");
    struct statvfs st;
    ASSERT_EQ(::statvfs((root_ / "c").c_str(), &st), 0);
    // f_bavail counts the blocks open to an ordinary user, in units of f_frsize. Both are widened
    // before the product so that a large disk cannot overflow it.
    const int64_t avail = static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
    // The figure may move a little while other tests write.
    EXPECT_NEAR(static_cast<double>(files.FreeSpace("C:\\")), static_cast<double>(avail),
                64.0 * 1024 * 1024);
    EXPECT_GT(files.FreeSpace("c:\\"), 0);
    EXPECT_EQ(files.FreeSpace("D:\\"), 0);  // no such drive
    EXPECT_EQ(files.FreeSpace("?:\\"), 0);
    EXPECT_EQ(files.FreeSpace(""), 0);
    // A set figure needs no folder behind it. This one is above 2147483647, the largest signed
    // 32-bit number.
    files.SetFreeSpace('d', 3000000000LL);  // past 32 bits
    EXPECT_EQ(files.FreeSpace("D:\\"), 3000000000LL);
    // Zero is a figure like any other: it replaces the measured space of a drive that does exist,
    // and the letter's case does not matter.
    files.SetFreeSpace('C', 0);
    EXPECT_EQ(files.FreeSpace("c:\\"), 0);
}

}  // namespace
