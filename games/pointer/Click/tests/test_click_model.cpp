#include "games/pointer/Click/ClickModel.h"

#include <gtest/gtest.h>

#include <string>

using namespace click;

namespace {

constexpr int right_button = 2;
constexpr int middle_button = 4;

Target moving(int32_t x, int32_t y, int32_t direction, int32_t picture)
{
    return Target { direction, picture, State::Moving, x, y, true, 0 };
}

// A target far from every zone and line, so it never gets in the way.
Target parked() { return Target { Up, 0, State::Hit, 0, 0, false, 2 }; }

// ---- Track -------------------------------------------------------------

struct Turn {
    std::string name;
    Target before; // one step before the part ends (after the move)
    Target at;     // where the part ends (after the move)
    Target after;  // the start of the next part
};

class ClickTrackTurn : public testing::TestWithParam<Turn> { };

TEST_P(ClickTrackTurn, EndsThePartAndStartsTheNext)
{
    auto const& c = GetParam();
    Target t = c.before;
    track_step(t);
    EXPECT_EQ(t.x, c.before.x);
    EXPECT_EQ(t.y, c.before.y);
    EXPECT_EQ(t.direction, c.before.direction) << "turned one pixel early";

    t = c.at;
    track_step(t);
    EXPECT_EQ(t, c.after);
}

INSTANTIATE_TEST_SUITE_P(Parts, ClickTrackTurn,
    testing::Values(
        Turn { "Part1Up", moving(45, 39, Up, 0), moving(45, 38, Up, 0), moving(45, 38, Right, 1) },
        Turn { "Part2Right", moving(258, 38, Right, 1), moving(259, 38, Right, 1), moving(286, 38, Down, 3) },
        Turn { "Part3Down", moving(286, 182, Down, 3), moving(286, 183, Down, 3), moving(285, 210, Right, 1) },
        Turn { "Part4Right", moving(351, 210, Right, 1), moving(352, 210, Right, 1), moving(380, 182, Up, 0) },
        Turn { "Part5Up", moving(380, 103, Up, 0), moving(380, 102, Up, 0), moving(378, 104, Right, 1) },
        Turn { "Part6Right", moving(600, 104, Right, 1), moving(601, 104, Right, 1), moving(628, 103, Down, 3) },
        Turn { "Part7Down", moving(628, 273, Down, 3), moving(628, 274, Down, 3), moving(601, 303, Left, 2) },
        Turn { "Part8Left", moving(145, 303, Left, 2), moving(144, 303, Left, 2), moving(146, 301, Down, 3) },
        Turn { "Part9Down", moving(146, 380, Down, 3), moving(146, 381, Down, 3), moving(146, 408, Right, 1) },
        Turn { "Part10Right", moving(600, 408, Right, 1), moving(601, 408, Right, 1), moving(627, 407, Down, 3) },
        Turn { "Part11Down", moving(627, 454, Down, 3), moving(627, 455, Down, 3), moving(600, 482, Left, 2) },
        Turn { "Part12Left", moving(45, 482, Left, 2), moving(44, 482, Left, 2), moving(45, 456, Up, 0) }),
    [](auto const& info) { return info.param.name; });

TEST(ClickTrack, OffTheTrackATargetOnlyMoves)
{
    Target t = moving(46, 100, Up, 4); // up, but not along x = 45
    track_step(t);
    EXPECT_EQ(t, moving(46, 100, Up, 4));
}

TEST(ClickTrack, WithoutClicksEveryTargetCirclesBackToItsStartAfterOneLap)
{
    ClickModel model;
    auto const start = model.targets();
    constexpr int lap = 2914;
    for (int n = 1; n < lap; ++n) {
        Frame const frame = model.tick();
        ASSERT_FALSE(frame.game_over);
        ASSERT_EQ(frame.draws.size(), 3u);
        for (auto const& t : model.targets())
            ASSERT_TRUE(t.x >= 0 && t.y >= 0 && t.x < field_width && t.y < field_height) << "tick " << n;
        ASSERT_NE(model.targets(), start) << "lap shorter than expected: " << n;
    }
    model.tick();
    EXPECT_EQ(model.targets(), start);
}

// ---- Pictures by position ----------------------------------------------

struct PictureCase {
    std::string name;
    Target t; // after the move, before the track step
    int32_t picture;
};

class ClickZonePicture : public testing::TestWithParam<PictureCase> { };

TEST_P(ClickZonePicture, ChosenByPositionOnTheZoneParts)
{
    Target t = GetParam().t;
    track_step(t);
    EXPECT_EQ(t.picture, GetParam().picture);
}

// Every boundary of the five windows, approached from both sides.
INSTANTIATE_TEST_SUITE_P(Windows, ClickZonePicture,
    testing::Values(
        PictureCase { "Zone0Far", moving(45, 223, Up, 4), 0 },
        PictureCase { "Zone0NearFrom", moving(45, 222, Up, 0), 4 },
        PictureCase { "Zone0NearTo", moving(45, 195, Up, 4), 4 },
        PictureCase { "Zone0InsideFrom", moving(45, 194, Up, 4), 8 },
        PictureCase { "Zone0InsideTo", moving(45, 150, Up, 8), 8 },
        PictureCase { "Zone0NearAgain", moving(45, 149, Up, 8), 4 },
        PictureCase { "Zone0NearLast", moving(45, 130, Up, 4), 4 },
        PictureCase { "Zone0Past", moving(45, 129, Up, 4), 0 },
        PictureCase { "Zone1Before", moving(446, 104, Right, 1), 1 },
        PictureCase { "Zone1Near", moving(447, 104, Right, 1), 5 },
        PictureCase { "Zone1Inside", moving(475, 104, Right, 5), 9 },
        PictureCase { "Zone1InsideLast", moving(519, 104, Right, 9), 9 },
        PictureCase { "Zone1NearAfter", moving(520, 104, Right, 9), 5 },
        PictureCase { "Zone1Exit538", moving(538, 104, Right, 5), 5 },
        PictureCase { "Zone1NearLast", moving(539, 104, Right, 5), 5 },
        PictureCase { "Zone1Past", moving(540, 104, Right, 5), 1 },
        PictureCase { "Zone3Before", moving(459, 408, Right, 1), 1 },
        PictureCase { "Zone3Near", moving(460, 408, Right, 1), 5 },
        PictureCase { "Zone3Inside", moving(488, 408, Right, 5), 9 },
        PictureCase { "Zone3NearAfter", moving(533, 408, Right, 9), 5 },
        PictureCase { "Zone3Past", moving(553, 408, Right, 5), 1 },
        PictureCase { "Zone2Before", moving(414, 303, Left, 2), 2 },
        PictureCase { "Zone2Near", moving(413, 303, Left, 2), 6 },
        PictureCase { "Zone2Inside", moving(385, 303, Left, 6), 10 },
        PictureCase { "Zone2InsideLast", moving(341, 303, Left, 10), 10 },
        PictureCase { "Zone2NearAfter", moving(340, 303, Left, 10), 6 },
        PictureCase { "Zone2Past", moving(320, 303, Left, 6), 2 },
        PictureCase { "Zone4Before", moving(233, 482, Left, 2), 2 },
        PictureCase { "Zone4Near", moving(232, 482, Left, 2), 6 },
        PictureCase { "Zone4Inside", moving(204, 482, Left, 6), 10 },
        PictureCase { "Zone4NearAfter", moving(159, 482, Left, 10), 6 },
        PictureCase { "Zone4Past", moving(139, 482, Left, 6), 2 },
        PictureCase { "OtherPartKeepsPicture", moving(286, 100, Down, 3), 3 }),
    [](auto const& info) { return info.param.name; });

// ---- Hits --------------------------------------------------------------

struct HitCase {
    std::string name;
    int zone;
    int32_t x, y;
    bool hittable;
};

class ClickHitWindow : public testing::TestWithParam<HitCase> { };

TEST_P(ClickHitWindow, LeftClickTakesATargetOnlyInsideTheWindow)
{
    auto const& c = GetParam();
    int32_t const direction = c.zone == 0 ? Up : (c.zone == 1 || c.zone == 3) ? Right : Left;
    ClickModel model({ moving(c.x, c.y, direction, 0), parked(), parked() });
    EXPECT_EQ(in_hit_window(c.zone, model.target(1)), c.hittable);
    // Other zones never take it.
    for (int other = 0; other < 5; ++other) {
        if (other != c.zone) {
            ClickModel copy = model;
            EXPECT_EQ(copy.mouse_down(other, left_button), std::nullopt) << "zone " << other;
        }
    }
    auto const hit = model.mouse_down(c.zone, left_button);
    EXPECT_EQ(hit, c.hittable ? std::optional(1) : std::nullopt);
    EXPECT_EQ(model.target(1).state, c.hittable ? State::Hit : State::Moving);
}

INSTANTIATE_TEST_SUITE_P(Edges, ClickHitWindow,
    testing::Values(
        HitCase { "Zone0Low", 0, 45, 132, true },
        HitCase { "Zone0BelowLow", 0, 45, 131, false },
        HitCase { "Zone0High", 0, 45, 232, true },
        HitCase { "Zone0AboveHigh", 0, 45, 233, false },
        HitCase { "Zone0OffLine", 0, 46, 180, false },
        HitCase { "Zone1First", 1, 440, 104, true },
        HitCase { "Zone1BeforeFirst", 1, 439, 104, false },
        HitCase { "Zone1Last", 1, 537, 104, true },
        HitCase { "Zone1At538", 1, 538, 104, false },
        HitCase { "Zone1OffLine", 1, 480, 105, false },
        HitCase { "Zone2First", 2, 328, 303, true },
        HitCase { "Zone2At327", 2, 327, 303, false },
        HitCase { "Zone2Last", 2, 421, 303, true },
        HitCase { "Zone2At422", 2, 422, 303, false },
        HitCase { "Zone3First", 3, 453, 408, true },
        HitCase { "Zone3At452", 3, 452, 408, false },
        HitCase { "Zone3Last", 3, 549, 408, true },
        HitCase { "Zone3At550", 3, 550, 408, false },
        HitCase { "Zone4First", 4, 146, 482, true },
        HitCase { "Zone4At145", 4, 145, 482, false },
        HitCase { "Zone4Last", 4, 241, 482, true },
        HitCase { "Zone4At242", 4, 242, 482, false }),
    [](auto const& info) { return info.param.name; });

TEST(ClickHit, TargetAt538OnPart6IsDrawnLargeButCannotBeHit)
{
    ClickModel model({ moving(537, 104, Right, 5), parked(), parked() });
    Frame const frame = model.tick();
    EXPECT_EQ(model.target(1).x, 538);
    ASSERT_EQ(frame.draws.size(), 1u);
    EXPECT_EQ(frame.draws[0], (DrawItem { SpriteId::Target5, 538, 104 }));
    EXPECT_EQ(model.mouse_down(1, left_button), std::nullopt);
}

TEST(ClickHit, LowestNumberFirstAndOnePerClick)
{
    // Target 3 at (445, 104), target 1 at (500, 104): both in zone 1's window.
    ClickModel model({ moving(500, 104, Right, 9), parked(), moving(445, 104, Right, 5) });
    EXPECT_EQ(model.mouse_down(1, left_button), 1);
    EXPECT_EQ(model.target(1).state, State::Hit);
    EXPECT_EQ(model.target(1).x, 491);
    EXPECT_EQ(model.target(1).y, 105);
    EXPECT_EQ(model.target(3).state, State::Moving);
    // The next click takes the other one; target 1 is off the line now.
    EXPECT_EQ(model.mouse_down(1, left_button), 3);
    EXPECT_EQ(model.mouse_down(1, left_button), std::nullopt);
}

TEST(ClickHit, RightAndMiddleButtonsAndBadZonesDoNothing)
{
    ClickModel model({ moving(45, 180, Up, 8), parked(), parked() });
    ClickModel const before = model;
    for (int button : { right_button, middle_button, 0, left_button | right_button })
        EXPECT_EQ(model.mouse_down(0, button), std::nullopt) << button;
    for (int zone : { -1, 5, 100 })
        EXPECT_EQ(model.mouse_down(zone, left_button), std::nullopt) << zone;
    EXPECT_EQ(model, before);
}

TEST(ClickHit, TargetOneIsInZoneZerosWindowFromTick68ToTick168)
{
    ClickModel model;
    for (int n = 1; n <= 200; ++n) {
        model.tick();
        bool const expected = n >= 68 && n <= 168;
        ASSERT_EQ(in_hit_window(0, model.target(1)), expected) << "tick " << n;
    }
}

// ---- Fall and end ------------------------------------------------

struct FallCase {
    std::string name;
    int zone;
    Target target;
    std::array<DrawItem, 3> frames;
};

class ClickFall : public testing::TestWithParam<FallCase> { };

TEST_P(ClickFall, ThreeFramesOnThreeTicksThenGone)
{
    auto const& c = GetParam();
    ClickModel model({ c.target, parked(), parked() });
    ASSERT_EQ(model.mouse_down(c.zone, left_button), 1);
    for (int step = 0; step < 3; ++step) {
        Frame const frame = model.tick();
        ASSERT_EQ(frame.draws.size(), 1u);
        EXPECT_EQ(frame.draws[0], c.frames[size_t(step)]) << "frame " << step;
        EXPECT_EQ(frame.game_over, step == 2);
        EXPECT_EQ(model.target(1).alive, step < 2);
    }
    Frame const after = model.tick();
    EXPECT_TRUE(after.draws.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ClickFall,
    testing::Values(
        FallCase { "Zone0", 0, moving(45, 180, Up, 8),
            { { { SpriteId::FallUp0, 47, 185 }, { SpriteId::FallUp1, 49, 189 }, { SpriteId::FallUp2, 52, 197 } } } },
        FallCase { "Zone1", 1, moving(490, 104, Right, 9),
            { { { SpriteId::FallRight0, 491, 105 }, { SpriteId::FallRight1, 496, 107 }, { SpriteId::FallRight2, 502, 110 } } } },
        FallCase { "Zone2", 2, moving(380, 303, Left, 10),
            { { { SpriteId::FallLeft0, 378, 304 }, { SpriteId::FallLeft1, 382, 306 }, { SpriteId::FallLeft2, 389, 308 } } } },
        FallCase { "Zone3", 3, moving(500, 408, Right, 9),
            { { { SpriteId::FallRight0, 504, 409 }, { SpriteId::FallRight1, 510, 412 }, { SpriteId::FallRight2, 518, 413 } } } },
        FallCase { "Zone4", 4, moving(200, 482, Left, 10),
            { { { SpriteId::FallLeft0, 195, 483 }, { SpriteId::FallLeft1, 201, 485 }, { SpriteId::FallLeft2, 207, 487 } } } }),
    [](auto const& info) { return info.param.name; });

// One recorded MouseDown: after which tick, on which zone, which button.
struct Click {
    int64_t tick;
    int zone;
    int button;
    bool operator==(Click const&) const = default;
};

TEST(ClickGame, EndsAtTheTickOfTheThirdTargetsLastFrame)
{
    // A player who clicks every zone after every tick.
    ClickModel model;
    std::vector<int64_t> hit_ticks;
    int64_t over_at = -1;
    for (int n = 1; n <= 3000 && over_at < 0; ++n) {
        Frame const frame = model.tick();
        if (frame.game_over)
            over_at = model.ticks();
        for (int zone = 0; zone < 5; ++zone)
            if (model.mouse_down(zone, left_button))
                hit_ticks.push_back(model.ticks());
    }
    // Target 1 enters zone 0's window at 68, target 3 zone 3's at 103, target 2 zone 2's at 254.
    EXPECT_EQ(hit_ticks, (std::vector<int64_t> { 68, 103, 254 }));
    EXPECT_EQ(over_at, 254 + 3);
    EXPECT_FALSE(model.any_alive());
}

TEST(ClickGame, FirstFrameDrawsTheStartPicturesInOrder)
{
    ClickModel const model;
    Frame const frame = model.first_frame();
    EXPECT_EQ(frame.draws, (std::vector<DrawItem> {
                               { SpriteId::Target0, 45, 300 }, { SpriteId::Target3, 628, 200 }, { SpriteId::Target1, 350, 408 } }));
    EXPECT_FALSE(frame.game_over);
}

TEST(ClickGame, RecordedInputReplaysToTheSameState)
{
    // Clicks on assorted ticks, zones and buttons, some hits and some misses.
    std::vector<Click> const recording {
        { 10, 0, left_button }, { 70, 0, right_button }, { 90, 0, left_button }, { 150, 3, left_button },
        { 150, 3, left_button }, { 300, 2, middle_button }, { 300, 2, left_button }, { 700, 4, left_button },
    };
    auto play = [&](std::vector<Frame>& frames) {
        ClickModel model;
        size_t next = 0;
        for (int n = 1; n <= 1000; ++n) {
            frames.push_back(model.tick());
            while (next < recording.size() && recording[next].tick == model.ticks()) {
                model.mouse_down(recording[next].zone, recording[next].button);
                ++next;
            }
        }
        return model;
    };
    std::vector<Frame> first_frames, second_frames;
    ClickModel const first = play(first_frames);
    ClickModel const second = play(second_frames);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first_frames, second_frames);
    // The recording hit targets 1 (tick 90), 3 (150) and 2 (300); 700 found nobody.
    EXPECT_FALSE(first.any_alive());
    EXPECT_TRUE(first_frames[302].game_over);
    EXPECT_FALSE(first_frames[301].game_over);
}

// ---- Sprites and drawing -----------------------------------------------

TEST(ClickSprites, TableMapsEverySpriteToItsArtNameAndSize)
{
    for (size_t i = 0; i < sprite_table.size(); ++i)
        EXPECT_EQ(size_t(sprite_table[i].id), i);
    EXPECT_EQ(sprite_info(SpriteId::Target10).name, "picTarget");
    EXPECT_EQ(sprite_info(SpriteId::Target10).index, 10);
    EXPECT_EQ(sprite_info(SpriteId::Target8).width, 30);
    EXPECT_EQ(sprite_info(SpriteId::Target8).height, 65);
    EXPECT_EQ(sprite_info(SpriteId::FallLeft2).name, "picFallLeft");
    EXPECT_EQ(sprite_info(SpriteId::FallLeft2).width, 19);
    EXPECT_EQ(sprite_info(SpriteId::FallUp0).height, 44);
    for (int picture = 0; picture <= 10; ++picture) {
        auto const id = target_sprite(picture);
        ASSERT_EQ(id.has_value(), picture != 7) << picture;
        if (id) {
            EXPECT_EQ(sprite_info(*id).index, picture);
        }
    }
    EXPECT_EQ(target_sprite(11), std::nullopt);
    EXPECT_EQ(target_sprite(-1), std::nullopt);
}

TEST(ClickRender, DrawsInOrderWithRedAsTheKeyColour)
{
    using platform::Raster;
    // Two overlapping sprites: the later one covers the earlier, its red pixels do not.
    Raster first(4, 1, 0x0000FF);
    Raster second(4, 1, 0x00FF00);
    second.set_pixel(0, 0, key_colour);
    SpriteSet sprites {};
    sprites[size_t(SpriteId::Target0)] = &first;
    sprites[size_t(SpriteId::Target1)] = &second;
    Raster back(8, 2, 0x777777);
    Frame const frame { { { SpriteId::Target0, 1, 0 }, { SpriteId::Target1, 2, 0 }, { SpriteId::Target2, 0, 1 } }, false };
    ClickModel::render(back, frame, sprites); // Target2 has no picture: skipped
    std::vector<platform::Color> row;
    for (int x = 0; x < 8; ++x)
        row.push_back(back.pixel(x, 0));
    EXPECT_EQ(row, (std::vector<platform::Color> { 0x777777, 0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00, 0x00FF00, 0x777777, 0x777777 }));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(back.pixel(x, 1), 0x777777u);
}

}
