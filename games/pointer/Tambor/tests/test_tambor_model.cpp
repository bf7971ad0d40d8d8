#include "games/pointer/Tambor/TamborModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tambor;
using games::ScriptedRandom;

namespace {

double const just_under_one = std::nextafter(1.0, 0.0);

// The draw that makes next_int(first, count) give `value`.
double draw_for(int value, int first, int count) { return (value - first + 0.5) / count; }
double pause_draw(int ms) { return draw_for(ms, pause_min_ms, pause_values); }
double x_draw(int x) { return draw_for(x, 1, field_width); }
double y_draw(int y) { return draw_for(y, 1, 350); }

std::vector<DrawItem> scene(State const& s)
{
    return { { SpriteId::Cloud01, s.cloud1_x, cloud01_y }, { SpriteId::Cloud02, s.cloud2_x, cloud02_y },
        { SpriteId::Elikas, elikas_x, elikas_y } };
}

// A model whose target is up at (tx, ty) with the countdown at 5.
struct Showing {
    ScriptedRandom random;
    TamborModel model;
    Showing(int tx, int ty)
        : random({ pause_draw(2000), x_draw(tx), y_draw(ty), pause_draw(3000) })
        , model(random)
    {
        model.pause_ended();
    }
};

// ---- Start -------------------------------------------------------------

TEST(TamborStart, FirstPauseIsDrawnAndTimer1RunsWithIt)
{
    struct Case {
        double draw;
        int pause;
    };
    for (auto c : { Case { 0.0, 1000 }, Case { 0.5, 3000 }, Case { just_under_one, 5000 } }) {
        ScriptedRandom random({ c.draw });
        TamborModel const model(random);
        EXPECT_EQ(model.state().pause, c.pause) << c.draw;
        EXPECT_EQ(model.timer1(), (TimerState { c.pause, true, 1 }));
        EXPECT_FALSE(model.timer2().enabled);
    }
}

TEST(TamborStart, CloudsAtTheirStartNoTargetAndTheFirstFrame)
{
    ScriptedRandom random({ 0.0 });
    TamborModel const model(random);
    auto const& s = model.state();
    EXPECT_EQ(s.cloud1_x, -1378);
    EXPECT_EQ(s.cloud2_x, 0);
    EXPECT_FALSE(s.showing);
    EXPECT_EQ(s.label, (LabelState { false, 0, 0, 113, 129, "" }));
    EXPECT_EQ(model.first_frame().draws, (std::vector<DrawItem> { { SpriteId::Cloud01, -1378, 350 },
                                             { SpriteId::Cloud02, 0, 400 }, { SpriteId::Elikas, 256, 480 } }));
    EXPECT_EQ(model.counter_text(), " 10");
}

// ---- Target placement --------------------------------------------------

struct Place {
    std::string name;
    int label_w, label_h;
    int drawn_x, drawn_y; // Int(679 Rnd + 1), Int(350 Rnd + 1)
    int tx, ty;           // after moving away from the edges
};

class TamborPlace : public testing::TestWithParam<Place> { };

TEST_P(TamborPlace, MovedAwayFromTheEdgesByTheLabelsSize)
{
    auto const& c = GetParam();
    ScriptedRandom random({ x_draw(c.drawn_x), y_draw(c.drawn_y) });
    EXPECT_EQ(target_place(random, c.label_w, c.label_h), std::pair(c.tx, c.ty));
}

INSTANTIATE_TEST_SUITE_P(Edges, TamborPlace,
    testing::Values(
        // The first target: the label is still 113 x 129.
        Place { "FirstLeftmost", 113, 129, 1, 1, 114, 130 },
        Place { "FirstJustLeft", 113, 129, 112, 128, 225, 257 },
        Place { "FirstAtLeftEdge", 113, 129, 113, 129, 113, 129 },
        Place { "FirstAtRightEdge", 113, 129, 566, 350, 566, 350 },
        Place { "FirstJustRight", 113, 129, 567, 200, 454, 200 },
        Place { "FirstRightmost", 113, 129, 679, 300, 566, 300 },
        // Later targets: 53 x 53.
        Place { "LaterLeftmost", 53, 53, 1, 1, 54, 54 },
        Place { "LaterJustLeft", 53, 53, 52, 52, 105, 105 },
        Place { "LaterAtLeftEdge", 53, 53, 53, 53, 53, 53 },
        Place { "LaterAtRightEdge", 53, 53, 626, 350, 626, 350 },
        Place { "LaterJustRight", 53, 53, 627, 100, 574, 100 },
        Place { "LaterRightmost", 53, 53, 679, 100, 626, 100 }),
    [](auto const& info) { return info.param.name; });

TEST(TamborPlace, DrawsAtZeroAndJustUnderOne)
{
    ScriptedRandom low({ 0.0, 0.0 });
    EXPECT_EQ(target_place(low, 53, 53), std::pair(54, 54));
    ScriptedRandom high({ just_under_one, just_under_one });
    EXPECT_EQ(target_place(high, 53, 53), std::pair(626, 350));
    ScriptedRandom first_high({ just_under_one, just_under_one });
    EXPECT_EQ(target_place(first_high, 113, 129), std::pair(566, 350));
}

TEST(TamborPlace, FirstTargetAndLaterOnesStayInTheirRanges)
{
    games::ClockRandom random(2026);
    for (int round = 0; round < 300; ++round) {
        TamborModel model(random);
        model.pause_ended();
        auto const& first = model.state();
        ASSERT_TRUE(first.tx >= 113 && first.tx <= 566 && first.ty >= 129 && first.ty <= 350)
            << first.tx << ", " << first.ty;
        for (int later = 0; later < 5; ++later) {
            model.label_mouse_down(1);
            model.pause_ended();
            auto const& s = model.state();
            ASSERT_TRUE(s.tx >= 53 && s.tx <= 626 && s.ty >= 53 && s.ty <= 350) << s.tx << ", " << s.ty;
        }
    }
}

// ---- A new target ------------------------------------------------------

TEST(TamborTarget, ShowsWithCountdownFiveOnALabelTenPixelsLower)
{
    Showing game(300, 150);
    auto const& s = game.model.state();
    EXPECT_TRUE(s.showing);
    EXPECT_EQ(s.countdown, 5);
    EXPECT_EQ(s.label, (LabelState { true, 300, 160, 53, 53, "5" }));
    EXPECT_FALSE(game.model.timer1().enabled);
    EXPECT_EQ(game.model.timer2(), (TimerState { 1000, true, 1 }));
    // The picture's top 10 rows are not on the label; 10 rows below it are.
    EXPECT_EQ(s.label.y - s.ty, 10);
    EXPECT_EQ(s.label.y + s.label.height, s.ty + target_size + 10);
}

TEST(TamborTarget, HighInTheSkyItFirstHasItsOwnLookThenTheOrdinaryOne)
{
    struct Case {
        int ty;
        SpriteId first_look;
    };
    for (auto c : { Case { 199, SpriteId::Target }, Case { 200, SpriteId::Target2 }, Case { 129, SpriteId::Target },
             Case { 350, SpriteId::Target2 } }) {
        ScriptedRandom random({ pause_draw(1000), x_draw(300), y_draw(c.ty) });
        TamborModel model(random);
        auto frame = model.pause_ended();
        ASSERT_TRUE(frame);
        ASSERT_EQ(model.state().ty, c.ty);
        auto expected = scene(model.state());
        expected.insert(expected.begin(), { c.first_look, 300, c.ty });
        EXPECT_EQ(frame->draws, expected) << c.ty;
        EXPECT_FALSE(frame->warp_pointer);

        Frame const next = model.animation_frame();
        expected = scene(model.state());
        expected.insert(expected.begin(), { SpriteId::Target2, 300, c.ty });
        EXPECT_EQ(next.draws, expected) << c.ty;
    }
}

// ---- Clouds ------------------------------------------------------------

TEST(TamborClouds, DriftOppositeWaysAndWrap)
{
    ScriptedRandom random({ 0.0 });
    TamborModel model(random);
    Frame frame = model.animation_frame();
    EXPECT_EQ(frame.draws, (std::vector<DrawItem> { { SpriteId::Cloud01, -1377, 350 },
                               { SpriteId::Cloud02, -1, 400 }, { SpriteId::Elikas, 256, 480 } }));

    State s = model.state();
    s.cloud1_x = -2;
    s.cloud2_x = -760;
    TamborModel edge(random, s);
    edge.animation_frame();
    EXPECT_EQ(edge.state().cloud1_x, -1);
    EXPECT_EQ(edge.state().cloud2_x, -761); // -761 is not below -761
    edge.animation_frame();
    EXPECT_EQ(edge.state().cloud1_x, -1378); // 0 or more wraps
    EXPECT_EQ(edge.state().cloud2_x, -32);   // below -761 wraps
    edge.animation_frame();
    EXPECT_EQ(edge.state().cloud1_x, -1377);
    EXPECT_EQ(edge.state().cloud2_x, -33);
}

TEST(TamborClouds, StripsAlwaysCoverTheFieldsWidth)
{
    ScriptedRandom random({ 0.0 });
    TamborModel model(random);
    for (int n = 0; n < 3000; ++n) {
        model.animation_frame();
        auto const& s = model.state();
        ASSERT_LE(s.cloud1_x, 0);
        ASSERT_GE(s.cloud1_x + 2067, field_width);
        ASSERT_LE(s.cloud2_x, 0);
        ASSERT_GE(s.cloud2_x + 1440, field_width);
    }
}

// ---- Countdown and misses ----------------------------------------------

TEST(TamborCountdown, FourThreeTwoOneThenTheTargetGoesAndAPauseStarts)
{
    Showing game(300, 250);
    for (std::string caption : { "4", "3", "2", "1" }) {
        EXPECT_EQ(game.model.countdown_tick(), std::nullopt);
        EXPECT_EQ(game.model.label().caption, caption);
        EXPECT_TRUE(game.model.label().visible);
    }
    auto frame = game.model.countdown_tick();
    ASSERT_TRUE(frame);
    auto const& s = game.model.state();
    EXPECT_EQ(frame->draws, scene(s));
    EXPECT_FALSE(frame->warp_pointer);
    EXPECT_FALSE(s.showing);
    EXPECT_FALSE(s.label.visible);
    EXPECT_EQ(s.successTime, 0);
    EXPECT_EQ(game.model.timer1(), (TimerState { 3000, true, 2 }));
    EXPECT_FALSE(game.model.timer2().enabled);
    EXPECT_EQ(game.model.label_mouse_down(1), std::nullopt) << "a gone target cannot be hit";
}

TEST(TamborCountdown, MissingEveryTargetNeverEndsTheGame)
{
    games::ClockRandom random(7);
    TamborModel model(random);
    for (int target = 0; target < 200; ++target) {
        ASSERT_TRUE(model.pause_ended());
        for (int tick = 0; tick < 5; ++tick)
            model.countdown_tick();
        ASSERT_FALSE(model.state().showing);
    }
    EXPECT_FALSE(model.game_over());
    EXPECT_EQ(model.counter_text(), " 10");
}

// ---- Hits ----------------------------------------------------------------

TEST(TamborHit, EveryButtonCountsAndThrowsThePointerBack)
{
    for (int button : { 1, 2, 4, 0 }) {
        Showing game(400, 150);
        game.model.countdown_tick();
        auto frame = game.model.label_mouse_down(button);
        ASSERT_TRUE(frame) << button;
        EXPECT_TRUE(frame->warp_pointer);
        auto const& s = game.model.state();
        EXPECT_EQ(frame->draws, scene(s));
        EXPECT_EQ(s.successTime, 1);
        EXPECT_FALSE(s.showing);
        EXPECT_FALSE(s.label.visible);
        EXPECT_EQ(game.model.counter_text(), " 9");
        EXPECT_EQ(game.model.timer1(), (TimerState { 3000, true, 2 }));
        EXPECT_FALSE(game.model.timer2().enabled);
    }
}

TEST(TamborHit, NoHitWhileNoTargetShowsAndOneHitPerTarget)
{
    Showing game(400, 150);
    EXPECT_TRUE(game.model.label_mouse_down(1));
    EXPECT_EQ(game.model.label_mouse_down(1), std::nullopt);
    EXPECT_EQ(game.model.countdown_tick(), std::nullopt) << "the countdown stopped with the hit";
    EXPECT_EQ(game.model.state().successTime, 1);
}

// ---- The end -------------------------------------------------------------

TEST(TamborEnd, TenthHitShowsZeroAndTheFollowingPauseEndsTheGame)
{
    games::ClockRandom random(99);
    TamborModel model(random);
    for (int hit = 1; hit <= 10; ++hit) {
        ASSERT_TRUE(model.pause_ended());
        model.countdown_tick();
        ASSERT_TRUE(model.label_mouse_down(2));
        ASSERT_EQ(model.state().successTime, hit);
    }
    EXPECT_EQ(model.counter_text(), " 0");
    EXPECT_FALSE(model.game_over());
    EXPECT_TRUE(model.timer1().enabled);
    int const pause = model.timer1().interval;
    EXPECT_TRUE(pause >= 1000 && pause <= 5000);

    State const before = model.state();
    EXPECT_EQ(model.label_mouse_down(1), std::nullopt);
    EXPECT_EQ(model.countdown_tick(), std::nullopt);
    EXPECT_EQ(model.state(), before) << "no click can change anything after ten hits";

    EXPECT_EQ(model.pause_ended(), std::nullopt) << "no further target";
    EXPECT_TRUE(model.game_over());
    EXPECT_FALSE(model.timer1().enabled);
    EXPECT_FALSE(model.timer2().enabled);
    EXPECT_FALSE(model.state().showing);
    EXPECT_EQ(model.label_mouse_down(1), std::nullopt);
}

// ---- Replay ----------------------------------------------------------------

enum class Event { Frame, Pause, Countdown, Press };

TEST(TamborGame, RecordedInputReplaysToTheSameState)
{
    // Frames, pauses, countdown ticks and presses with assorted buttons, in
    // an order a real game produces: some hits, some misses, presses that
    // find no label.
    std::vector<std::pair<Event, int>> recording;
    for (int round = 0; round < 14; ++round) {
        for (int n = 0; n < 40 + round; ++n)
            recording.push_back({ Event::Frame, 0 });
        recording.push_back({ Event::Press, 1 });
        recording.push_back({ Event::Pause, 0 });
        int const ticks = round % 3 == 0 ? 5 : round % 4;
        for (int n = 0; n < ticks; ++n) {
            recording.push_back({ Event::Countdown, 0 });
            recording.push_back({ Event::Frame, 0 });
        }
        recording.push_back({ Event::Press, (round % 3) + 1 });
    }
    recording.push_back({ Event::Pause, 0 });
    auto play = [&](std::vector<std::optional<Frame>>& frames) {
        games::ClockRandom random(4242);
        TamborModel model(random);
        for (auto [event, button] : recording) {
            switch (event) {
            case Event::Frame: frames.push_back(model.animation_frame()); break;
            case Event::Pause: frames.push_back(model.pause_ended()); break;
            case Event::Countdown: frames.push_back(model.countdown_tick()); break;
            case Event::Press: frames.push_back(model.label_mouse_down(button)); break;
            }
        }
        return model.state();
    };
    std::vector<std::optional<Frame>> first_frames, second_frames;
    State const first = play(first_frames);
    State const second = play(second_frames);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first_frames, second_frames);
    // Rounds 0, 3, 6, 9, 12 were misses: nine hits, not over.
    EXPECT_EQ(first.successTime, 9);
    EXPECT_FALSE(first.game_over);
}

// ---- Sprites and drawing ---------------------------------------------------

TEST(TamborSprites, SizesAndKeyColours)
{
    for (size_t i = 0; i < sprite_table.size(); ++i)
        EXPECT_EQ(size_t(sprite_table[i].id), i);
    EXPECT_EQ(sprite_info(SpriteId::Cloud01).width, 2067);
    EXPECT_EQ(sprite_info(SpriteId::Cloud01).height, 147);
    EXPECT_EQ(sprite_info(SpriteId::Cloud02).width, 1440);
    EXPECT_EQ(sprite_info(SpriteId::Cloud02).height, 261);
    EXPECT_EQ(sprite_info(SpriteId::Elikas).width, 167);
    EXPECT_EQ(sprite_info(SpriteId::Elikas).height, 84);
    EXPECT_EQ(sprite_info(SpriteId::Cloud02).key, platform::rgb(255, 0, 0));
    EXPECT_EQ(sprite_info(SpriteId::Elikas).key, platform::rgb(255, 255, 255));
    EXPECT_EQ(sprite_info(SpriteId::Target).key, platform::rgb(0, 148, 214));
    EXPECT_EQ(sprite_info(SpriteId::Target2).key, platform::rgb(146, 197, 235));
}

TEST(TamborRender, EachSpriteWithItsOwnKeyColour)
{
    using platform::Raster;
    SpriteSet sprites {};
    std::array<Raster, sprite_count> pictures;
    for (auto const& info : sprite_table) {
        // Pixel 0 in the sprite's own key, pixel 1 in another sprite's key, pixel 2 plain.
        Raster r(3, 1, 0x123456);
        r.set_pixel(0, 0, info.key);
        r.set_pixel(1, 0, info.id == SpriteId::Elikas ? platform::rgb(255, 0, 0) : platform::rgb(255, 255, 255));
        pictures[size_t(info.id)] = r;
        sprites[size_t(info.id)] = pictures[size_t(info.id)].view();
    }
    for (auto const& info : sprite_table) {
        Raster back(3, 1, 0x777777);
        TamborModel::render(back, Frame { { { info.id, 0, 0 } }, false }, sprites);
        EXPECT_EQ(back.pixel(0, 0), 0x777777u) << info.name;
        EXPECT_EQ(back.pixel(1, 0), pictures[size_t(info.id)].pixel(1, 0)) << info.name;
        EXPECT_EQ(back.pixel(2, 0), 0x123456u) << info.name;
    }
}

TEST(TamborCounter, PrintFormHasABlankBeforeTheDigits)
{
    EXPECT_EQ(print_form(10), " 10");
    EXPECT_EQ(print_form(0), " 0");
    EXPECT_EQ(print_form(-1), "-1");
}

}
