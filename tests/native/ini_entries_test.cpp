// The INI task of the installation run on the headless window and real
// files: which lines count, the exists test, what lands in the INI files
// and in the uninstall log, and a file that cannot be written.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/installation.h"
#include "package_builder.h"
#include "platform/headless_window.h"
#include "platform/native/native_file_versions.h"
#include "platform/native/native_ini_files.h"
#include "platform/native/native_queries.h"
#include "platform/native/native_shell_links.h"
#include "platform/native/native_system.h"
#include "startup/unpacking.h"
#include "wizard/form.h"
#include "sandbox.h"

namespace {

using sk_test::ReadHost;
using sk_test::WriteHost;

bool HostExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Fixture for the INI lines of a script. Drive C: of the installation is the folder c under root_,
// so a test can prepare a file there, run Install and compare the result byte for byte.
class IniEntries : public sk_test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        // Made beforehand, because the INI task reports a file in a missing folder as an error and
        // does not create the folder.
        std::system(("mkdir -p '" + root_ + "/c/Data'").c_str());
    }

    // A package with one payload file (so that C:\App exists) and the given
    // [INI] lines under the keys 0, 1, ...; runs start-up and the run.
    void Install(const std::vector<std::string>& lines, bool uninstall = true) {
        std::string script = "[Setup]\r\nAppName=T\r\nAppVersion=1\r\nUninstall=" +
                             std::string(uninstall ? "1" : "0") +
                             "\r\nInstallationPath=C:\\App\r\n[INI]\r\n";
        for (size_t i = 0; i < lines.size(); ++i)
            script += std::to_string(i) + "=" + lines[i] + "\r\n";
        BuildAndStart(script, {{"<InstallDir>\\a.txt??Overwrite?Yes", "payload"}});
        try {
            form_->AtTop([this] { sk::RunInstallation(form_->context()); });
        } catch (const sk::ProcessExit&) {
            // Marks the test as failed but lets it go on, so the checks after Install still show
            // how far the run came.
            ADD_FAILURE() << "the run ended the process";
        }
    }
    std::string Data(const std::string& name) { return ReadHost(root_ + "/c/Data/" + name); }
    // Reads the finished log from the installation folder. A run without uninstall support has no
    // log there, so such a test reads the one in the work folder.
    sk::IniFile Log() { return sk::IniFile::Parse(ReadHost(root_ + "/c/App/Uninstall.ini")); }
    bool InstallErrors() { return form_->context().state.run.installErrors; }
};

// The separator is "*?", and a line counts when it has six fields with something in the last one.
// An empty value, the fourth field, is allowed and written as "EmptyValue=". The other lines are
// passed over without a message and without counting as an error.
TEST_F(IniEntries, OnlyLinesOfExactlySixFieldsAreWritten) {
    Install({
        "C:\\Data\\f.ini*?S*?Six*?v*?YES*?NO",
        "C:\\Data\\f.ini*?S*?Five*?v*?YES",
        "C:\\Data\\f.ini*?S*?EmptySixth*?v*?YES*?",
        "C:\\Data\\f.ini*?S*?Seven*?v*?YES*?NO*?x",
        "C:\\Data\\f.ini*?S*?EmptyValue*?*?YES*?NO",
        "C:\\Data\\f.ini?S?SingleMarks?v?YES?NO",
        "",
    });
    EXPECT_EQ(Data("f.ini"), "[S]\r\nSix=v\r\nEmptyValue=\r\n");
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_FALSE(InstallErrors());
}

TEST_F(IniEntries, FieldsAreExpandedAndFlagsReadWithoutCase) {
    Install({"<InstallDir>\\<AppName>.ini*?Sec <AppVersion>*?Path*?<InstallDir>\\bin*?yes*?yEs"});
    EXPECT_EQ(ReadHost(root_ + "/c/App/T.ini"), "[Sec 1]\r\nPath=C:\\App\\bin\r\n");
    sk::IniFile log = Log();
    // Numbers 0 and 1 are taken by the payload file and the log itself, so the first INI file
    // created gets 2.
    EXPECT_EQ(log.ReadText("Files", "2"), "C:\\App\\T.ini");
    // A value's record holds file, section and key after expansion, but not the value.
    EXPECT_EQ(log.ReadText("INIValues", "0"), "C:\\App\\T.ini*?Sec 1*?Path");
}

// When a key is replaced, the file keeps its own spelling: "main" and "KEY" still leave "[Main]"
// and "Key=new". The log on the other hand takes the spelling of the script line. A key that was
// kept is not recorded, and an empty overwrite flag counts as No. The key of the same name under
// [Other] must stay as it was.
TEST_F(IniEntries, AnExistingKeyIsFoundWithoutCaseAndKeptUnlessOverwriteIsYes) {
    const std::string before = "; settings\r\n[Main]\r\nKey = old\r\n\r\n[Other]\r\nKey=other\r\n";
    struct {
        const char* section;
        const char* key;
        const char* overwrite;
        std::string after;
        bool recorded;
    } cases[] = {
        {"MAIN", "kEY", "No", before, false},
        {"Main", "Key", "", before, false},
        {"Main", "Key", "yes", "; settings\r\n[Main]\r\nKey=new\r\n\r\n[Other]\r\nKey=other\r\n",
         true},
        {"main", "KEY", "YES", "; settings\r\n[Main]\r\nKey=new\r\n\r\n[Other]\r\nKey=other\r\n",
         true},
        {"Main", "Fresh", "No",
         "; settings\r\n[Main]\r\nKey = old\r\nFresh=new\r\n\r\n[Other]\r\nKey=other\r\n", true},
        {"Third", "Key", "No", before + "[Third]\r\nKey=new\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.overwrite);
        // The framework has already called SetUp once, so the sandbox is taken down first and each
        // case starts in a fresh one. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        WriteHost(root_ + "/c/Data/conf.ini", before);
        Install({std::string("C:\\Data\\conf.ini*?") + c.section + "*?" + c.key + "*?new*?" +
                 c.overwrite + "*?YES"});
        EXPECT_EQ(Data("conf.ini"), c.after);
        sk::IniFile log = Log();
        EXPECT_FALSE(log.HasKey("Files", "2")) << "the file existed before";
        EXPECT_EQ(log.HasKey("INIValues", "0"), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(log.ReadText("INIValues", "0"),
                      std::string("C:\\Data\\conf.ini*?") + c.section + "*?" + c.key);
        }
        EXPECT_TRUE(window_.Messages().empty());
    }
}

// The sixth field decides about the record, not about the writing: C and D are written but leave
// no trace in the log, and other.ini is not listed as a file either. Records are numbered by
// themselves, so the fifth line becomes value 2.
TEST_F(IniEntries, ANewFileIsRecordedOnceAndItsValuesInOrder) {
    Install({
        "C:\\Data\\new.ini*?S*?A*?1*?YES*?YES",
        "C:\\Data\\new.ini*?S*?B*?2*?YES*?YES",
        "C:\\Data\\new.ini*?S*?C*?3*?YES*?NO",
        "C:\\Data\\other.ini*?T*?D*?4*?YES*?No",
        "C:\\Data\\new.ini*?U*?E*?5*?YES*?YES",
    });
    EXPECT_EQ(Data("new.ini"), "[S]\r\nA=1\r\nB=2\r\nC=3\r\n[U]\r\nE=5\r\n");
    EXPECT_EQ(Data("other.ini"), "[T]\r\nD=4\r\n");
    sk::IniFile log = Log();
    EXPECT_EQ(log.Keys("Files"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(log.ReadText("Files", "1"), "C:\\App\\Uninstall.ini");
    EXPECT_EQ(log.ReadText("Files", "2"), "C:\\Data\\new.ini");
    EXPECT_EQ(log.Keys("INIValues"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(log.ReadText("INIValues", "0"), "C:\\Data\\new.ini*?S*?A");
    EXPECT_EQ(log.ReadText("INIValues", "1"), "C:\\Data\\new.ini*?S*?B");
    EXPECT_EQ(log.ReadText("INIValues", "2"), "C:\\Data\\new.ini*?U*?E");
}

TEST_F(IniEntries, WithoutUninstallNothingIsRecorded) {
    Install({"C:\\Data\\new.ini*?S*?A*?1*?YES*?YES"}, false);
    EXPECT_EQ(Data("new.ini"), "[S]\r\nA=1\r\n");
    std::string log;
    // Without uninstall support the log is read from the work folder. The assertion matters,
    // because an unreadable log would be empty and pass the search below.
    ASSERT_TRUE(
        sk::ReadWholeFile(*fs_, form_->context().state.workDir + "\\qsuninstall.ini", &log));
    EXPECT_EQ(log.find("new.ini"), std::string::npos) << log;
}

TEST_F(IniEntries, AnExistingFileKeepsEveryOtherByte) {
    // LF endings, a comment, blanks, a key without a value, no last line end.
    const std::string before =
        "; top comment\n\n[General]\nName = Old Name ; not a comment\nFlag\n\n\n[Paths]\r\n  "
        "Root=C:\\x  \r\n;Root=y\r\n"
        "[Last]\nZ=1";
    WriteHost(root_ + "/c/Data/app.ini", before);
    // Replacing Name rewrites its whole line, including the text after the semicolon. Data goes
    // below the last line of [Paths] and ends in LF, the file's first line ending, although its
    // neighbours use CR LF. Z=1 gains a line break before Y=2 follows it. The fourth line finds
    // Root and leaves it alone, so four lines give three records.
    Install({
        "C:\\Data\\app.ini*?general*?name*?New*?YES*?YES",
        "C:\\Data\\app.ini*?Paths*?Data*?C:\\d*?NO*?YES",
        "C:\\Data\\app.ini*?Last*?Y*?2*?NO*?YES",
        "C:\\Data\\app.ini*?Paths*?root*?kept*?NO*?YES",
    });
    EXPECT_EQ(Data("app.ini"),
              "; top comment\n\n[General]\nName=New\nFlag\n\n\n[Paths]\r\n  Root=C:\\x  "
              "\r\n;Root=y\r\nData=C:\\d\n"
              "[Last]\nZ=1\nY=2\n");
    EXPECT_EQ(Log().Keys("INIValues"), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(IniEntries, AFileInAMissingFolderIsReportedAndTheRunGoesOn) {
    // The answer has to be queued before the run, which shows its message box while Install is
    // still working.
    window_.QueueAnswer(sk::MsgAnswer::Ok);
    Install({
        "C:\\Missing\\x.ini*?S*?Key*?1*?YES*?YES",
        "C:\\Data\\y.ini*?S*?Key*?2*?YES*?YES",
    });
    ASSERT_EQ(window_.Messages().size(), 1u);
    const sk::MessageBoxRequest& box = window_.Messages()[0];
    EXPECT_EQ(box.text,
              "Error writing INI value:\r\nC:\\Missing\\x.ini\r\nKey\r\n\r\nAccess is denied.");
    EXPECT_EQ(box.caption, "Setup");
    EXPECT_EQ(box.icon, sk::MsgIcon::Error);
    EXPECT_TRUE(box.owned);
    EXPECT_TRUE(InstallErrors());
    EXPECT_FALSE(HostExists(root_ + "/c/missing"));
    EXPECT_EQ(Data("y.ini"), "[S]\r\nKey=2\r\n");
    sk::IniFile log = Log();
    // The two records are made at different moments: the file is listed before the write is tried,
    // the value only after it succeeded. So the failed file stays in the log as number 2, while
    // the first value recorded belongs to y.ini.
    EXPECT_EQ(log.ReadText("Files", "2"), "C:\\Missing\\x.ini") << "recorded before the write";
    EXPECT_EQ(log.ReadText("Files", "3"), "C:\\Data\\y.ini");
    EXPECT_EQ(log.Keys("INIValues"), std::vector<std::string>{"0"});
    EXPECT_EQ(log.ReadText("INIValues", "0"), "C:\\Data\\y.ini*?S*?Key");
}

}  // namespace
