#include "games/shell/CommandLine.h"
#include "games/shell/GameShell.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    char const* name;
    char const* arguments;
    int32_t parent;
};

class RunCommandLine : public testing::TestWithParam<Case> { };

TEST_P(RunCommandLine, GivesTheLauncherHandle)
{
    EXPECT_EQ(shell::parse_run_command_line(GetParam().arguments), GetParam().parent);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunCommandLine,
    testing::Values(
        Case { "FreeTextAndHandle", "/run x|5150", 5150 },
        Case { "BlanksAroundTheRest", "/run   x|5150   ", 5150 },
        Case { "BlanksAroundTheHandle", "/run x| 5150 ", 5150 },
        Case { "EmptyFreeText", "/run |77", 77 },
        Case { "NoBlankAfterRun", "/runx|42", 42 },
        Case { "HandleRoundedToNearest", "/run x|5150.6", 5151 },
        Case { "HalfRoundsToEven", "/run x|2.5", 2 },
        Case { "LargestHandle", "/run x|2147483647", 2147483647 },
        Case { "Nothing", "", 0 },
        Case { "OneItem", "/run 5150", 0 },
        Case { "ThreeItems", "/run a|b|5150", 0 },
        Case { "SecondItemNotNumeric", "/run a|b", 0 },
        Case { "SecondItemEmpty", "/run a|", 0 },
        Case { "OtherCase", "/RUN a|5150", 0 },
        Case { "BlankBeforeRun", " /run a|5150", 0 },
        Case { "NegativeHandleKept", "/run a|-5", -5 },
        Case { "HandleBeyond32Bits", "/run a|99999999999", 0 },
        Case { "HexIsNoDecimal", "/run a|0x10", 0 }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(ArgumentText, JoinsTheArgumentsWithBlanks)
{
    char program[] = "Click", run[] = "/run", rest[] = "x|5150";
    char* argv[] = { program, run, rest };
    EXPECT_EQ(shell::argument_text(3, argv), "/run x|5150");
    EXPECT_EQ(shell::parse_run_command_line(shell::argument_text(3, argv)), 5150);
    EXPECT_EQ(shell::argument_text(1, argv), "");
}

TEST(ExitAction, MaximisesTheLauncherOnSmallScreens)
{
    using platform::ui::ShowCommand;
    EXPECT_EQ(shell::launcher_show_command(1024, 768), ShowCommand::Maximized);
    EXPECT_EQ(shell::launcher_show_command(800, 600), ShowCommand::Maximized);
    EXPECT_EQ(shell::launcher_show_command(1280, 768), ShowCommand::Maximized);
    EXPECT_EQ(shell::launcher_show_command(1024, 1024), ShowCommand::Maximized);
    EXPECT_EQ(shell::launcher_show_command(1280, 1024), ShowCommand::Normal);
    EXPECT_EQ(shell::launcher_show_command(1025, 769), ShowCommand::Normal);
}

}
