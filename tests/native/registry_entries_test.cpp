// [Registry] lines as they land in the in-memory registry and in the
// uninstall log, and the messages a user sees when a line fails.
#include <gtest/gtest.h>

#include "engine/installation.h"
#include "engine/registry_entries.h"
#include "platform/headless_window.h"
#include "platform/native/native_file_versions.h"
#include "platform/native/native_ini_files.h"
#include "platform/native/native_shell_links.h"
#include "platform/native/native_system_info.h"
#include "platform/native/native_queries.h"
#include "platform/native/native_system.h"
#include "base/ini_file.h"
#include "sandbox.h"

namespace {

using sk::RegRoot;
using Type = sk::MemoryRegistry::Type;

// Each <#> comes out as a line break and %s takes the key, or for message 18 the key, a colon and
// the value name. The expected texts below rely on this.
const char kLanguage[] =
    "[Messages]\r\n"
    "17=Error creating registry key:<#>%s<#><#>Access is denied.\r\n"
    "18=Error creating registry value:<#>%s<#><#>Access is denied.\r\n";

// The sandbox base supplies the in-memory registry and the headless window; this fixture adds a
// context with messages, uninstall logging and an install folder, so a test can pass single
// [Registry] lines through Write and look at the results.
class RegistryEntries : public sk_test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        // Needs Platform() from the base class, so the base SetUp has to run first.
        ctx_ = std::make_unique<sk::SetupContext>(Platform());
        ctx_->state.languageIni = sk::IniFile::Parse(kLanguage);
        // Without this no line would be recorded, whatever its own uninstall field says.
        ctx_->state.uninstallEnabled = true;
        // The text of this control is what <InstallDir> expands to in the tests below.
        window_.SetText("Edit1", "C:\\Program Files\\Demo");
        // The keys every Windows has.
        for (bool view64 : {false, true})
            registry_.CreateKey(RegRoot::LocalMachine, "SOFTWARE", view64, nullptr);
        registry_.CreateKey(RegRoot::CurrentUser, "Software", false, nullptr);
        registry_.CreateKey(RegRoot::Users, ".DEFAULT", false, nullptr);
        // Forgets the keys made just above, so that createdKeys lists only what the tested lines
        // create.
        registry_.createdKeys.clear();
    }
    void Write(const std::string& line) { sk::WriteRegistryEntry(*ctx_, line); }
    // Gives the log section as number=text strings in the log's own order, so comparing whole
    // vectors checks numbering and sequence together.
    std::vector<std::string> Records(const std::string& section) {
        std::vector<std::string> out;
        for (const std::string& k : ctx_->state.run.uninstallLog.Keys(section))
            out.push_back(k + "=" + ctx_->state.run.uninstallLog.Get(section, k));
        return out;
    }
    // Null when the value does not exist. The view defaults to the 32-bit one, so tests of 64-bit
    // setups must pass true.
    const sk::MemoryRegistry::Value* Find(RegRoot root, const std::string& key,
                                          const std::string& name, bool view64 = false) {
        return registry_.Find(root, key, name, view64);
    }
    // Besides collecting the texts it checks that each message is an owned error box with the
    // caption Setup, so tests that call it need not.
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> out;
        for (const auto& m : window_.Messages()) {
            EXPECT_EQ(m.caption, "Setup");
            EXPECT_EQ(m.icon, sk::MsgIcon::Error);
            EXPECT_TRUE(m.owned);
            out.push_back(m.text);
        }
        return out;
    }

    std::unique_ptr<sk::SetupContext> ctx_;
};

TEST_F(RegistryEntries, LinesWithoutExactlySixFieldsArePassedOver) {
    const char* lines[] = {
        "",
        "HKEY_CURRENT_USER\\Software\\A*?v*?REG_SZ*?x*?YES",            // five
        "HKEY_CURRENT_USER\\Software\\A*?v*?REG_SZ*?x*?YES*?",          // empty sixth field: five
        "HKEY_CURRENT_USER\\Software\\A*?v*?REG_SZ*?x*?YES*?YES*?YES",  // seven
        "HKEY_CURRENT_USER\\Software\\A?v?REG_SZ?x?YES?YES",            // wrong separator
    };
    for (const char* line : lines) Write(line);
    // A skipped line leaves no trace: no key, no message, no record, and the run does not count as
    // having errors.
    EXPECT_FALSE(registry_.KeyExists(RegRoot::CurrentUser, "Software\\A", false));
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_TRUE(Records("RegistryKeys").empty());
    EXPECT_FALSE(ctx_->state.run.installErrors);
}

TEST_F(RegistryEntries, RootNamesChooseTheKeyAndAreRecordedUpperCased) {
    // A root that is not recognised, here HKCU and HKEY_CURRENT_CONFIG, falls back to the current
    // user but is recorded under the name the script gave. Upper-casing affects the root alone,
    // and a trailing backslash is dropped from both key and record.
    struct {
        const char* path;
        RegRoot root;
        const char* subkey;
        const char* recorded;
    } cases[] = {
        {"HKEY_CLASSES_ROOT\\.demo", RegRoot::ClassesRoot, ".demo", "HKEY_CLASSES_ROOT\\.demo"},
        {"HKEY_CURRENT_USER\\Software\\Demo", RegRoot::CurrentUser, "Software\\Demo",
         "HKEY_CURRENT_USER\\Software\\Demo"},
        {"hkey_local_machine\\SOFTWARE\\Demo\\", RegRoot::LocalMachine, "SOFTWARE\\Demo",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo"},
        {"HKEY_USERS\\.DEFAULT\\Demo", RegRoot::Users, ".DEFAULT\\Demo",
         "HKEY_USERS\\.DEFAULT\\Demo"},
        {"HKCU\\Software\\Other", RegRoot::CurrentUser, "Software\\Other", "HKCU\\Software\\Other"},
        {"HKEY_CURRENT_CONFIG\\Cfg", RegRoot::CurrentUser, "Cfg", "HKEY_CURRENT_CONFIG\\Cfg"},
    };
    for (const auto& c : cases) {
        ctx_->state.run.uninstallLog = sk::IniDocument();
        // The counter supplies the record's number independently of the log, so both are reset for
        // each case to start again at 0.
        ctx_->state.run.registryValueCount = 0;
        Write(std::string(c.path) + "*?Name*?REG_SZ*?text*?NO*?YES");
        const auto* v = Find(c.root, c.subkey, "Name");
        ASSERT_NE(v, nullptr) << c.path;
        EXPECT_EQ(v->data, "text");
        EXPECT_EQ(Records("RegistryValues"),
                  std::vector<std::string>{std::string("0=") + c.recorded + "*?Name"})
            << c.path;
    }
    EXPECT_TRUE(window_.Messages().empty());
}

TEST_F(RegistryEntries, TypesConvertTheirData) {
    // Numbers may be decimal, negative, or hex with $ or 0x, and are stored lowest byte first:
    // 1000 is 0x3E8 and becomes E8 03 00 00. Binary data is pairs of hex digits parted by commas
    // or blanks; a single digit left at the end is dropped, so "01 0" gives one byte, and empty
    // data gives an empty value. Byte strings with zeros inside need their explicit length.
    struct {
        const char* type;
        const char* data;
        Type want;
        std::string bytes;
    } cases[] = {
        {"REG_SZ", "<InstallDir>\\demo.exe", Type::Sz, "C:\\Program Files\\Demo\\demo.exe"},
        {"reg_expand_sz", "%SystemRoot%\\x", Type::ExpandSz, "%SystemRoot%\\x"},
        {"REG_DWORD", "$FF", Type::Dword, std::string("\xFF\0\0\0", 4)},
        {"REG_DWORD", "1000", Type::Dword, std::string("\xE8\x03\0\0", 4)},
        {"REG_DWORD", "-1", Type::Dword, std::string("\xFF\xFF\xFF\xFF", 4)},
        {"REG_DWORD", "$80000000", Type::Dword, std::string("\0\0\0\x80", 4)},
        {"REG_DWORD", "0x10", Type::Dword, std::string("\x10\0\0\0", 4)},
        {"REG_BINARY", "01,02,0A", Type::Binary, "\x01\x02\x0A"},
        {"REG_BINARY", "01 02 0a", Type::Binary, "\x01\x02\x0A"},
        {"REG_BINARY", "01 0", Type::Binary, "\x01"},
        {"REG_BINARY", "ff", Type::Binary, "\xFF"},
        {"REG_BINARY", "", Type::Binary, ""},
    };
    int i = 0;
    for (const auto& c : cases) {
        // A new name for each case, because with the overwrite field at NO an existing value would
        // stay and hide the next conversion.
        std::string name = "v" + std::to_string(i++);
        Write("HKEY_CURRENT_USER\\Software\\Demo*?" + name + "*?" + c.type + "*?" + c.data +
              "*?NO*?NO");
        const auto* v = Find(RegRoot::CurrentUser, "Software\\Demo", name);
        ASSERT_NE(v, nullptr) << c.type << " " << c.data;
        EXPECT_EQ(v->type, c.want) << c.type << " " << c.data;
        EXPECT_EQ(v->data, c.bytes) << c.type << " " << c.data;
    }
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_FALSE(ctx_->state.run.installErrors);
}

TEST_F(RegistryEntries, DataThatCannotBeConvertedShowsMessage18AndTheRunGoesOn) {
    // 4,096 times "AB,", the largest binary value accepted. Adding "CD" makes byte 4,097 and
    // fails, while the comma left at the end does no harm.
    const std::string binaryLimit = [] {
        std::string s;
        for (int i = 0; i < 4096; ++i) s += "AB,";
        return s;
    }();
    // 4294967296 is 2^32, one more than a DWORD holds. Trailing letters, plain words and empty
    // data fail as well; unlike REG_BINARY, a DWORD may not be empty.
    struct {
        const char* name;
        const char* type;
        std::string data;
    } cases[] = {
        {"a", "REG_DWORD", "12abc"},
        {"b", "REG_DWORD", "seven"},
        {"c", "REG_DWORD", ""},
        {"d", "REG_DWORD", "4294967296"},
        {"e", "REG_BINARY", "01,0G"},
        {"f", "REG_BINARY", "01,-1"},
        {"g", "REG_BINARY", binaryLimit + "CD"},
    };
    std::vector<std::string> want;
    for (const auto& c : cases) {
        Write(std::string("HKEY_CURRENT_USER\\Software\\Bad*?") + c.name + "*?" + c.type + "*?" +
              c.data + "*?YES*?YES");
        EXPECT_EQ(Find(RegRoot::CurrentUser, "Software\\Bad", c.name), nullptr) << c.name;
        // One message per failing line, in script order, naming key and value.
        want.push_back(
            std::string("Error creating registry value:\r\nHKEY_CURRENT_USER\\Software\\Bad: ") +
            c.name + "\r\n\r\nAccess is denied.");
    }
    EXPECT_EQ(MessageTexts(), want);
    EXPECT_TRUE(ctx_->state.run.installErrors);
    // The key was made before the data failed, and stays recorded; no value is.
    EXPECT_EQ(Records("RegistryKeys"),
              (std::vector<std::string>{"0=HKEY_CURRENT_USER\\Software\\Bad"}));
    EXPECT_TRUE(Records("RegistryValues").empty());

    // Exactly 4,096 bytes are still written, and a later line still works.
    Write("HKEY_CURRENT_USER\\Software\\Bad*?max*?REG_BINARY*?" + binaryLimit + "*?YES*?YES");
    const auto* v = Find(RegRoot::CurrentUser, "Software\\Bad", "max");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data, std::string(4096, '\xAB'));
    // The count is unchanged, so the line at the limit brought no message of its own.
    EXPECT_EQ(window_.Messages().size(), want.size());
}

TEST_F(RegistryEntries, ExistingValueStaysUnlessTheOverwriteFlagIsYes) {
    // Sets up values from before the run. This creates the key too, which is why no key is
    // recorded below.
    registry_.SetText(RegRoot::CurrentUser, "Software\\Demo", "Keep", "old");
    registry_.SetText(RegRoot::CurrentUser, "Software\\Demo", "Replace", "old");
    Write("HKEY_CURRENT_USER\\Software\\Demo*?Keep*?REG_SZ*?new*?no*?YES");
    // A conversion that would fail is not reached either.
    Write("HKEY_CURRENT_USER\\Software\\Demo*?keep*?REG_DWORD*?bad*?NO*?YES");
    // Overwriting replaces the type along with the data: the text "old" becomes a DWORD of 7. The
    // flag counts in any letter case, just as "keep" above found the value Keep.
    Write("HKEY_CURRENT_USER\\Software\\Demo*?Replace*?REG_DWORD*?7*?yes*?YES");
    EXPECT_EQ(Find(RegRoot::CurrentUser, "Software\\Demo", "Keep")->data, "old");
    EXPECT_EQ(Find(RegRoot::CurrentUser, "Software\\Demo", "Keep")->type, Type::Sz);
    EXPECT_EQ(Find(RegRoot::CurrentUser, "Software\\Demo", "Replace")->type, Type::Dword);
    EXPECT_EQ(Find(RegRoot::CurrentUser, "Software\\Demo", "Replace")->data, sk::DwordBytes(7));
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_TRUE(Records("RegistryKeys").empty());  // the key existed
    // The values left alone are not recorded although their lines ask for uninstalling; only what
    // the run wrote itself is listed for removal.
    EXPECT_EQ(Records("RegistryValues"),
              (std::vector<std::string>{"0=HKEY_CURRENT_USER\\Software\\Demo*?Replace"}));
}

TEST_F(RegistryEntries, RecordsOnlyTheKeysTheRunCreatedFromTheTopDown) {
    registry_.SetText(RegRoot::LocalMachine, "SOFTWARE\\Maker", "x", "y");
    // Numbering goes on from the counters, so new records start at 3 for keys and 1 for values
    // instead of replacing earlier ones.
    ctx_->state.run.registryKeyCount = 3;  // an earlier log's records go before
    ctx_->state.run.registryValueCount = 1;
    // Two levels are missing here, Product and Settings, and both are recorded, parent first. The
    // empty name means the key's default value, and its record ends right after the separator.
    Write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product\\Settings*?*?REG_SZ*?default*?NO*?YES");
    // Product exists by now, so this line adds only Other.
    Write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product\\Other*?Path*?REG_SZ*?p*?NO*?YES");
    EXPECT_EQ(Find(RegRoot::LocalMachine, "SOFTWARE\\Maker\\Product\\Settings", "")->data,
              "default");
    EXPECT_EQ(Records("RegistryKeys"),
              (std::vector<std::string>{
                  "3=HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product",
                  "4=HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product\\Settings",
                  "5=HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product\\Other",
              }));
    EXPECT_EQ(Records("RegistryValues"),
              (std::vector<std::string>{
                  "1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product\\Settings*?",
                  "2=HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product\\Other*?Path",
              }));
    // The counters point at the next free number: three keys after 3 give 6, two values after 1
    // give 3.
    EXPECT_EQ(ctx_->state.run.registryKeyCount, 6);
    EXPECT_EQ(ctx_->state.run.registryValueCount, 3);
}

TEST_F(RegistryEntries, NothingIsRecordedWithoutBothUninstallFlags) {
    // The line's own field is NO here while the setup's switch is on; the second line has it the
    // other way round. Either one is enough to keep keys and values out of the log.
    Write("HKEY_CURRENT_USER\\Software\\A\\B*?v*?REG_SZ*?x*?NO*?NO");
    ctx_->state.uninstallEnabled = false;
    Write("HKEY_CURRENT_USER\\Software\\C\\D*?v*?REG_SZ*?x*?NO*?YES");
    // The flags govern the record only; both values are written all the same.
    EXPECT_NE(Find(RegRoot::CurrentUser, "Software\\A\\B", "v"), nullptr);
    EXPECT_NE(Find(RegRoot::CurrentUser, "Software\\C\\D", "v"), nullptr);
    EXPECT_TRUE(Records("RegistryKeys").empty());
    EXPECT_TRUE(Records("RegistryValues").empty());
}

TEST_F(RegistryEntries, UnknownTypeWritesNothingButIsRecorded) {
    // An unknown type is no failure: the key is created and the value's name goes into the log,
    // but no data is stored and the user sees no message.
    Write("HKEY_CURRENT_USER\\Software\\Multi*?List*?REG_MULTI_SZ*?a*?NO*?YES");
    EXPECT_TRUE(registry_.KeyExists(RegRoot::CurrentUser, "Software\\Multi", false));
    EXPECT_EQ(Find(RegRoot::CurrentUser, "Software\\Multi", "List"), nullptr);
    EXPECT_EQ(Records("RegistryValues"),
              (std::vector<std::string>{"0=HKEY_CURRENT_USER\\Software\\Multi*?List"}));
    EXPECT_TRUE(window_.Messages().empty());
    EXPECT_FALSE(ctx_->state.run.installErrors);
}

TEST_F(RegistryEntries, SixtyFourBitSetupWritesSoftwareInTheSixtyFourBitView) {
    ctx_->state.is64BitSetup = true;
    Write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo*?v*?REG_SZ*?64*?NO*?YES");
    EXPECT_NE(Find(RegRoot::LocalMachine, "SOFTWARE\\Demo", "v", true), nullptr);
    EXPECT_EQ(Find(RegRoot::LocalMachine, "SOFTWARE\\Demo", "v", false), nullptr);
    // Exactly one key, because SetUp made SOFTWARE in both views and then cleared the list.
    ASSERT_EQ(registry_.createdKeys.size(), 1u);
    EXPECT_TRUE(registry_.createdKeys[0].view64);

    // Another key name for the 32-bit half, so nothing left by the first half can satisfy these
    // checks.
    ctx_->state.is64BitSetup = false;
    Write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo32*?v*?REG_SZ*?32*?NO*?YES");
    EXPECT_NE(Find(RegRoot::LocalMachine, "SOFTWARE\\Demo32", "v", false), nullptr);
    EXPECT_EQ(Find(RegRoot::LocalMachine, "SOFTWARE\\Demo32", "v", true), nullptr);
}

TEST_F(RegistryEntries, KeyThatCannotBeCreatedShowsMessage17AndTheRunGoesOn) {
    // The refusal sits two levels above the key the line asks for; the message still names the
    // full key from the script.
    registry_.RefuseKey(RegRoot::LocalMachine, "SOFTWARE\\Locked", false);
    Write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked\\Deeper\\Key*?v*?REG_SZ*?x*?NO*?YES");
    // A line that can succeed after the failed one, to show that the run continues and that its
    // key takes the next number, 2.
    Write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Open*?v*?REG_SZ*?x*?NO*?YES");
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "Error creating registry key:\r\nHKEY_LOCAL_MACHINE\\SOFTWARE"
                                  "\\Locked\\Deeper\\Key\r\n\r\nAccess is denied."});
    EXPECT_TRUE(ctx_->state.run.installErrors);
    EXPECT_NE(Find(RegRoot::LocalMachine, "SOFTWARE\\Open", "v"), nullptr);
    // The missing parents were recorded before the creation failed; the key itself was not.
    EXPECT_EQ(Records("RegistryKeys"), (std::vector<std::string>{
                                           "0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked",
                                           "1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked\\Deeper",
                                           "2=HKEY_LOCAL_MACHINE\\SOFTWARE\\Open",
                                       }));
    EXPECT_EQ(Records("RegistryValues"),
              (std::vector<std::string>{"0=HKEY_LOCAL_MACHINE\\SOFTWARE\\Open*?v"}));
}

TEST_F(RegistryEntries, ValueThatCannotBeWrittenShowsMessage18) {
    // The key can be created here and only the value is refused. The user gets the same message 18
    // as for data that cannot be converted, and the value is not recorded.
    registry_.RefuseValue(RegRoot::CurrentUser, "Software\\Demo", "Locked", false);
    Write("HKEY_CURRENT_USER\\Software\\Demo*?Locked*?REG_SZ*?x*?NO*?YES");
    EXPECT_EQ(
        MessageTexts(),
        std::vector<std::string>{
            "Error creating registry value:\r\nHKEY_CURRENT_USER\\Software\\Demo: Locked\r\n\r\n"
            "Access is denied."});
    EXPECT_TRUE(ctx_->state.run.installErrors);
    EXPECT_EQ(Records("RegistryValues"), std::vector<std::string>{});
}

TEST_F(RegistryEntries, NamesAndDataAreExpandedButTheRootIsNot) {
    // The expanded folder contains backslashes, so in the key position it becomes several nested
    // keys below Software. In a value name they are ordinary characters.
    Write("HKEY_CURRENT_USER\\Software\\<InstallDir>*?<InstallDir>*?REG_SZ*?<InstallDir>*?NO*?YES");
    const auto* v =
        Find(RegRoot::CurrentUser, "Software\\C:\\Program Files\\Demo", "C:\\Program Files\\Demo");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data, "C:\\Program Files\\Demo");
    // The root is compared before any expansion. <InstallDir> is no known root, so the key lands
    // under the current user and the log shows the placeholder itself in upper case.
    Write("<InstallDir>\\Software\\X*?v*?REG_SZ*?x*?NO*?YES");
    EXPECT_NE(Find(RegRoot::CurrentUser, "Software\\X", "v"), nullptr);
    // Number 1, since the first line's value took 0.
    EXPECT_EQ(Records("RegistryValues").back(), "1=<INSTALLDIR>\\Software\\X*?v");
}

}  // namespace
