#include "games/pointer/Click/frmGame.h"
#include "games/shell/ChangedAreas.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::Rect;

TEST(ChangedAreas, OldAndNewPlacesMergedWhereTheyTouch)
{
    platform::ui::Size const field { click::field_width, click::field_height };
    // A sprite that moved one pixel: one area covering both places.
    EXPECT_EQ(shell::changed_areas({ { 45, 300, 23, 50 } }, { { 45, 299, 23, 50 } }, field),
        (std::vector<Rect> { { 45, 299, 23, 51 } }));
    // Two targets far apart stay two areas; parts outside the field are cut off.
    auto areas = shell::changed_areas({ { 690, 540, 30, 65 } }, { { 100, 100, 10, 10 } }, field);
    EXPECT_EQ(areas, (std::vector<Rect> { { 690, 540, 10, 6 }, { 100, 100, 10, 10 } }));
    // A sprite that disappeared (last fall frame drawn) still has its place repainted.
    EXPECT_EQ(shell::changed_areas({ { 52, 197, 10, 19 } }, {}, field), (std::vector<Rect> { { 52, 197, 10, 19 } }));
}

TEST(ClickProgram, WithoutADisplayItSaysSoAndFails)
{
    auto result = testsupport::run({ "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", CLICK_EXE });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Δεν βρέθηκε οθόνη"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("no display"), std::string::npos) << result.output;
}

}
