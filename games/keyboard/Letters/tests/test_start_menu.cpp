#include "games/keyboard/Letters/StartMenu.h"
#include "games/keyboard/Letters/GameDeclares.h"
#include "platform/sys/Files.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

using namespace letters;

namespace {

TEST(StartMenu, LetterSetsAndTheirPools)
{
    // Label number -> pool size and the capitals rule.
    struct Row { int label; int pool; bool check; };
    for (auto [label, pool, check] : { Row { 1, 9, false }, Row { 2, 9, false }, Row { 3, 7, false }, Row { 4, 25, false },
             Row { 5, 24, false }, Row { 6, 49, true }, Row { 7, 26, false }, Row { 8, 26, false }, Row { 9, 52, true },
             Row { 10, 13, false }, Row { 11, 10, false }, Row { 12, 18, false } }) {
        auto const& choice = letter_set_choices[size_t(label - 1)];
        EXPECT_EQ(int(make_letter_pool(choice.myChars).size()) - 1, pool) << "Label" << label;
        EXPECT_EQ(choice.checkCapsLock, check) << "Label" << label;
        EXPECT_EQ(choice.shows_notice, check) << "Label" << label << ": the mixed sets show the notice";
    }
}

TEST(StartMenu, SpeedsAreThirtyTwentyAndFiveMilliseconds)
{
    EXPECT_EQ(speed_choices[0].FramePause, 30);
    EXPECT_EQ(speed_choices[1].FramePause, 20);
    EXPECT_EQ(speed_choices[2].FramePause, 5);
}

TEST(StartMenu, HotSpotsLieInsideTheMenuPictureAndDoNotOverlap)
{
    auto inside = [](HotSpot const& a) { return a.left >= 0 && a.top >= 0 && a.left + a.width <= 679 && a.top + a.height <= 634; };
    auto overlap = [](HotSpot const& a, HotSpot const& b) {
        return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
    };
    for (size_t i = 0; i < letter_set_choices.size(); ++i) {
        EXPECT_TRUE(inside(letter_set_choices[i].area)) << "Label" << i + 1;
        for (size_t j = i + 1; j < letter_set_choices.size(); ++j)
            EXPECT_FALSE(overlap(letter_set_choices[i].area, letter_set_choices[j].area)) << i + 1 << " and " << j + 1;
    }
}

TEST(StartMenu, DataFiles)
{
    std::string folder = testsupport::make_current_test_folder();
    EXPECT_EQ(missing_data_files(folder).size(), 14u) << "two folders and twelve files";
    ASSERT_FALSE(platform::sys::create_folder(folder + "Media").is_error());
    ASSERT_FALSE(platform::sys::create_folder(folder + "Font").is_error());
    for (auto name : data_files)
        ASSERT_FALSE(platform::sys::write_file(folder + std::string(name), "x").is_error());
    EXPECT_TRUE(missing_data_files(folder).empty());

    // numbers.PNG alone missing stops the start, whatever letters are chosen;
    // a file of another case does not stand in for it.
    ASSERT_FALSE(platform::sys::remove_file(folder + "Font/numbers.PNG").is_error());
    ASSERT_FALSE(platform::sys::write_file(folder + "Font/numbers.png", "x").is_error());
    EXPECT_EQ(missing_data_files(folder), std::vector<std::string> { "Font/numbers.PNG" });

    // A folder where a file should be counts as missing.
    ASSERT_FALSE(platform::sys::create_folder(folder + "Font/numbers.PNG").is_error());
    EXPECT_EQ(missing_data_files(folder), std::vector<std::string> { "Font/numbers.PNG" });
}

}
