#include "games/shell/TutorialMessage.h"

#include <gtest/gtest.h>

namespace {

struct GoCase {
    char const* name;
    char const* received;
    std::optional<uint64_t> window;
};

class TutorialGo : public testing::TestWithParam<GoCase> { };

TEST_P(TutorialGo, OnlyACompleteLineSaysGo)
{
    EXPECT_EQ(shell::parse_tutorial_go(GetParam().received), GetParam().window);
}

INSTANTIATE_TEST_SUITE_P(Cases, TutorialGo,
    testing::Values(GoCase { "Nothing", "", std::nullopt },
        GoCase { "HalfALine", "go 4194", std::nullopt },
        GoCase { "EndlessLine", "GStreamer says hello GStreamer says hello GStreamer says hello ....", 0 },
        GoCase { "Window", "go 4194310\n", 4194310 },
        GoCase { "NoWindow", "go 0\n", 0 },
        GoCase { "OtherText", "GStreamer says hello\n", 0 },
        GoCase { "BadNumber", "go 12x\n", 0 },
        GoCase { "FirstLineCounts", "go 7\ngo 8\n", 7 }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(TutorialGo, MessageReadsBack)
{
    EXPECT_EQ(shell::parse_tutorial_go(shell::tutorial_go_message(58720263)), 58720263u);
}

}
