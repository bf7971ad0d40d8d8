#include "games/shell/GameTable.h"
#include "games/tutorial/Tutorial.h"

#include <gtest/gtest.h>

namespace {

using shell::PlayerPlace;

TEST(PlayerPlace, ClickPlayerOnA1024By768Screen)
{
    auto const& click = *shell::find_game("Click");
    auto loaded = shell::player_place_on_load(1024, click.player_width);
    EXPECT_EQ(loaded, (PlayerPlace { 162, 2 }));
    EXPECT_EQ(shell::player_place_on_play(loaded, 768, 768, click.player_height), (PlayerPlace { 162, 75 }));
}

TEST(PlayerPlace, TopLeftCornerOnLowScreens)
{
    auto loaded = shell::player_place_on_load(800, 700);
    EXPECT_EQ(loaded, (PlayerPlace { 50, 2 }));
    EXPECT_EQ(shell::player_place_on_play(loaded, 600, 600, 608), (PlayerPlace { 0, 0 }));
    EXPECT_EQ(shell::player_place_on_play(loaded, 759, 759, 608), (PlayerPlace { 0, 0 }));
    EXPECT_EQ(shell::player_place_on_play(loaded, 760, 760, 608), (PlayerPlace { 50, 71 }));
}

struct VersionCase {
    char const* name;
    char const* version;
    bool message;
};

class OldPlayer : public testing::TestWithParam<VersionCase> { };

TEST_P(OldPlayer, MessageOnlyBelowVersion9)
{
    auto message = shell::old_player_message(GetParam().version);
    EXPECT_EQ(message.has_value(), GetParam().message);
    if (message) {
        EXPECT_EQ(*message,
            "Βρέθηκε εγκατεστημένη η έκδοση " + std::string(GetParam().version)
                + " του Windows Media Player. Απαιτείται τουλάχιστον η έκδοση 9.0 ή 10.0");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OldPlayer,
    testing::Values(VersionCase { "Eight", "8.0.0.4477", true },
        VersionCase { "Seven", "7.1", true },
        VersionCase { "Nine", "9.0.0.2980", false },
        VersionCase { "Ten", "10.0.0.3646", false },
        VersionCase { "Twelve", "12.0.7601.17514", false },
        VersionCase { "NoDot", "8", false },
        VersionCase { "DotFirst", ".8", false },
        VersionCase { "NotANumber", "abc.1", false },
        VersionCase { "Zero", "0.9", false },
        VersionCase { "Empty", "", false }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(TutorialTexts, WarningAndReportCarryNumberAndDescription)
{
    EXPECT_EQ(shell::no_player_warning(429, "no player"),
        "Δεν βρέθηκε ο Windows Media Player 9 ή 10\n"
        "Δεν θα μπορείτε να δείτε το tutorial του παιχνιδιού.\n"
        "error number:429 no player");
    EXPECT_EQ(shell::load_avi_error(53, "File not found"), "error on LoadAvi 53 File not found");
}

TEST(GameTable, EveryGameButLettersHasATutorial)
{
    for (auto const& game : shell::games) {
        SCOPED_TRACE(std::string(game.program));
        EXPECT_EQ(game.video.empty(), game.program == "Letters");
        EXPECT_EQ(game.player_width > 0, !game.video.empty());
    }
    auto const* click = shell::find_game("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->caption, "Απλό κλικ");
    EXPECT_EQ(click->main_width, 700);
    EXPECT_EQ(click->main_height, 546);
    EXPECT_EQ(shell::find_game("Nothing"), nullptr);
}

}
