// The named constants of the controls and the [Setup] keys against their
// tables, both ways: every constant names a row, every row has its constant.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "base/control_names.h"
#include "base/window_layout.h"
#include "script/setup_keys.h"

namespace {

template <size_t N>
bool Listed(const char* const (&list)[N], const char* name) {
    for (const char* entry : list)
        if (std::strcmp(entry, name) == 0) return true;
    return false;
}

TEST(Names, ControlConstantsMatchTheLayoutTable) {
    for (const char* name : sk::ctl::kAll) {
        const sk::ControlSpec* row = sk::FindControlSpec(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_STREQ(row->name, name);
    }
    const std::vector<sk::ControlSpec>& layout = sk::WizardLayout();
    EXPECT_EQ(std::size(sk::ctl::kAll), layout.size());
    for (const sk::ControlSpec& c : layout) {
        EXPECT_TRUE(Listed(sk::ctl::kAll, c.name)) << c.name;
        // The window is no row of its own: the rows name it as their parent.
        EXPECT_TRUE(std::strcmp(c.parent, sk::ctl::Form1) == 0 || Listed(sk::ctl::kAll, c.parent))
            << c.parent;
    }
    EXPECT_EQ(sk::FindControlSpec(sk::ctl::Form1), nullptr);
}

TEST(Names, SetupKeyConstantsMatchTheKeyTable) {
    for (const char* name : sk::key::kAll) {
        const sk::SetupKey* k = sk::FindSetupKey(name);
        ASSERT_NE(k, nullptr) << name;
        EXPECT_STREQ(k->name, name) << "the letter case as well";
    }
    size_t count = 0;
    const sk::SetupKey* table = sk::SetupKeyTable(&count);
    EXPECT_EQ(std::size(sk::key::kAll), count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(Listed(sk::key::kAll, table[i].name)) << table[i].name;
}

}  // namespace
