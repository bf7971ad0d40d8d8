#include "games/pointer/Mouse/MouseArt.h"
#include "games/pointer/Mouse/MouseModel.h"
#include "games/pointer/Mouse/frmGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace mouse;

namespace {

// A point inside step k's rectangle (and the part of it that step owns).
Point inside(int k)
{
    static Point const points[33] = { { 35, 110 }, { 85, 110 }, { 138, 110 }, { 188, 110 }, { 230, 110 },
        { 288, 110 }, { 346, 110 }, { 411, 110 }, { 466, 110 }, { 480, 160 }, { 480, 190 }, { 470, 270 },
        { 420, 270 }, { 395, 270 }, { 357, 270 }, { 310, 270 }, { 260, 270 }, { 214, 270 }, { 154, 270 },
        { 115, 270 }, { 57, 270 }, { 50, 340 }, { 50, 390 }, { 95, 440 }, { 100, 440 }, { 159, 440 },
        { 218, 440 }, { 277, 440 }, { 332, 440 }, { 390, 440 }, { 442, 440 }, { 504, 450 }, { 504, 450 } };
    return points[k - 1];
}

// ---- Tables ------------------------------------------------------------------

TEST(MouseTables, StepsHaveTheirSpritesAndPlaces)
{
    struct Expected {
        char const* sprite;
        int x, y;
    };
    Expected const table[33] = {
        { "picStep01", 10, 93 }, { "picStep02", 61, 122 }, { "picStep01", 114, 100 }, { "picStep02", 164, 128 },
        { "picStep01", 206, 100 }, { "picStep02", 264, 126 }, { "picStep01", 322, 100 }, { "picStep03", 386, 126 },
        { "picStep04", 444, 106 }, { "picStep05", 444, 154 }, { "picStep06", 505, 165 }, { "picStep07", 474, 228 },
        { "picStep08", 410, 230 }, { "picStep09", 380, 290 }, { "picStep10", 334, 248 }, { "picStep09", 288, 288 },
        { "picStep10", 236, 250 }, { "picStep09", 192, 288 }, { "picStep10", 130, 250 }, { "picStep11", 100, 290 },
        { "picStep12", 37, 273 }, { "picStep13", 61, 330 }, { "picStep14", 18, 355 }, { "picStep15", 74, 406 },
        { "picStep16", 72, 458 }, { "picStep01", 145, 431 }, { "picStep16", 194, 466 }, { "picStep01", 253, 431 },
        { "picStep16", 308, 461 }, { "picStep01", 366, 430 }, { "picStep16", 418, 463 }, { "picStepLAST", 480, 426 },
        { "picBarel", 550, 370 },
    };
    for (int k = 1; k <= 33; ++k) {
        auto const& s = step(k);
        EXPECT_EQ(sprite_info(trail_sprite(s.sprite, 0)).name, table[k - 1].sprite) << "step " << k;
        EXPECT_EQ(s.x, table[k - 1].x) << "step " << k;
        EXPECT_EQ(s.y, table[k - 1].y) << "step " << k;
    }
}

TEST(MouseTables, SpritesHaveTheirSizesAndBothLooksTheSame)
{
    struct Size {
        int width, height;
    };
    Size const trail[18] = { { 48, 20 }, { 49, 20 }, { 49, 24 }, { 45, 30 }, { 27, 47 }, { 20, 48 }, { 37, 42 },
        { 40, 39 }, { 49, 19 }, { 48, 19 }, { 48, 28 }, { 39, 41 }, { 26, 47 }, { 20, 49 }, { 42, 38 }, { 49, 22 },
        { 49, 68 }, { 79, 129 } };
    for (int t = 0; t < trail_count; ++t) {
        for (int e = 0; e < 2; ++e) {
            auto const& info = sprite_info(trail_sprite(Trail(t), e));
            EXPECT_EQ(info.index, e);
            EXPECT_EQ(info.width, trail[t].width) << info.name;
            EXPECT_EQ(info.height, trail[t].height) << info.name;
        }
    }
    EXPECT_EQ(sprite_info(ghost_sprite(0)).width, 56);
    EXPECT_EQ(sprite_info(ghost_sprite(1)).height, 81);
    EXPECT_EQ(sprite_info(ghost_sprite(2)).width, 49);
    EXPECT_EQ(sprite_info(ghost_sprite(2)).height, 80);
    EXPECT_EQ(sprite_info(ghost_sprite(2)).name, "picGhost");
}

// ---- Stretches and looks ---------------------------------------------------------

struct LookCase {
    std::string name;
    int y;
    int look; // -1: no stretch, the look stays
};

class MouseStretch : public testing::TestWithParam<LookCase> { };

TEST_P(MouseStretch, TheLookFollowsTheStretchEvenWhenNoStepLights)
{
    for (int before : { 0, 1, 2 }) {
        MouseModel model;
        // Put the figure in a known look first, with a move that lights nothing.
        int const set_y[] = { 120, 300, 160 };
        model.mouse_move(600, set_y[before]);
        ASSERT_EQ(model.look(), before);
        model.mouse_move(600, GetParam().y); // x = 600 lies in no step's range
        EXPECT_EQ(model.look(), GetParam().look < 0 ? before : GetParam().look) << "from look " << before;
        EXPECT_EQ(model.lit_count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, MouseStretch,
    testing::Values(LookCase { "Above", 92, -1 }, LookCase { "AFrom", 93, 0 }, LookCase { "ATo", 140, 0 },
        LookCase { "AfterA", 141, -1 }, LookCase { "BeforeB", 154, -1 }, LookCase { "BFrom", 155, 2 },
        LookCase { "BTo", 212, 2 }, LookCase { "AfterB", 213, -1 }, LookCase { "CFrom", 228, 1 },
        LookCase { "CTo", 317, 1 }, LookCase { "AfterC", 318, -1 }, LookCase { "DFrom", 330, 2 },
        LookCase { "DTo", 402, 2 }, LookCase { "AfterD", 403, -1 }, LookCase { "EFrom", 406, 0 },
        LookCase { "ETo", 484, 0 }, LookCase { "Below", 485, -1 }),
    [](auto const& info) { return info.param.name; });

// ---- Step rectangles -----------------------------------------------------------------

struct LightCase {
    std::string name;
    int step; // steps 1 to step - 1 are lit before the move
    int x, y;
    bool lights;
};

class MouseStepTest : public testing::TestWithParam<LightCase> { };

TEST_P(MouseStepTest, LightsInsideItsRangeAndOnlyWhereItOwnsIt)
{
    auto const& c = GetParam();
    MouseModel model;
    model.light_up_to(c.step - 1);
    model.mouse_move(c.x, c.y);
    EXPECT_EQ(model.lit(c.step), c.lights);
    if (!c.lights) {
        EXPECT_EQ(model.lit_count(), c.step - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, MouseStepTest,
    testing::Values(
        // Stretch A (y 93 to 140), first match.
        LightCase { "S1From", 1, 11, 110, true }, LightCase { "S1To", 1, 59, 93, true },
        LightCase { "S1Before", 1, 10, 110, false }, LightCase { "S2From", 2, 60, 140, true },
        LightCase { "S2To", 2, 109, 110, true }, LightCase { "S3Gap", 3, 113, 110, false },
        LightCase { "S3From", 3, 114, 110, true }, LightCase { "S3To", 3, 162, 110, true },
        LightCase { "S4From", 4, 164, 110, true }, LightCase { "S4To", 4, 213, 110, true },
        LightCase { "S5InStep4sRange", 5, 210, 110, false }, LightCase { "S5At213", 5, 213, 110, false },
        LightCase { "S5From214", 5, 214, 110, true }, LightCase { "S5To", 5, 253, 110, true },
        LightCase { "S6From", 6, 264, 110, true }, LightCase { "S6To", 6, 313, 110, true },
        LightCase { "S7From", 7, 323, 110, true }, LightCase { "S7To", 7, 370, 110, true },
        LightCase { "S8From", 8, 387, 110, true }, LightCase { "S8To", 8, 435, 110, true },
        LightCase { "S9At480", 9, 480, 120, true }, LightCase { "S9At500", 9, 500, 120, false },
        LightCase { "S9From", 9, 444, 110, true }, LightCase { "S9To", 9, 489, 110, true },
        LightCase { "S9After", 9, 490, 110, false },
        // Stretch B (y 155 to 212): x 444 to 522, split by y.
        LightCase { "S10From", 10, 444, 155, true }, LightCase { "S10To", 10, 522, 165, true },
        LightCase { "S10Left", 10, 443, 160, false }, LightCase { "S10Right", 10, 523, 160, false },
        LightCase { "S10Below", 10, 480, 166, false }, LightCase { "S11From", 11, 444, 166, true },
        LightCase { "S11To", 11, 522, 212, true }, LightCase { "S11Above", 11, 480, 165, false },
        // Stretch C (y 228 to 317), first match: where ranges overlap the earlier step owns it.
        LightCase { "S12From", 12, 436, 228, true }, LightCase { "S12To", 12, 511, 317, true },
        LightCase { "S13InStep12sRange", 13, 436, 250, false }, LightCase { "S13To", 13, 435, 250, true },
        LightCase { "S13From", 13, 411, 250, true }, LightCase { "S14InStep13sRange", 14, 411, 250, false },
        LightCase { "S14To", 14, 410, 250, true }, LightCase { "S14From", 14, 380, 250, true },
        LightCase { "S15InStep14sRange", 15, 380, 250, false }, LightCase { "S15To", 15, 379, 250, true },
        LightCase { "S15From", 15, 335, 250, true }, LightCase { "S16InStep15sRange", 16, 335, 250, false },
        LightCase { "S16To", 16, 334, 250, true }, LightCase { "S16From", 16, 288, 250, true },
        LightCase { "S17From", 17, 236, 250, true }, LightCase { "S17To", 17, 284, 250, true },
        LightCase { "S18InStep17sRange", 18, 236, 250, false }, LightCase { "S18To", 18, 235, 250, true },
        LightCase { "S18From", 18, 192, 250, true }, LightCase { "S19From", 19, 130, 250, true },
        LightCase { "S19To", 19, 178, 250, true }, LightCase { "S20InStep19sRange", 20, 130, 250, false },
        LightCase { "S20To", 20, 129, 250, true }, LightCase { "S20From", 20, 100, 250, true },
        LightCase { "S21From", 21, 38, 250, true }, LightCase { "S21To", 21, 76, 250, true },
        LightCase { "S21Gap", 21, 80, 250, false },
        // Stretch D (y 330 to 402): both rectangles tested in turn.
        LightCase { "S22From", 22, 18, 330, true }, LightCase { "S22To", 22, 86, 376, true },
        LightCase { "S22Left", 22, 17, 340, false }, LightCase { "S22Right", 22, 87, 340, false },
        LightCase { "S23From", 23, 18, 355, true }, LightCase { "S23To", 23, 86, 402, true },
        LightCase { "S23Above", 23, 50, 354, false },
        // Stretch E (y 406 to 484): step 24 on its own, then first match.
        LightCase { "S24From", 24, 75, 406, true }, LightCase { "S24To", 24, 115, 484, true },
        LightCase { "S24Left", 24, 74, 420, false }, LightCase { "S24Right", 24, 116, 420, false },
        LightCase { "S25From", 25, 72, 420, true }, LightCase { "S25To", 25, 120, 420, true },
        LightCase { "S26From", 26, 125, 420, true }, LightCase { "S26To", 26, 193, 420, true },
        LightCase { "S26Gap", 26, 124, 420, false }, LightCase { "S27From", 27, 195, 420, true },
        LightCase { "S27To", 27, 242, 420, true }, LightCase { "S28From", 28, 254, 420, true },
        LightCase { "S28To", 28, 300, 420, true }, LightCase { "S29From", 29, 308, 420, true },
        LightCase { "S29To", 29, 356, 420, true }, LightCase { "S30From", 30, 366, 420, true },
        LightCase { "S30To", 30, 413, 420, true }, LightCase { "S31From", 31, 418, 420, true },
        LightCase { "S31To", 31, 466, 420, true }, LightCase { "S32From", 32, 480, 406, true },
        LightCase { "S32To", 32, 528, 484, true }, LightCase { "S32After", 32, 529, 450, false }),
    [](auto const& info) { return info.param.name; });

TEST(MouseSteps, OnlyInOrder)
{
    MouseModel model;
    // Straight to the goal at the start lights nothing, nor does any later step.
    model.mouse_move(inside(32).x, inside(32).y);
    for (int k : { 2, 5, 12, 25 })
        model.mouse_move(inside(k).x, inside(k).y);
    EXPECT_EQ(model.lit_count(), 0);
    model.mouse_move(inside(1).x, inside(1).y);
    EXPECT_EQ(model.lit_count(), 1);
}

TEST(MouseSteps, TwoStepsCanLightInOneMove)
{
    MouseModel model;
    model.light_up_to(21);
    model.mouse_move(50, 360); // inside both of stretch D's rectangles
    EXPECT_TRUE(model.lit(22));
    EXPECT_TRUE(model.lit(23));
    model.mouse_move(90, 420); // step 24 on its own, then step 25's range
    EXPECT_TRUE(model.lit(24));
    EXPECT_TRUE(model.lit(25));
    EXPECT_EQ(model.lit_count(), 25);
}

TEST(MouseSteps, TheGoalLightsTheBarrelAndEndsTheGame)
{
    MouseModel model;
    model.light_up_to(31);
    EXPECT_FALSE(model.goal_reached());
    model.mouse_move(500, 450);
    EXPECT_TRUE(model.lit(32));
    EXPECT_TRUE(model.lit(33));
    EXPECT_TRUE(model.goal_reached());
    // Nothing ever unlights.
    model.mouse_move(10, 10);
    model.mouse_move(inside(1).x, inside(1).y);
    EXPECT_EQ(model.lit_count(), 33);
}

TEST(MouseSteps, LeavingTheFieldAndComingBackResumesTheTrail)
{
    MouseModel model;
    for (int k = 1; k <= 12; ++k)
        model.mouse_move(inside(k).x, inside(k).y);
    ASSERT_EQ(model.lit_count(), 12);
    // Out of the field (no moves arrive), back in another place, then on with step 13.
    model.mouse_move(600, 20);
    model.mouse_move(inside(13).x, inside(13).y);
    EXPECT_EQ(model.lit_count(), 13);
}

TEST(MouseSteps, WalkingTheTrailLightsEveryStep)
{
    MouseModel model;
    for (int k = 1; k <= 32; ++k) {
        model.mouse_move(inside(k).x, inside(k).y);
        ASSERT_TRUE(model.lit(k)) << "step " << k << " at " << inside(k).x << ", " << inside(k).y;
    }
    EXPECT_TRUE(model.goal_reached());
    Frame const frame = model.frame();
    for (int k = 1; k <= 33; ++k)
        EXPECT_EQ(frame[size_t(k - 1)].sprite, trail_sprite(step(k).sprite, 1)) << k;
}

// ---- The figure ------------------------------------------------------------------------

TEST(MouseFigure, StandsCentredOnThePointerWithItsFeet20PixelsBelow)
{
    MouseModel model;
    EXPECT_EQ(model.figure(), (Point { 10, 50 }));
    EXPECT_EQ(model.look(), 0);
    model.mouse_move(100, 100);
    EXPECT_EQ(model.figure(), (Point { 72, 39 }));
    // Into stretch B: placed by the look it had (0, 56 x 81), then it takes look 2.
    model.mouse_move(470, 160);
    EXPECT_EQ(model.figure(), (Point { 442, 99 }));
    EXPECT_EQ(model.look(), 2);
    // Look 2 is 49 wide: half of it is 24.5, and halves round to the even number.
    model.mouse_move(471, 160);
    EXPECT_EQ(model.figure(), (Point { 446, 100 }));
    model.mouse_move(472, 160);
    EXPECT_EQ(model.figure(), (Point { 448, 100 }));
}

TEST(MouseFigure, FrameDrawsTheStepsInOrderThenTheFigure)
{
    MouseModel model;
    model.mouse_move(inside(1).x, inside(1).y);
    Frame const frame = model.frame();
    ASSERT_EQ(frame.size(), 34u);
    EXPECT_EQ(frame[0], (DrawItem { trail_sprite(Trail::Step01, 1), 10, 93 }));
    EXPECT_EQ(frame[1], (DrawItem { trail_sprite(Trail::Step02, 0), 61, 122 }));
    EXPECT_EQ(frame[32], (DrawItem { trail_sprite(Trail::Barel, 0), 550, 370 }));
    EXPECT_EQ(frame[33], (DrawItem { ghost_sprite(0), model.figure().x, model.figure().y }));
}

// ---- A recorded path -------------------------------------------------------------------

TEST(MouseGame, RecordedPathReplaysToTheSameState)
{
    // A wandering pointer (a fixed pseudo-random walk), then the whole trail.
    std::vector<Point> path;
    uint32_t seed = 7;
    int x = 10, y = 50;
    for (int n = 0; n < 3000; ++n) {
        seed = seed * 1103515245u + 12345u;
        x = std::clamp(x + int((seed >> 16) % 21) - 10, 0, field_width - 1);
        y = std::clamp(y + int((seed >> 8) % 21) - 10, 0, field_height - 1);
        path.push_back({ x, y });
    }
    for (int k = 1; k <= 32; ++k)
        path.push_back(inside(k));
    auto play = [&](std::vector<Frame>& frames) {
        MouseModel model;
        for (size_t i = 0; i < path.size(); ++i) {
            model.mouse_move(path[i].x, path[i].y);
            if (i % 7 == 0)
                frames.push_back(model.frame());
        }
        return model;
    };
    std::vector<Frame> first_frames, second_frames;
    MouseModel const first = play(first_frames);
    MouseModel const second = play(second_frames);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first_frames, second_frames);
    EXPECT_TRUE(first.goal_reached());
}

// ---- Drawing ---------------------------------------------------------------------------

TEST(MouseRender, MaskedDrawingKeepsTheBackgroundUnderTheKeyColourAndTheSprite)
{
    using platform::Raster;
    Raster sprite(3, 1, 0x00FF00);
    sprite.set_pixel(1, 0, key_colour);
    Raster const original = sprite;
    SpriteSet sprites {};
    sprites[size_t(ghost_sprite(0))] = &sprite;
    Raster back(10, 3, 0x222222);
    auto scale = myTransparentModule::ScaleMode::Twip;
    MouseModel::render({ back, scale }, { { ghost_sprite(0), 5, 2 }, { ghost_sprite(1), 0, 0 } }, sprites);
    EXPECT_EQ(back.pixel(5, 2), 0x00FF00u);
    EXPECT_EQ(back.pixel(6, 2), 0x222222u);
    EXPECT_EQ(back.pixel(7, 2), 0x00FF00u);
    EXPECT_EQ(back.pixel(0, 0), 0x222222u); // no picture for look 1: nothing drawn
    EXPECT_EQ(sprite, original);
    EXPECT_EQ(scale, myTransparentModule::ScaleMode::Twip);
    // Given a part of the field, a sprite that does not reach it is not drawn.
    Raster part_only(10, 3, 0x222222);
    MouseModel::render({ part_only, scale }, { { ghost_sprite(0), 5, 2 } }, sprites, { 0, 0, 5, 3 });
    EXPECT_EQ(part_only, Raster(10, 3, 0x222222));
    MouseModel::render({ part_only, scale }, { { ghost_sprite(0), 5, 2 } }, sprites, { 7, 0, 1, 3 });
    EXPECT_EQ(part_only.pixel(5, 2), 0x00FF00u);
}

TEST(MouseRender, FramesOfTheRealArtMatchTheMaskedDraw)
{
    // Along the trail, lighting it step by step: each frame as composed, and
    // the same frame drawn through the masked routine's pictures.
    auto pictures = load_pictures();
    ASSERT_NE(pictures.background, nullptr);
    auto sprites = pictures.sprite_set();
    MouseModel model;
    platform::Raster field(field_width, field_height), scratch;
    for (int k = 1; k <= step_count; k += 3) {
        model.mouse_move(inside(k).x, inside(k).y);
        model.light_up_to(k);
        Frame const frame = model.frame();
        compose_area(field, pictures.background, scratch, frame, sprites, { 0, 0, field_width, field_height });
        platform::Raster masked(field_width, field_height);
        std::copy_n(pictures.background, size_t(field_width) * field_height, masked.pixels());
        auto scale = myTransparentModule::ScaleMode::Pixel;
        for (auto const& item : frame)
            if (auto* sprite = sprites[size_t(item.sprite)])
                myTransparentModule::TransparentBltNewMasked({ masked, scale }, *sprite, int16_t(item.x),
                    int16_t(item.y), key_colour);
        ASSERT_EQ(field, masked) << "step " << k;
    }
}

TEST(MouseChangedArea, TheBoxAroundWhatChangedCutToTheField)
{
    MouseModel model;
    Frame const before = model.frame();
    EXPECT_EQ(changed_area(before, before), std::nullopt);
    model.mouse_move(600, 20); // the figure moves from (10, 50) to (572, -41)
    Frame const after = model.frame();
    auto area = changed_area(before, after);
    ASSERT_TRUE(area);
    EXPECT_EQ(*area, (Area { 10, 0, 572 + 56 - 10, 50 + 81 }));
    // A step lighting under a still figure: only that step's box.
    MouseModel lit = model;
    lit.light_up_to(1);
    EXPECT_EQ(changed_area(model.frame(), lit.frame()), (Area { 10, 93, 48, 20 }));
}

}
