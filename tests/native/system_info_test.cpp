// The system checks' logic on a simulated computer: Windows families, the
// 64-bit query, the registered owner, group membership, running processes,
// the internet check and the six prerequisite detectors.
#include <gtest/gtest.h>

#include "platform/native/native_system_info.h"
#include "systeminfo/prerequisites.h"
#include "systeminfo/requirements.h"
#include "systeminfo/system_info.h"

namespace {

using sk::RegRoot;

// Gives each test an empty registry and a simulated computer that reads it. A test changes the
// fields of sys_ or adds registry entries, calls the code under test, and often ends by checking
// that openHandles is back at zero, so that failing paths have to close what they opened too.
class SystemInfo : public ::testing::Test {
protected:
    sk::MemoryRegistry registry_;
    // Must stay below registry_, which it is built from, as members are initialised in the order
    // of declaration. It keeps looking at that same object, so entries added later, or a new
    // registry assigned to registry_, are seen.
    sk::SimulatedSystemInfo sys_{registry_};

    // Leaves out the last argument of Set, which means the 32-bit view. A test that needs the
    // 64-bit view calls registry_ itself with true at the end.
    void Dword(const std::string& key, const std::string& name, uint32_t v) {
        registry_.Set(RegRoot::LocalMachine, key, name, {sk::RegType::Dword, sk::DwordBytes(v)});
    }
    void Text(const std::string& key, const std::string& name, const std::string& v) {
        registry_.SetText(RegRoot::LocalMachine, key, name, v);
    }
    // Makes a key without values, for the detectors that go by the names of keys alone.
    void Key(const std::string& key) {
        registry_.CreateKey(RegRoot::LocalMachine, key, false, nullptr);
    }
};

// The family depends on major, minor and platform together, and for 5.2 also on the 64-bit answer:
// the same version is WinXP with it and WinSrv2003 without. The odd spelling WinUnknow is the text
// the code returns, so the table has to match it letter by letter.
TEST_F(SystemInfo, WindowsFamilyFollowsTheVersionTable) {
    struct Case {
        uint32_t major, minor, platform;
        bool wow64;
        const char* family;
    } cases[] = {
        {4, 0, 2, false, "WinNT"},     {4, 0, 1, false, "Win9x"},
        {4, 10, 1, false, "Win9x"},    {4, 90, 1, false, "Win9x"},
        {4, 1, 1, false, "WinUnknow"}, {3, 51, 2, false, "WinUnknow"},
        {5, 0, 2, false, "Win2000"},   {5, 1, 2, false, "WinXP"},
        {5, 2, 2, true, "WinXP"},      {5, 2, 2, false, "WinSrv2003"},
        {5, 3, 2, false, "WinUnknow"}, {6, 0, 2, false, "WinVista"},
        {6, 1, 2, true, "Win7"},       {6, 2, 2, true, "Win8"},
        {6, 3, 2, true, "WinUnknow"},  {7, 5, 2, true, "Win8"},
        {10, 0, 2, true, "WinUnknow"}, {8, 0, 2, true, "WinUnknow"},
    };
    for (const Case& c : cases) {
        sys_.version = {c.major, c.minor, c.platform};
        // Set for every row, since the two rows for 5.2 differ in nothing else and a value left
        // from the row before would change the answer.
        sys_.wow64 = c.wow64;
        EXPECT_EQ(sk::GetWindowsFamily(sys_), c.family)
            << c.major << "." << c.minor << " id " << c.platform;
    }
    sys_.versionFails = true;
    EXPECT_EQ(sk::GetWindowsFamily(sys_), "WinUnknow");
}

TEST_F(SystemInfo, TheSixtyFourBitQuery) {
    EXPECT_TRUE(sk::TOSInfo::IsWow64(sys_));
    sys_.wow64 = false;
    EXPECT_FALSE(sk::TOSInfo::IsWow64(sys_));
    sys_.wow64QueryFails = true;
    try {
        sk::TOSInfo::IsWow64(sys_);
        // Reached only if the call did not throw. It records the failure and lets the rest of the
        // test run.
        ADD_FAILURE() << "no error";
    } catch (const sk::SystemInfoError& e) {
        EXPECT_STREQ(e.what(), "Bad process handle");
    }
    // A system without the query is 32-bit, not an error.
    sys_.hasIsWow64Process = false;
    // wow64QueryFails is still set here, so the plain false also shows that the query's absence is
    // noticed before its failure could raise the error.
    EXPECT_FALSE(sk::TOSInfo::IsWow64(sys_));
}

// The last argument of GetRegisteredInfo picks the registry view, and each view holds its own
// owner, so a mix-up shows in the text. On 9x the Windows key is read in place of the Windows NT
// key.
TEST_F(SystemInfo, RegisteredOwnerAndOrganisation) {
    const std::string nt = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    registry_.SetText(RegRoot::LocalMachine, nt, "RegisteredOwner", "Ann 32");
    registry_.SetText(RegRoot::LocalMachine, nt, "RegisteredOwner", "Ann 64", true);
    // Written to the 64-bit view alone. The empty company answer for the 32-bit view below proves
    // that one view does not stand in for the other.
    registry_.SetText(RegRoot::LocalMachine, nt, "RegisteredOrganization", "ACME", true);
    registry_.SetText(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                      "RegisteredOwner", "Ann 9x");
    EXPECT_EQ(sk::GetRegisteredInfo(sys_, "user", false), "Ann 32");
    EXPECT_EQ(sk::GetRegisteredInfo(sys_, "user", true), "Ann 64");
    EXPECT_EQ(sk::GetRegisteredInfo(sys_, "company", true), "ACME");
    EXPECT_EQ(sk::GetRegisteredInfo(sys_, "company", false), "");
    // The item names are matched with their case: "User" is as unknown as "owner", and both give
    // the empty text.
    EXPECT_EQ(sk::GetRegisteredInfo(sys_, "User", false), "");
    EXPECT_EQ(sk::GetRegisteredInfo(sys_, "owner", false), "");
    sys_.version = {4, 10, 1};
    EXPECT_EQ(sk::GetRegisteredInfo(sys_, "user", false), "Ann 9x");
    // A value that is not text gives the empty answer, never an error.
    sys_.version = {6, 1, 2};
    // Replaces the text "Ann 32" in the 32-bit view with a number under the same name.
    Dword(nt, "RegisteredOwner", 5);
    EXPECT_EQ(sk::GetRegisteredInfo(sys_, "user", false), "");
    EXPECT_EQ(sys_.openHandles, 0);
}

// Three ways to an answer are tried: 9x says yes at once, newer systems ask the membership call,
// and NT 4.0 or a system without that call walks the groups in the token. The simulation feeds the
// last two from separate fields, memberOf and tokenGroups, which shows the way taken.
TEST_F(SystemInfo, GroupMembershipThroughTheCheckOrTheTokenWalk) {
    // Windows 9x: everyone is a member of everything, before any call.
    sys_.version = {4, 10, 1};
    sys_.sidFails = true;
    EXPECT_TRUE(sk::IsGroupMember(sys_, 12345));
    sys_.version = {6, 1, 2};
    EXPECT_FALSE(sk::IsAdministrator(sys_));  // the identifier cannot be built
    sys_.sidFails = false;

    // 547 is the Power Users group and 544 the Administrators group. HasAdminRights accepts a
    // member of either, so 547 alone passes it while IsAdministrator still says no.
    sys_.memberOf = {547};
    EXPECT_FALSE(sk::IsAdministrator(sys_));
    EXPECT_TRUE(sk::IsPowerUser(sys_));
    EXPECT_TRUE(sk::HasAdminRights(sys_));
    sys_.memberOf = {};
    EXPECT_FALSE(sk::HasAdminRights(sys_));
    sys_.memberOf = {544};
    // The user is in group 544 here, yet a failing call counts as not being a member and raises no
    // error.
    sys_.membershipCallFails = true;
    EXPECT_FALSE(sk::IsAdministrator(sys_));
    EXPECT_EQ(sys_.openHandles, 0);

    // NT 4.0: the token's groups, enabled and not deny-only.
    sys_.version = {4, 0, 2};
    // Each group is an identifier with its attribute bits. Bit 4 must be set and bit 16 clear: 7
    // contains 4 and passes, 4 | 16 fails, and 0 fails. Without a thread token, error 1008 lets
    // the walk go on to another token, while 5 ends it with no. The size query is expected to fail
    // with 122; 87 ends the walk.
    struct Case {
        std::vector<sk::SimulatedSystemInfo::Group> groups;
        bool threadToken;
        uint32_t threadError;
        uint32_t sizeError;
        bool member;
    } cases[] = {
        {{{545, 4}, {544, 4}}, false, 1008, 122, true},
        {{{544, 4 | 16}}, false, 1008, 122, false},  // deny-only
        {{{544, 0}}, false, 1008, 122, false},       // not enabled
        {{{544, 7}}, true, 0, 122, true},            // the thread's own token
        {{{544, 4}}, false, 5, 122, false},          // thread token refused otherwise
        {{{544, 4}}, false, 1008, 87, false},        // the size query fails otherwise
    };
    for (const Case& c : cases) {
        // membershipCallFails is still true from above, so a yes in these rows has to come from
        // the token's groups.
        sys_.tokenGroups = c.groups;
        sys_.threadHasToken = c.threadToken;
        sys_.threadTokenError = c.threadError;
        sys_.groupsSizeError = c.sizeError;
        EXPECT_EQ(sk::IsAdministrator(sys_), c.member)
            << c.groups.size() << " " << c.threadError << " " << c.sizeError;
        EXPECT_EQ(sys_.openHandles, 0);
    }
    // Windows 2000 and later without CheckTokenMembership take the same path.
    sys_.version = {5, 0, 2};
    sys_.hasCheckTokenMembership = false;
    sys_.tokenGroups = {{544, 4}};
    // The last row left 87 here, which would end the walk. The 1008 it left in threadTokenError is
    // still the value needed.
    sys_.groupsSizeError = 122;
    // With no group for the membership call to find, the yes below can only come from tokenGroups.
    sys_.memberOf = {};
    EXPECT_TRUE(sk::IsAdministrator(sys_));
}

TEST_F(SystemInfo, RunningProcessesByFileName) {
    // Two entries differ from each other in case alone. The comparison ignores case and the first
    // match in list order wins, so 200 is expected and not 300.
    sys_.processes = {{4, "System"}, {100, "explorer.exe"}, {200, "app.exe"}, {300, "APP.EXE"}};
    EXPECT_EQ(sk::FindProcessByExeName(sys_, "app.exe"), 200);
    EXPECT_EQ(sk::FindProcessByExeName(sys_, "C:\\Program Files\\App\\APP.EXE"), 200);
    // A drive without a backslash is cut off as well, leaving app.exe to compare.
    EXPECT_EQ(sk::FindProcessByExeName(sys_, "D:app.exe"), 200);
    EXPECT_EQ(sk::FindProcessByExeName(sys_, "other.exe"), -1);
    EXPECT_TRUE(sk::IsProcessRunning(sys_, "Explorer.EXE"));
    // Windows 9x lists full paths and compares the whole text.
    sys_.version = {4, 10, 1};
    sys_.processes = {{7, "C:\\WINDOWS\\APP.EXE"}};
    EXPECT_EQ(sk::FindProcessByExeName(sys_, "app.exe"), -1);
    EXPECT_EQ(sk::FindProcessByExeName(sys_, "c:\\windows\\app.exe"), 7);
    // Another platform looks for nothing.
    sys_.version = {6, 1, 3};
    // The empty process name equals the empty search text, so a comparison would give 8. The -1
    // shows that none was made.
    sys_.processes = {{8, ""}};
    EXPECT_EQ(sk::FindProcessByExeName(sys_, ""), -1);
    EXPECT_EQ(sys_.openHandles, 0);
    sys_.snapshotFails = true;
    EXPECT_FALSE(sk::IsProcessRunning(sys_, "app.exe"));
}

TEST_F(SystemInfo, InternetCheckOpensTheConfiguredAddress) {
    sys_.reachableUrls = {"http://127.0.0.1:8080/"};
    EXPECT_TRUE(sk::IsInternetConnected(sys_, "http://127.0.0.1:8080/"));
    EXPECT_FALSE(sk::IsInternetConnected(sys_, "http://127.0.0.1:8081/"));
    // The address that could not be reached is recorded too: both calls really tried to open
    // theirs.
    EXPECT_EQ(sys_.openedUrls.size(), 2u);
    // The address is still in reachableUrls, so this no comes from the failing open.
    sys_.internetOpenFails = true;
    EXPECT_FALSE(sk::IsInternetConnected(sys_, "http://127.0.0.1:8080/"));
    EXPECT_EQ(sys_.openHandles, 0);
}

// Ends in a backslash so that a version's key name can follow directly. Where a literal follows,
// one side must first become a std::string, as two character arrays cannot be added.
const char kNdp[] = "SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\";

// Levels rise with the version: -1 none, 0 for 1.0, 1 for 1.1, 2 for 2.0, 3 for 3.0, 8 for the
// full 4 and 9 for 4.5. Version 3.0 counts only on top of 2.0. With 3.5 present, service pack 2
// gives 4, and service pack 1 gives 5 with the client key and 6 without it.
TEST_F(SystemInfo, DotNetLevel) {
    struct Case {
        std::vector<std::pair<std::string, uint32_t>> installs;  // key under NDP, Install value
        uint32_t sp;                                             // of v3.5, 0 for none
        bool client;                                             // DotNetClient\v3.5 Install 1
        int level;
    } cases[] = {
        {{}, 0, false, -1},
        {{{"v4\\Full", 1}}, 0, false, 8},
        {{{"v1.1.4322", 1}}, 0, false, 1},
        {{{"v3.0", 1}, {"v3.5", 1}}, 0, false, -1},  // v3.0 without v2.0
        {{{"v2.0.50727", 1}, {"v3.0", 1}, {"v3.5", 1}}, 1, true, 5},
        {{{"v2.0.50727", 1}, {"v3.0", 1}, {"v3.5", 1}}, 1, false, 6},
        {{{"v2.0.50727", 1}, {"v3.0", 1}, {"v3.5", 1}}, 2, false, 4},
        {{{"v2.0.50727", 1}, {"v3.0", 1}}, 0, false, 3},
        {{{"v2.0.50727", 2}}, 0, false, -1},  // Install 2 is not installed
        {{{"v2.0.50727", 1}, {"v4\\Client", 1}, {"v4.5", 1}}, 0, false, 9},
    };
    for (const Case& c : cases) {
        // Clears what the row before installed. This assigns into the object sys_ already reads,
        // so sys_ needs no rebuilding.
        registry_ = sk::MemoryRegistry();
        for (const auto& [key, v] : c.installs) Dword(kNdp + key, "Install", v);
        if (c.sp) Dword(std::string(kNdp) + "v3.5", "SP", c.sp);
        if (c.client)
            Dword("SOFTWARE\\Microsoft\\NET Framework Setup\\DotNetClient\\v3.5", "Install", 1);
        EXPECT_EQ(sk::GetDotNetLevel(sys_), c.level) << c.installs.size() << " sp " << c.sp;
    }
    registry_ = sk::MemoryRegistry();
    // Version 1.0 is recognised by this key's existence; no Install value is written for it.
    Key("SOFTWARE\\Microsoft\\.NETFramework\\Policy\\v1.0");
    EXPECT_EQ(sk::GetDotNetLevel(sys_), 0);
    // A value of another type ends the detection with what was found.
    Dword(std::string(kNdp) + "v2.0.50727", "Install", 1);
    // The text "1" stands where a number is expected. Detection stops here with level 2 from v2.0,
    // although the v4\Full entry written next would have given 8.
    Text(std::string(kNdp) + "v3.0", "Install", "1");
    Dword(std::string(kNdp) + "v4\\Full", "Install", 1);
    EXPECT_EQ(sk::GetDotNetLevel(sys_), 2);
    // The 64-bit view is not looked at.
    registry_ = sk::MemoryRegistry();
    registry_.Set(RegRoot::LocalMachine, std::string(kNdp) + "v4\\Full", "Install",
                  {sk::RegType::Dword, sk::DwordBytes(1)}, true);
    EXPECT_EQ(sk::GetDotNetLevel(sys_), -1);
    EXPECT_EQ(sys_.openHandles, 0);
}

// Covers three detectors with different answers for an empty registry: Internet Explorer gives the
// empty text, Acrobat Reader 5.0 and Java 1.0.
TEST_F(SystemInfo, VersionTextsOfInternetExplorerAcrobatAndJava) {
    EXPECT_EQ(sk::GetIEVersion(sys_), "");
    EXPECT_EQ(sk::GetAcrobatReaderVersion(sys_), "5.0");
    EXPECT_EQ(sk::GetJavaVersion(sys_), "1.0");
    Text("SOFTWARE\\Microsoft\\Internet Explorer", "Version", "9.11.9600.18921");
    EXPECT_EQ(sk::GetIEVersion(sys_), "9.11.9600.18921");
    Dword("SOFTWARE\\Microsoft\\Internet Explorer", "Version", 9);
    EXPECT_EQ(sk::GetIEVersion(sys_), "");

    Key("SOFTWARE\\Adobe\\Acrobat Reader\\DC");
    // One key is enough to replace the start answer 5.0, and as DC holds no number the result is
    // 0.0.
    EXPECT_EQ(sk::GetAcrobatReaderVersion(sys_), "0.0");
    for (const char* v : {"9.0", "10.0", "11.0", " 7.5"})
        Key(std::string("SOFTWARE\\Adobe\\Acrobat Reader\\") + v);
    // The names compare as numbers. As text, 9.0 would come after 11.0 and win.
    EXPECT_EQ(sk::GetAcrobatReaderVersion(sys_), "11.0");
    Key("SOFTWARE\\Adobe\\Acrobat Reader\\12.345");
    // The answer keeps one decimal of the key's name, so 12.345 is reported as 12.3.
    EXPECT_EQ(sk::GetAcrobatReaderVersion(sys_), "12.3");

    const std::string jre = "SOFTWARE\\JavaSoft\\Java Runtime Environment\\";
    for (const char* v : {"1.6", "1.6.0_31", "1.7", "10"}) Key(jre + v);
    // The key named 10 does not win over 1.7, as this comparison does not see it as the higher
    // version.
    EXPECT_EQ(sk::GetJavaVersion(sys_), "1.7");
    registry_.RemoveKey(RegRoot::LocalMachine, jre + "1.7", false);
    // There is no plain 1.8 key beside it, so the answer 1.8 has to be shortened from this longer
    // name.
    Key(jre + "1.8.0_201");
    EXPECT_EQ(sk::GetJavaVersion(sys_), "1.8");
    // A product key that exists but cannot be read keeps the start answer.
    sys_.unreadableKeys = {"SOFTWARE\\JAVASOFT\\JAVA RUNTIME ENVIRONMENT"};
    EXPECT_EQ(sk::GetJavaVersion(sys_), "1.0");
    EXPECT_EQ(sys_.openHandles, 0);
}

TEST_F(SystemInfo, SqlServerCompactAndExpressLevels) {
    const std::string ce = "SOFTWARE\\Microsoft\\Microsoft SQL Server Compact Edition\\";
    EXPECT_EQ(sk::GetSqlCompactLevel(sys_), -1);
    Text(ce + "v3.5\\ENU", "DesktopRuntimeVersion", "3.5.8080.0");
    EXPECT_EQ(sk::GetSqlCompactLevel(sys_), 0);
    Text(ce + "v3.5\\ENU", "DesktopRuntimeServicePackLevel", "2");
    // For 3.5 the level is the service pack's number, read from text; without that value it was 0
    // above.
    EXPECT_EQ(sk::GetSqlCompactLevel(sys_), 2);
    Text(ce + "v3.5\\ENU", "DesktopRuntimeServicePackLevel", "");
    EXPECT_EQ(sk::GetSqlCompactLevel(sys_), 0);
    Text(ce + "v4.0\\ENU", "DesktopRuntimeVersion", "4.0.8482.1");
    // The 3.5 entries are still there, so 4.0 takes precedence over them with level 3.
    EXPECT_EQ(sk::GetSqlCompactLevel(sys_), 3);

    const std::string sql = "SOFTWARE\\Microsoft\\Microsoft SQL Server";
    const std::string tools = sql + "\\90\\Tools\\ClientSetup\\CurrentVersion";
    const std::string named = sql + "\\SQLEXPRESS\\MSSQLServer\\CurrentVersion";
    const std::string native = sql + " Native Client 10.0\\CurrentVersion";
    // Each row writes one value under one key. The 9.0 builds give levels 0 to 4 and the 10.x
    // versions 5 to 7. For the named instance "10.0" gives 5 while "10.0.1600.22" gives -1, so a
    // longer text is not cut down to fit.
    struct Case {
        std::string key, value, text;
        int level;
    } cases[] = {
        {tools, "CurrentVersion", "9.0", 0},
        {tools, "CurrentVersion", "9.00.3042", 2},
        {tools, "CurrentVersion", "9.0.5000", 4},
        {named, "CurrentVersion", "10.0", 5},
        {named, "CurrentVersion", "10.0.1600.22", -1},
        {named, "CurrentVersion", "9.00.2047", 1},
        {native, "Version", "10.1", 6},
        {native, "Version", "10.50", 7},
        {sql + " 2008 Redist\\SQLNCLI10\\1033\\CurrentVersion", "Version", "10.50", 7},
        {sql + "\\SQLSERVER2008\\MSSQLServer\\CurrentVersion", "CurrentVersion", "10.0", 5},
        {tools, "Version", "9.0", -1},  // the wrong value name
    };
    for (const Case& c : cases) {
        // Without a clean registry an entry of an earlier row could supply the level and hide a
        // wrong answer.
        registry_ = sk::MemoryRegistry();
        Text(c.key, c.value, c.text);
        EXPECT_EQ(sk::GetSqlExpressLevel(sys_), c.level) << c.key << " " << c.text;
    }
    // The later block wins.
    Text(tools, "CurrentVersion", "9.00.4035");
    Text(native, "Version", "10.50");
    EXPECT_EQ(sk::GetSqlExpressLevel(sys_), 7);
    EXPECT_EQ(sys_.openHandles, 0);
}

// The required text may wrap its number, as in "X (10.0)", which is read as 10.0: 11.0 meets it
// and 9.11 does not. A leading space or plus sign is accepted, equal versions pass, and text
// without a number fails on either side.
TEST(Versions, IsVersionAtLeast) {
    struct Case {
        const char* installed;
        const char* required;
        bool atLeast;
    } cases[] = {
        {"9.11.9600", "9.1", true},  {"9.0.8112", "9.1", false}, {"11.0", "X (10.0)", true},
        {"9.11", "X (10.0)", false}, {"1.6", "10", true},  // 10 compares as 1
        {"", "3.0", false},          {"0.0", "0", true},         {"5.0", "5.0", true},
        {"abc", "1.0", false},       {"10.0", "x", false},       {" 7.5", "+7.4", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sk::IsVersionAtLeast(c.installed, c.required), c.atLeast)
            << c.installed << " vs " << c.required;
}

}  // namespace
