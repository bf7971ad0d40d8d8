// Tambor's pictures and what a frame puts on Picture1, without a display.

#include "games/pointer/Tambor/TamborArt.h"
#include "games/pointer/Tambor/TamborFrame.h"
#include "games/pointer/Tambor/frmGame.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace tambor;
using platform::Raster;
using platform::ui::Rect;

Pictures const& pictures()
{
    static Pictures const loaded = load_pictures();
    return loaded;
}

TEST(TamborArt, EverySpriteHasItsSizeAndKeyedSurroundings)
{
    for (auto const& info : sprite_table) {
        platform::RasterView const sprite = pictures().sprites[size_t(info.id)];
        ASSERT_EQ(sprite.width, info.width) << info.name;
        ASSERT_EQ(sprite.height, info.height) << info.name;
        ASSERT_NE(sprite.pixels, nullptr);
        auto const keyed = std::count(sprite.pixels, sprite.pixels + size_t(sprite.width) * sprite.height, info.key);
        EXPECT_GT(keyed, 0) << info.name << " has no transparent part";
        EXPECT_LT(keyed, sprite.width * sprite.height) << info.name << " draws nothing";
    }
}

TEST(TamborArt, CloudsRepeatWhereTheirDriftJumpsBack)
{
    // cloud01 jumps from x = -1 back to -1378, cloud02 from -762 to -32: what
    // the field shows before and after the jump must be the same picture (up
    // to the rounding of anti-aliased edges).
    auto near = [](platform::Color a, platform::Color b) {
        for (int shift : { 0, 8, 16 })
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    auto repeats = [&](platform::RasterView strip, int period) {
        auto pixel = [&](int x, int y) { return strip.pixels[size_t(y) * strip.width + x]; };
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x + period < strip.width; ++x)
                if (!near(pixel(x, y), pixel(x + period, y))) {
                    ADD_FAILURE() << "column " << x << " and " << x + period << " differ in row " << y << ": "
                                  << std::hex << pixel(x, y) << " " << pixel(x + period, y);
                    return false;
                }
        return true;
    };
    EXPECT_TRUE(repeats(pictures().sprites[size_t(SpriteId::Cloud01)], 1378));
    EXPECT_TRUE(repeats(pictures().sprites[size_t(SpriteId::Cloud02)], 730));
}

TEST(TamborArt, BackBufferIsTheSkyCutToTheFieldOverABlackStrip)
{
    auto const sky = pictures().sky;
    ASSERT_EQ(sky.width, background_width);
    ASSERT_EQ(sky.height, background_height);
    for (int x = 0; x < field_width; x += 7) {
        EXPECT_NE(back_buffer_pixel(sky, x, 509), 0x000000u) << x;
        EXPECT_EQ(back_buffer_pixel(sky, x, 510), 0x000000u) << x;
        EXPECT_EQ(back_buffer_pixel(sky, x, 563), 0x000000u) << x;
    }
    EXPECT_EQ(back_buffer_pixel(sky, 678, 0), sky.pixels[678]);
}

bool in_any(std::vector<Rect> const& areas, int x, int y)
{
    for (auto const& r : areas)
        if (r.contains(x, y))
            return true;
    return false;
}

TEST(TamborFrame, FirstPaintCoversTheFieldLaterOnlyWhatChanged)
{
    // A sky of 600 x 500: picSource is black right of it and below it.
    Raster background(600, 500, 0x102030);
    FramePainter painter(background.view(), SpriteSet {}, pictures().texts);
    Raster picture(field_width, field_height, 0x000000);
    auto areas = painter.paint(picture, Frame {}, 10, LabelState {}, 0);
    EXPECT_EQ(areas, (std::vector<Rect> { { 0, 0, field_width, field_height } }));
    EXPECT_EQ(picture.pixel(5, 5), 0x102030u);
    EXPECT_EQ(picture.pixel(599, 499), 0x102030u);
    EXPECT_EQ(picture.pixel(600, 100), 0x000000u);
    EXPECT_EQ(picture.pixel(100, 500), 0x000000u);

    LabelState label { true, 300, 110, 53, 53, "5" };
    areas = painter.paint(picture, Frame { { { SpriteId::Target2, 300, 100 } }, false }, 10, label, 5);
    // The target with its label, nothing of the still sky nor of the counter
    // that did not change.
    EXPECT_TRUE(in_any(areas, 300, 100) && in_any(areas, 352, 162));
    EXPECT_FALSE(in_any(areas, 20, 530));
    EXPECT_FALSE(in_any(areas, 600, 400));
    // The countdown is on the label, in white; the counter on the strip, black.
    int white = 0;
    for (int y = 110; y < 163; ++y)
        for (int x = 300; x < 353; ++x)
            white += picture.pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 10);
    int black = 0;
    for (int y = 520; y < 550; ++y)
        for (int x = 10; x < 60; ++x)
            black += picture.pixel(x, y) == 0x000000;
    EXPECT_GT(black, 10);

    // The target gone: its place is repainted with the background; the counter one lower.
    areas = painter.paint(picture, Frame {}, 9, LabelState {}, 0);
    EXPECT_TRUE(in_any(areas, 300, 100) && in_any(areas, 352, 162));
    EXPECT_TRUE(in_any(areas, 20, 530));
    for (int y = 100; y < 163; ++y)
        for (int x = 300; x < 353; ++x)
            ASSERT_EQ(picture.pixel(x, y), 0x102030u) << x << ", " << y;
    EXPECT_FALSE(in_any(areas, 100, 100)) << "the still sky was sent again";
}

// The whole frame drawn the plain way: picSource cleared, every sprite, the texts.
Raster drawn_whole(Frame const& frame, TamborModel const& model, SpriteSet const& sprites = pictures().sprites)
{
    Raster picture(field_width, field_height);
    for (int y = 0; y < field_height; ++y)
        for (int x = 0; x < field_width; ++x)
            picture.set_pixel(x, y, back_buffer_pixel(pictures().sky, x, y));
    TamborModel::render(picture, frame, sprites);
    platform::ui::draw_text_mask(picture, counter_x, counter_y,
        pictures().texts.counter[size_t(hits_to_win - model.state().successTime)], window_text_colour);
    if (model.label().visible)
        platform::ui::draw_text_mask(picture, model.label().x, model.label().y,
            pictures().texts.countdown[size_t(model.state().countdown)], label_text_colour);
    return picture;
}

// A model's frames painted the way the game paints them, each checked
// against the frame drawn whole: every pixel must equal it, and every pixel
// that changed must lie in the parts the painter says it changed.
struct PaintedFrames {
    TamborModel& model;
    SpriteSet sprites = pictures().sprites;
    FramePainter painter { pictures().sky, sprites, pictures().texts };
    Raster picture { field_width, field_height };

    void check(std::optional<Frame> const& frame, int step)
    {
        if (!frame)
            return;
        Raster const before = picture;
        auto areas = painter.paint(picture, *frame, hits_to_win - model.state().successTime, model.label(),
            model.state().countdown);
        Raster const whole = drawn_whole(*frame, model, sprites);
        for (int y = 0; y < field_height; ++y)
            for (int x = 0; x < field_width; ++x) {
                ASSERT_EQ(picture.pixel(x, y), whole.pixel(x, y)) << "step " << step << " at " << x << ", " << y;
                if (before.pixel(x, y) != whole.pixel(x, y)) {
                    ASSERT_TRUE(in_any(areas, x, y)) << "step " << step << ": " << x << ", " << y << " not shown";
                }
            }
    }
};

TEST(TamborFrame, OnlyTheChangedPixelsAreComposedAndEveryOneIsShown)
{
    // With the real art: the clouds drifting through both their jumps back, a
    // target coming, counting down, hit, and the next one missed.
    State start;
    start.cloud1_x = -40;  // jumps back after 40 frames
    start.cloud2_x = -700; // after 62
    games::ScriptedRandom random({ 0.5, 0.25, 0.75, 0.5, 0.1, 0.9, 0.2, 0.5 });
    TamborModel model(random, start);
    PaintedFrames frames { model };
    frames.check(model.first_frame(), 0);
    for (int step = 1; step <= 90; ++step) {
        frames.check(model.animation_frame(), step);
        if (step == 10)
            frames.check(model.pause_ended(), step); // a target with 5 on it
        if (step == 30)
            frames.check(model.countdown_tick(), step); // 4
        if (step == 50)
            frames.check(model.label_mouse_down(1), step); // a hit: the target goes
        if (step == 60)
            frames.check(model.pause_ended(), step);
        if (HasFatalFailure())
            return;
    }
}

TEST(TamborFrame, AWholeCycleOfTheCloudsWithLowTargetsUnderThem)
{
    // From the start places through every place of the first strip (and so
    // twice through the second's), with targets low in the sky, where the
    // strips pass in front of them: one missed, one across the second strip's
    // jump back, one hit.
    games::ScriptedRandom random({ 0.5, 0.3, 0.999, 0.5, 0.6, 0.97, 0.5, 0.8, 0.98 });
    TamborModel model(random);
    PaintedFrames frames { model };
    frames.check(model.first_frame(), 0);
    for (int step = 1; step <= 1380; ++step) {
        frames.check(model.animation_frame(), step);
        if (step == 100 || step == 700 || step == 1000) {
            frames.check(model.pause_ended(), step);
            ASSERT_GT(model.state().ty + target_size, cloud01_y) << "the target is not under the strips";
        }
        if ((step > 100 && step <= 420) || (step > 700 && step <= 1020)) {
            if (step % 64 == 36)
                frames.check(model.countdown_tick(), step);
        }
        if (step == 1100)
            frames.check(model.label_mouse_down(3), step);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(model.state().successTime, 1);
}

TEST(TamborFrame, TheCounterIsDrawnAgainOverAnEdgeThatPassesUnderIt)
{
    // The real strips leave the counter on a flat bank of cloud; a strip
    // with a stripe low down carries an edge under it on every frame.
    auto const& info = sprite_info(SpriteId::Cloud02);
    Raster strip(info.width, info.height, info.key);
    for (int y = 100; y < info.height; ++y)
        for (int x = 40; x < 44; ++x)
            strip.set_pixel(x, y, 0x336699);
    games::ScriptedRandom random({ 0.5 });
    TamborModel model(random);
    SpriteSet sprites {};
    sprites[size_t(SpriteId::Cloud02)] = strip.view();
    PaintedFrames frames { model, sprites };
    frames.check(model.first_frame(), 0);
    for (int step = 1; step <= 60 && !HasFatalFailure(); ++step)
        frames.check(model.animation_frame(), step);
}

TEST(TamborArt, TextsAreDrawnWhereTheyArePrinted)
{
    // Ink in every text; the counter's digits after its blank, the
    // countdown's centred across the label.
    auto ink = [](platform::ui::TextMask const& m) {
        int left = m.width, right = -1, top = m.height, bottom = -1;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (m.coverage[size_t(y) * m.width + x] > 128)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        return Rect { left, top, right - left + 1, bottom - top + 1 };
    };
    for (auto const& mask : pictures().texts.counter) {
        auto r = ink(mask);
        ASSERT_GT(r.width, 5);
        EXPECT_GE(r.x, 6) << "no blank before the digits";
        EXPECT_TRUE(r.y >= 3 && r.y + r.height <= 26) << r.y << " " << r.height;
    }
    for (auto const& mask : pictures().texts.countdown) {
        auto r = ink(mask);
        ASSERT_GT(r.width, 5);
        EXPECT_NEAR(r.x + r.width / 2.0, 26.5, 2);
    }
    EXPECT_GT(ink(pictures().texts.counter[10]).width, ink(pictures().texts.counter[9]).width * 3 / 2);
}

TEST(TamborScreen, CentreIsHalfOfEachSideRounded)
{
    EXPECT_EQ(screen_centre({ 1024, 768 }), (platform::ui::Point { 512, 384 }));
    EXPECT_EQ(screen_centre({ 1280, 1024 }), (platform::ui::Point { 640, 512 }));
    EXPECT_EQ(screen_centre({ 1366, 767 }), (platform::ui::Point { 683, 384 }));
}

TEST(TamborProgram, WithoutADisplayItSaysSoAndFails)
{
    auto result = testsupport::run({ "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", TAMBOR_EXE });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Δεν βρέθηκε οθόνη"), std::string::npos) << result.output;
}

}
