#include "platform/ui/KeyboardLayout.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

struct GroupCase {
    char const* name;
    char const* symbols;
    int group;
    char const* layout;
};

class LayoutOfGroup : public testing::TestWithParam<GroupCase> { };

TEST_P(LayoutOfGroup, FindsTheGroupsLayout)
{
    EXPECT_EQ(layout_of_group(GetParam().symbols, GetParam().group), GetParam().layout);
}

INSTANTIATE_TEST_SUITE_P(Symbols, LayoutOfGroup,
    testing::Values(GroupCase { "UsFirst", "pc+us+gr:2+inet(evdev)", 0, "us" },
        GroupCase { "GreekSecond", "pc+us+gr:2+inet(evdev)", 1, "gr" },
        GroupCase { "GreekFirst", "pc+gr+us:2+inet(evdev)+group(alt_shift_toggle)", 0, "gr" },
        GroupCase { "VariantDropped", "pc+us+gr(polytonic):2+inet(evdev)", 1, "gr" },
        GroupCase { "NoSuchGroup", "pc+us+inet(evdev)", 1, "" },
        GroupCase { "ThirdGroup", "pc+us+gr:2+de:3+inet(evdev)", 2, "de" },
        GroupCase { "Empty", "", 0, "" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(KeyboardLanguage, GreekEnglishAndOthers)
{
    EXPECT_EQ(language_of_layout("gr"), 1032);
    EXPECT_EQ(language_of_layout("us"), 1033);
    EXPECT_EQ(language_of_layout("gb"), 1033);
    EXPECT_EQ(language_of_layout("de"), 1031);
    EXPECT_EQ(language_of_layout("xx"), 0);
    EXPECT_EQ(language_of_layout(""), 0);
}

}
