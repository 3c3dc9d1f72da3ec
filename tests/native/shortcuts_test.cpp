// The shortcut task on the headless window, real files and the recording
// shell link backend: the choice filter, the fields as saved, folders and
// records, and the two failures that let the run go on.
#include <sys/stat.h>

#include <algorithm>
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

class Shortcuts : public sk_test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        std::system(("mkdir -p '" + root_ + "/c/Menu' '" + root_ + "/c/Public/Desktop' '" + root_ +
                     "/c/Roaming'")
                        .c_str());
        system_.specialFolders[0x02] = system_.specialFolders[0x17] = "C:\\Menu";
        window_.onProcessMessages = [this] { shownFiles_.push_back(window_.Text("LFile")); };
        system_.specialFolders[0x19] = "C:\\Public\\Desktop";
        registry_.SetText(sk::RegRoot::CurrentUser,
                          "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                          "AppData", "C:\\Roaming");
    }

    // A package with these [Shortcuts] lines and [Files] lines
    // (destination?size?mode?flag with contents), started up to the run.
    void Build(const std::vector<std::string>& shortcuts,
               const std::vector<std::pair<std::string, std::string>>& files = {},
               const std::string& uninstall = "1") {
        std::string script = "[Setup]\r\nAppName=Tool\r\nAppVersion=1\r\nUninstall=" + uninstall +
                             "\r\nInstallationPath=C:\\App\r\nProgramGroup=Grp\r\n[Shortcuts]\r\n";
        for (size_t i = 0; i < shortcuts.size(); ++i)
            script += std::to_string(i) + "=" + shortcuts[i] + "\r\n";
        BuildAndStart(script, files);
    }
    void Run() {
        try {
            form_->AtTop([this] { sk::RunInstallation(form_->context()); });
        } catch (const sk::ProcessExit& e) {
            FAIL() << "the run ended the process with " << e.code;
        }
    }
    std::vector<std::string> SavedPaths() const {
        std::vector<std::string> p;
        for (const sk::ShellLinkSpec& s : links_->saved) p.push_back(s.linkPath);
        return p;
    }
    bool HostExists(const std::string& rel) {
        struct stat st;
        return stat((root_ + "/" + rel).c_str(), &st) == 0;
    }
    sk::IniFile Log() { return sk::IniFile::Parse(ReadHost(root_ + "/c/App/Uninstall.ini")); }
    std::vector<std::string> Records(const sk::IniFile& log, const char* section) {
        std::vector<std::string> v;
        for (const std::string& k : log.Keys(section)) v.push_back(log.ReadText(section, k));
        return v;
    }

    std::vector<std::string> shownFiles_;  // LFile each time pending messages are let through
};

const std::vector<std::string> kChoiceLines = {
    "<ProgramGroup>\\G.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal",
    "<CommonDesktop>\\D.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal",
    "<QuickLaunch>\\Q.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal",
    // The choice texts count in any field, not only the path.
    "C:\\App\\InGroup.lnk*?C:\\t.exe*?see <ProgramGroup>*?*?*?*?0*?Normal",
    "C:\\App\\Plain.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal",
};

TEST_F(Shortcuts, FollowTheProgramGroupDesktopAndQuickLaunchChoices) {
    const std::string G = "C:\\Menu\\Grp\\G.lnk", D = "C:\\Public\\Desktop\\D.lnk",
                      Q = "C:\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\Q.lnk",
                      I = "C:\\App\\InGroup.lnk", P = "C:\\App\\Plain.lnk";
    struct {
        const char* what;
        bool noGroup, desktop, quickLaunch;
        bool hideBoxes;
        std::vector<std::string> made;
    } cases[] = {
        {"start-up state (as in a silent run)", false, true, true, false, {G, D, Q, I, P}},
        {"no Programs Menu folder", true, true, true, false, {D, Q, P}},
        {"desktop unticked", false, false, true, false, {G, Q, I, P}},
        {"Quick Launch unticked", false, true, false, false, {G, D, I, P}},
        {"hidden boxes never refuse", false, false, false, true, {G, D, Q, I, P}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build(kChoiceLines);
        // Start-up shows and ticks the boxes the lines ask for.
        ASSERT_TRUE(window_.Visible("CheckBox3") && window_.Checked("CheckBox3"));
        ASSERT_TRUE(window_.Visible("CheckBox4") && window_.Checked("CheckBox4"));
        window_.SetChecked("CheckBox2", c.noGroup);
        window_.SetChecked("CheckBox3", c.desktop);
        window_.SetChecked("CheckBox4", c.quickLaunch);
        if (c.hideBoxes) {
            window_.SetVisible("CheckBox3", false);
            window_.SetVisible("CheckBox4", false);
        }
        Run();
        EXPECT_EQ(SavedPaths(), c.made);
        EXPECT_EQ(HostExists("c/Public/Desktop/D.lnk"),
                  std::find(c.made.begin(), c.made.end(), D) != c.made.end());
        EXPECT_FALSE(HostExists("c/Menu/Grp") && c.noGroup) << "a refused group leaves no folder";
        EXPECT_TRUE(window_.Messages().empty());
        EXPECT_FALSE(form_->context().state.run.installErrors);
    }
}

TEST_F(Shortcuts, PassOverLinesWithoutExactlyEightFields) {
    Build({
        "C:\\App\\Seven.lnk*?C:\\t.exe*?*?*?*?*?0*?",  // an empty show mode is no field
        "C:\\App\\Nine.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal*?x", "C:\\App\\Two.lnk*?C:\\t.exe",
        "C:\\App\\Eight.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal*?",  // a trailing separator adds nothing
    });
    Run();
    EXPECT_EQ(SavedPaths(), (std::vector<std::string>{"C:\\App\\Eight.lnk"}));
    EXPECT_FALSE(HostExists("c/App/Seven.lnk"));
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_EQ(Records(Log(), "Files"),
              (std::vector<std::string>{"C:\\App\\Uninstall.ini", "C:\\App\\Eight.lnk"}));
}

TEST_F(Shortcuts, SaveTheEightFieldsExpandedAndConverted) {
    Build(
        {
            "<InstallDir>\\Full.lnk*?<InstallDir>\\tool.exe*?Runs <AppName>*?-x "
            "\"<InstallDir>\"*?C:\\Work*?"
            "<InstallDir>\\icons.dll*?7*?maximize",
            "<InstallDir>\\FromTarget.lnk*?<InstallDir>\\tool.exe*?*?*?*?*?abc*?MINIMIZE",
            "<InstallDir>\\Missing.lnk*?<InstallDir>\\absent.exe*?*?*?*?C:\\i.ico*?70000*?hide",
            "<InstallDir>\\Other.lnk*?C:\\tool.exe*?*?*?*?C:\\i.ico*?-1*?Sideways",
        },
        {{"<InstallDir>\\tool.exe??Overwrite?Yes", "MZ"}, {"C:\\tool.exe??Overwrite?No", "MZ"}});
    Run();
    ASSERT_EQ(links_->saved.size(), 4u);
    struct Expected {
        const char *target, *arguments, *workingFolder, *iconFile;
        uint16_t iconIndex;
        const char* description;
        int show;
    } expected[] = {
        {"C:\\App\\tool.exe", "-x \"C:\\App\"", "C:\\Work", "C:\\App\\icons.dll", 7, "Runs Tool",
         3},
        // Empty working folder: the installed target's folder; no icon file: none at all.
        {"C:\\App\\tool.exe", "", "C:\\App", "", 0, "", 2},
        {"C:\\App\\absent.exe", "", "", "C:\\i.ico", 4464, "", 0},
        {"C:\\tool.exe", "", "C:\\", "C:\\i.ico", 65535, "", 1},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(links_->saved[i].linkPath);
        const sk::ShellLinkSpec& s = links_->saved[i];
        const Expected& e = expected[i];
        EXPECT_EQ(s.target, e.target);
        EXPECT_EQ(s.arguments, e.arguments);
        EXPECT_EQ(s.workingFolder, e.workingFolder);
        EXPECT_EQ(s.iconFile, e.iconFile);
        EXPECT_EQ(s.iconIndex, e.iconIndex);
        EXPECT_EQ(s.description, e.description);
        EXPECT_EQ(s.showCommand, e.show);
    }
    EXPECT_NE(std::find(shownFiles_.begin(), shownFiles_.end(), "C:\\App\\Other.lnk"),
              shownFiles_.end());
}

TEST_F(Shortcuts, RecordTheNewFoldersBeforeTheShortcutFile) {
    const std::string deep =
        "<InstallDir>\\Very long folder name one\\Very long folder name two\\Deep.lnk";
    Build({"<ProgramGroup>\\Sub\\A.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal",
           "<ProgramGroup>\\Sub\\A.lnk*?C:\\u.exe*?*?*?*?*?0*?Normal",
           deep + "*?C:\\t.exe*?*?*?*?*?0*?Normal"},
          {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"}});
    Run();
    EXPECT_EQ(ReadHost(root_ + "/c/Menu/Grp/Sub/A.lnk").find("u.exe") != std::string::npos, true)
        << "the second line replaces the first file";
    sk::IniFile log = Log();
    EXPECT_EQ(
        Records(log, "Folders"),
        (std::vector<std::string>{
            "C:\\App", "C:\\Menu\\Grp", "C:\\Menu\\Grp\\Sub", "C:\\App\\Very long folder name one",
            "C:\\App\\Very long folder name one\\Very long folder name two"}));
    EXPECT_EQ(Records(log, "Files"),
              (std::vector<std::string>{
                  "C:\\App\\a.txt", "C:\\App\\Uninstall.ini", "C:\\Menu\\Grp\\Sub\\A.lnk",
                  "C:\\Menu\\Grp\\Sub\\A.lnk",
                  "C:\\App\\Very long folder name one\\Very long folder name two\\Deep.lnk"}));
    EXPECT_NE(std::find(shownFiles_.begin(), shownFiles_.end(), "C:\\App\\..\\Deep.lnk"),
              shownFiles_.end());
}

TEST_F(Shortcuts, LeaveNoRecordsWithoutUninstall) {
    Build({"<ProgramGroup>\\A.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal"}, {}, "0");
    Run();
    EXPECT_TRUE(HostExists("c/Menu/Grp/A.lnk"));
    EXPECT_FALSE(HostExists("c/App/Uninstall.ini"));
    EXPECT_TRUE(form_->context().state.run.uninstallLog.Keys("Files").empty());
    EXPECT_TRUE(form_->context().state.run.uninstallLog.Keys("Folders").empty());
}

TEST_F(Shortcuts, ReportAFolderOrShortcutThatCannotBeMadeAndGoOn) {
    Build({"Q:\\nodrive\\A.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal",
           "<InstallDir>\\Blocked.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal",
           "<InstallDir>\\Good.lnk*?C:\\t.exe*?*?*?*?*?0*?Normal"},
          {{"<InstallDir>\\a.txt??Overwrite?Yes", "a"}});
    // A folder in the way: the shortcut file cannot be written there.
    std::system(("mkdir -p '" + root_ + "/c/App/Blocked.lnk'").c_str());
    Run();
    ASSERT_EQ(window_.Messages().size(), 2u);
    EXPECT_EQ(window_.Messages()[0].text,
              "Error creating directory:\r\nQ:\r\n\r\nAccess is denied.\r\n\r\nInstallation cannot "
              "continue. Log on "
              "as administrator or contact your system administrator.");
    EXPECT_EQ(window_.Messages()[1].text,
              "Error creating shortcut:\r\nC:\\App\\Blocked.lnk\r\n\r\nAccess is denied.");
    for (const sk::MessageBoxRequest& m : window_.Messages()) {
        EXPECT_EQ(m.caption, "Setup");
        EXPECT_EQ(m.icon, sk::MsgIcon::Error);
        EXPECT_EQ(m.buttons, sk::MsgButtons::Ok);
    }
    EXPECT_TRUE(form_->context().state.run.installErrors);
    EXPECT_EQ(SavedPaths(), (std::vector<std::string>{"C:\\App\\Good.lnk"}));
    EXPECT_EQ(Records(Log(), "Files"),
              (std::vector<std::string>{"C:\\App\\a.txt", "C:\\App\\Uninstall.ini",
                                        "C:\\App\\Good.lnk"}));
}

}  // namespace
