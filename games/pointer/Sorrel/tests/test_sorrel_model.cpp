#include "games/pointer/Sorrel/SorrelModel.h"

#include <gtest/gtest.h>

#include <string>

using namespace sorrel;

namespace {

Figure walking(int32_t x, int32_t y, int32_t movement)
{
    int32_t look = movement == Right ? look_right : movement == Left ? look_left : movement;
    return Figure { x, y, 22, 35, movement, true, look };
}

// A figure out of the way: caught long ago on floor 1.
Figure caught(int32_t x, int32_t y) { return Figure { x, y, 22, 35, Right, false, look_right }; }

State with_figures(std::array<Figure, 4> const& figures)
{
    State s;
    s.figures = figures;
    return s;
}

// ---- Start -----------------------------------------------------------------

TEST(SorrelStart, FiguresDoorsAndTheFirstFrame)
{
    SorrelModel const model;
    EXPECT_EQ(model.figure(1), walking(200, 382, Right));
    EXPECT_EQ(model.figure(2), walking(240, 270, Left));
    EXPECT_EQ(model.figure(3), walking(210, 157, Right));
    EXPECT_EQ(model.figure(4), walking(180, 44, Left));
    EXPECT_EQ(model.state().door_open, (std::array<bool, 5> {}));
    EXPECT_EQ(model.state().used_doors, "");
    EXPECT_TRUE(model.state().timer1 && model.state().timer2);
    EXPECT_EQ(model.first_frame().draws, (std::vector<DrawItem> { { SpriteId::CharRight0, 200, 382 } }));
}

TEST(SorrelDoors, PlacesAndPicturesOfTheFiveDoors)
{
    struct Row {
        int left, top, floor, open_x, open_y, cage_x, cage_y;
    };
    std::array<Row, 5> const table { { { 282, 426, 1, 290, 417, 294, 438 }, { 289, 313, 2, 297, 304, 301, 325 },
        { 126, 313, 2, 134, 304, 138, 325 }, { 349, 200, 3, 357, 191, 361, 212 }, { 211, 87, 4, 219, 87, 223, 99 } } };
    for (size_t i = 0; i < 5; ++i) {
        auto const& d = doors[i];
        auto const& r = table[i];
        EXPECT_EQ((std::array { d.left, d.top, d.floor, d.open_x, d.open_y, d.cage_x, d.cage_y }),
            (std::array { r.left, r.top, r.floor, r.open_x, r.open_y, r.cage_x, r.cage_y }))
            << "door " << i + 1;
    }
}

// ---- Route -----------------------------------------------------------------

struct Step {
    std::string name;
    Figure before; // after the move
    Figure after;  // after GetDirection
};

class SorrelRoute : public testing::TestWithParam<Step> { };

TEST_P(SorrelRoute, EveryRowOfTheRoute)
{
    Figure f = GetParam().before;
    int32_t const movement = GetDirection(f);
    EXPECT_EQ(f, GetParam().after);
    EXPECT_EQ(movement, GetParam().after.movement);
}

Figure with_look(Figure f, int32_t look)
{
    f.look = look;
    return f;
}

INSTANTIATE_TEST_SUITE_P(Rows, SorrelRoute,
    testing::Values(
        Step { "RightBelow436", walking(435, 382, Right), walking(435, 382, Right) },
        Step { "RightAt436ClimbsUp", walking(436, 382, Right), walking(436, 382, Up) },
        Step { "UpRightLadderAbove265", walking(436, 266, Up), walking(436, 266, Up) },
        Step { "UpRightLadderAt265ToFloor2", walking(436, 265, Up), walking(436, 270, Left) },
        Step { "UpRightLadderAt161ToFloor2", walking(436, 161, Up), walking(436, 270, Left) },
        Step { "UpRightLadderAt160", walking(436, 160, Up), walking(436, 160, Up) },
        Step { "UpRightLadderAt40", walking(436, 40, Up), walking(436, 40, Up) },
        Step { "UpRightLadderAt39ToFloor4", walking(436, 39, Up), walking(436, 44, Left) },
        Step { "UpLeftLadderAt152ToFloor3", walking(66, 152, Up), walking(66, 157, Right) },
        Step { "UpLeftLadderAt153", walking(66, 153, Up), walking(66, 153, Up) },
        Step { "UpAt67", walking(67, 100, Up), walking(67, 100, Up) },
        Step { "UpAt70", walking(70, 10, Up), walking(70, 10, Up) },
        Step { "UpAt71KeepsItsLook", with_look(walking(71, 100, Up), look_left), with_look(walking(71, 100, Up), look_left) },
        Step { "UpAt435KeepsItsLook", with_look(walking(435, 100, Up), look_right), with_look(walking(435, 100, Up), look_right) },
        Step { "LeftAt20OnFloor4GoesDown", walking(20, 44, Left), walking(20, 44, Down) },
        Step { "LeftAt21OnFloor4", walking(21, 44, Left), walking(21, 44, Left) },
        Step { "LeftAt66OnFloor2GoesUp", walking(66, 270, Left), walking(66, 270, Up) },
        Step { "LeftAt67OnFloor2", walking(67, 270, Left), walking(67, 270, Left) },
        Step { "LeftAt20OnFloor2GoesUp", walking(20, 270, Left), walking(20, 270, Up) },
        Step { "LeftElsewhere", walking(20, 157, Left), walking(20, 157, Left) },
        Step { "DownAt377", walking(20, 377, Down), walking(20, 377, Down) },
        Step { "DownAt378ToFloor1", walking(20, 378, Down), walking(20, 382, Right) }),
    [](auto const& info) { return info.param.name; });

TEST(SorrelRoute, EveryFigureRunsTheOneCircuitAndComesBack)
{
    SorrelModel model;
    auto const start = model.state().figures;
    std::array<int, 4> lap {};
    for (int n = 1; n <= 5000; ++n) {
        model.frame();
        for (size_t i = 0; i < 4; ++i) {
            auto const& f = model.state().figures[i];
            ASSERT_TRUE(f.x >= 0 && f.y >= 0 && f.x + 24 <= field_width && f.y + 40 <= field_height) << n;
            if (!lap[i] && f == start[i])
                lap[i] = n;
        }
    }
    // All four are on the same closed circuit of 2259 steps.
    EXPECT_EQ(lap, (std::array { 2259, 2259, 2259, 2259 }));
}

// ---- Drawing the figures ---------------------------------------------------

TEST(SorrelFrame, WalkingFramesByTheFrameNumberClimbingByTwo)
{
    State s = with_figures({ walking(100, 382, Right), walking(300, 270, Left), walking(436, 300, Up), walking(20, 100, Down) });
    for (int64_t number : { 0, 1, 2, 3, 4, 5 }) {
        s.frame_number = number;
        SorrelModel model(s);
        auto frame = model.frame();
        int const walk = int(number % 3), climb = int(number % 2);
        EXPECT_EQ(frame.draws, (std::vector<DrawItem> { { SpriteId(int(SpriteId::CharRight0) + walk), 101, 382 },
                                   { SpriteId(int(SpriteId::CharLeft0) + walk), 299, 270 },
                                   { SpriteId(int(SpriteId::Climb0) + climb), 436, 299 },
                                   { SpriteId(int(SpriteId::Climb0) + climb), 20, 101 } }))
            << number;
    }
    SorrelModel model(s);
    model.frame_number_tick();
    model.frame_number_tick();
    EXPECT_EQ(model.state().frame_number, 7);
}

TEST(SorrelFrame, DrawnWithTheLookBeforeTheTurn)
{
    // The move reaches x = 436: drawn still facing right, climbing from the next frame.
    SorrelModel model(with_figures({ walking(435, 382, Right), caught(294, 382), caught(294, 382), caught(294, 382) }));
    auto frame = model.frame();
    EXPECT_EQ(frame.draws[0], (DrawItem { SpriteId::CharRight0, 436, 382 }));
    EXPECT_EQ(model.figure(1).look, 0);
    EXPECT_EQ(model.frame().draws[0], (DrawItem { SpriteId::Climb0, 436, 381 }));
}

TEST(SorrelFrame, CaughtFiguresInTheCageOfTheirFloor)
{
    struct Case {
        int x, y, cage_x, cage_y;
    };
    for (auto c : { Case { 300, 382, 294, 438 }, Case { 267, 270, 301, 325 }, Case { 266, 270, 138, 325 },
             Case { 350, 157, 361, 212 }, Case { 200, 44, 223, 99 } }) {
        SorrelModel model(with_figures({ caught(c.x, c.y), caught(300, 382), caught(300, 382), caught(300, 382) }));
        EXPECT_EQ(model.frame().draws[0], (DrawItem { SpriteId::Trapped, c.cage_x, c.cage_y })) << c.x << ", " << c.y;
    }
}

// ---- Catching --------------------------------------------------------------

struct Edge {
    int x;
    bool catches;
};

class SorrelCatchEdge : public testing::TestWithParam<Edge> { };

TEST_P(SorrelCatchEdge, DoorOneCatchesFigureOneFrom260To336)
{
    SorrelModel model(with_figures({ walking(GetParam().x, 382, Right), walking(240, 270, Left),
        walking(210, 157, Right), walking(180, 44, Left) }));
    Catch result = model.double_click(1);
    EXPECT_EQ(result.figure, GetParam().catches ? 1 : 0);
    EXPECT_EQ(model.figure(1).free, !GetParam().catches);
    EXPECT_EQ(model.state().door_open[0], GetParam().catches);
    EXPECT_EQ(model.state().used_doors, GetParam().catches ? "1" : "");
    EXPECT_FALSE(result.last_frame);
}

INSTANTIATE_TEST_SUITE_P(Edges, SorrelCatchEdge,
    testing::Values(Edge { 259, false }, Edge { 260, true }, Edge { 300, true }, Edge { 336, true }, Edge { 337, false }),
    [](auto const& info) { return "X" + std::to_string(info.param.x); });

TEST(SorrelCatch, EachDoorCatchesOnItsOwnFloorOnly)
{
    struct Case {
        int door, x, y;
    };
    for (auto c : { Case { 1, 300, 382 }, Case { 2, 300, 270 }, Case { 3, 140, 270 }, Case { 4, 360, 157 },
             Case { 5, 220, 44 } }) {
        for (int door = 1; door <= 5; ++door) {
            SorrelModel model(with_figures({ walking(c.x, c.y, Left), caught(0, 0), caught(0, 0), caught(0, 0) }));
            EXPECT_EQ(model.double_click(door).figure, door == c.door ? 1 : 0) << "door " << door << " figure at "
                                                                                << c.x << ", " << c.y;
        }
    }
    // Feet 8 pixels above the top also count (a figure one pixel lower).
    EXPECT_TRUE(over_door(1, walking(300, 383, Right)));
    EXPECT_FALSE(over_door(1, walking(300, 384, Right)));
    EXPECT_FALSE(over_door(1, walking(300, 381, Right)));
}

TEST(SorrelCatch, AClimbingFigureIsNeverCaught)
{
    // Every height on the ladders and the chute, under every door.
    for (int door = 1; door <= 5; ++door)
        for (int y = 0; y < field_height; ++y)
            for (int x : { 20, 66, 436 })
                ASSERT_FALSE(over_door(door, walking(x, y, Up))) << door << ": " << x << ", " << y;
}

TEST(SorrelCatch, TwoFiguresOverOneDoorTheLowerNumberIsCaughtAndTheDoorIsUsedUp)
{
    SorrelModel model(with_figures({ walking(180, 44, Left), walking(300, 382, Right), walking(290, 382, Right),
        walking(210, 157, Right) }));
    EXPECT_EQ(model.double_click(1).figure, 2);
    EXPECT_TRUE(model.figure(3).free);
    EXPECT_EQ(model.double_click(1).figure, 0) << "a used door catches nobody";
    EXPECT_TRUE(model.figure(3).free);
    model.frame();
    EXPECT_EQ(model.figure(3).x, 291) << "the other one walks on";
}

TEST(SorrelCatch, AMissCostsNothingAndTheDoorStaysUsable)
{
    SorrelModel model;
    EXPECT_EQ(model.double_click(1).figure, 0); // figure 1 at x = 200: not there yet
    EXPECT_EQ(model.state().used_doors, "");
    for (int n = 0; n < 60; ++n)
        model.frame();
    EXPECT_EQ(model.figure(1).x, 260);
    EXPECT_EQ(model.double_click(1).figure, 1);
    EXPECT_EQ(model.double_click(0).figure, 0);
    EXPECT_EQ(model.double_click(6).figure, 0);
}

TEST(SorrelCatch, TheOpenDoorShowsForFifteenFramesOverWhatLiesUnderIt)
{
    SorrelModel model(with_figures({ walking(300, 382, Right), walking(240, 270, Left), walking(210, 157, Right),
        walking(180, 44, Left) }));
    ASSERT_EQ(model.double_click(1).figure, 1);
    for (int n = 1; n <= 15; ++n) {
        auto frame = model.frame();
        ASSERT_EQ(frame.draws.back(), (DrawItem { SpriteId::OpenCage1, 290, 417 })) << n;
        EXPECT_EQ(frame.draws.front(), (DrawItem { SpriteId::Trapped, 294, 438 }));
    }
    EXPECT_FALSE(model.state().door_open[0]);
    EXPECT_EQ(model.state().door_ticks[0], 0);
    auto frame = model.frame();
    EXPECT_EQ(std::count_if(frame.draws.begin(), frame.draws.end(), [](auto const& d) { return d.sprite == SpriteId::OpenCage1; }), 0);
}

// ---- The end -----------------------------------------------------------------

TEST(SorrelEnd, TheFourthCatchDrawsALastFrameAndTimer3EndsTheGame)
{
    SorrelModel model(with_figures({ walking(300, 382, Right), walking(300, 270, Left), walking(140, 270, Left),
        walking(220, 44, Left) }));
    EXPECT_FALSE(model.end_tick());
    EXPECT_EQ(model.double_click(1).figure, 1);
    EXPECT_EQ(model.double_click(2).figure, 2);
    EXPECT_EQ(model.double_click(3).figure, 3);
    EXPECT_FALSE(model.end_tick());
    EXPECT_TRUE(model.state().timer1);
    Catch last = model.double_click(5);
    EXPECT_EQ(last.figure, 4);
    ASSERT_TRUE(last.last_frame);
    EXPECT_EQ(last.last_frame->draws,
        (std::vector<DrawItem> { { SpriteId::Trapped, 294, 438 }, { SpriteId::Trapped, 301, 325 },
            { SpriteId::Trapped, 138, 325 }, { SpriteId::Trapped, 223, 99 }, { SpriteId::OpenCage1, 290, 417 },
            { SpriteId::OpenCage2, 297, 304 }, { SpriteId::OpenCage3, 134, 304 }, { SpriteId::OpenCage5, 219, 87 } }));
    EXPECT_FALSE(model.state().timer1);
    EXPECT_FALSE(model.state().timer2);
    EXPECT_FALSE(model.game_over()) << "over only when Timer3 sees it";
    EXPECT_TRUE(model.end_tick());
    EXPECT_TRUE(model.game_over());
    EXPECT_EQ(model.double_click(4).figure, 0);
}

TEST(SorrelEnd, WithoutCatchesItNeverEnds)
{
    SorrelModel model;
    for (int n = 0; n < 3000; ++n) {
        model.frame();
        if (n % 64 == 0) {
            ASSERT_FALSE(model.end_tick());
        }
    }
    EXPECT_FALSE(model.game_over());
}

// ---- Replay --------------------------------------------------------------------

TEST(SorrelGame, RecordedInputReplaysToTheSameState)
{
    // Every door double-clicked every 37 frames: some catches, many misses.
    auto play = [](std::vector<Frame>& frames, std::vector<int>& catches) {
        SorrelModel model;
        for (int n = 1; n <= 4000 && !model.game_over(); ++n) {
            frames.push_back(model.frame());
            if (n % 6 == 0)
                model.frame_number_tick();
            if (n % 37 == 0)
                for (int door = 1; door <= 5; ++door)
                    if (int figure = model.double_click(door).figure)
                        catches.push_back(n * 10 + figure);
            if (n % 64 == 0)
                model.end_tick();
        }
        return model.state();
    };
    std::vector<Frame> first_frames, second_frames;
    std::vector<int> first_catches, second_catches;
    State const first = play(first_frames, first_catches);
    State const second = play(second_frames, second_catches);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first_frames, second_frames);
    EXPECT_EQ(first_catches, second_catches);
    EXPECT_FALSE(first_catches.empty());
}

// ---- Sprites and drawing -------------------------------------------------------

TEST(SorrelSprites, SizesOfEverySprite)
{
    for (size_t i = 0; i < sprite_table.size(); ++i)
        EXPECT_EQ(size_t(sprite_table[i].id), i);
    EXPECT_EQ(sprite_info(SpriteId::CharRight2).width, 23);
    EXPECT_EQ(sprite_info(SpriteId::CharLeft1).width, 22);
    EXPECT_EQ(sprite_info(SpriteId::Climb0).width, 24);
    EXPECT_EQ(sprite_info(SpriteId::Climb1).width, 23);
    EXPECT_EQ(sprite_info(SpriteId::Climb1).height, 40);
    EXPECT_EQ(sprite_info(SpriteId::Trapped).width, 29);
    EXPECT_EQ(sprite_info(SpriteId::Trapped).height, 28);
    EXPECT_EQ(sprite_info(SpriteId::OpenCage5).index, 5);
    EXPECT_EQ(sprite_info(SpriteId::OpenCage5).width, 38);
    EXPECT_EQ(sprite_info(SpriteId::OpenCage5).height, 10);
}

TEST(SorrelRender, FiguresKeyedAndUnchangedDoorsCopiedWhole)
{
    using platform::Raster;
    Raster figure(3, 1, 0x00AA00);
    figure.set_pixel(1, 0, key_colour);
    Raster const figure_before = figure;
    Raster door(2, 1, key_colour); // a door is copied whole, even its key-coloured pixels
    SpriteSet sprites {};
    sprites[size_t(SpriteId::CharLeft0)] = &figure;
    sprites[size_t(SpriteId::OpenCage3)] = &door;
    Raster back(8, 1, 0x777777);
    SorrelModel::render(back, Frame { { { SpriteId::CharLeft0, 0, 0 }, { SpriteId::OpenCage3, 5, 0 }, { SpriteId::Trapped, 0, 0 } } },
        sprites);
    std::vector<platform::Color> row;
    for (int x = 0; x < 8; ++x)
        row.push_back(back.pixel(x, 0));
    EXPECT_EQ(row, (std::vector<platform::Color> { 0x00AA00, 0x777777, 0x00AA00, 0x777777, 0x777777, key_colour, key_colour, 0x777777 }));
    EXPECT_EQ(figure, figure_before) << "the masked draw left the sprite changed";
}

}
