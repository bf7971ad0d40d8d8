// Tambor's pictures and what a frame puts on Picture1, without a display.

#include "games/pointer/Tambor/TamborArt.h"
#include "games/pointer/Tambor/TamborFrame.h"
#include "games/pointer/Tambor/frmGame.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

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
        Raster const& sprite = pictures().sprites[size_t(info.id)];
        ASSERT_EQ(sprite.width(), info.width) << info.name;
        ASSERT_EQ(sprite.height(), info.height) << info.name;
        int keyed = 0;
        for (int y = 0; y < sprite.height(); ++y)
            for (int x = 0; x < sprite.width(); ++x)
                keyed += sprite.pixel(x, y) == info.key;
        EXPECT_GT(keyed, 0) << info.name << " has no transparent part";
        EXPECT_LT(keyed, sprite.width() * sprite.height()) << info.name << " draws nothing";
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
    auto repeats = [&](Raster const& strip, int period) {
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x + period < strip.width(); ++x)
                if (!near(strip.pixel(x, y), strip.pixel(x + period, y))) {
                    ADD_FAILURE() << "column " << x << " and " << x + period << " differ in row " << y << ": "
                                  << std::hex << strip.pixel(x, y) << " " << strip.pixel(x + period, y);
                    return false;
                }
        return true;
    };
    EXPECT_TRUE(repeats(pictures().sprites[size_t(SpriteId::Cloud01)], 1378));
    EXPECT_TRUE(repeats(pictures().sprites[size_t(SpriteId::Cloud02)], 730));
}

TEST(TamborArt, BackBufferIsTheSkyCutToTheFieldOverABlackStrip)
{
    Raster const& back = pictures().background;
    ASSERT_EQ(back.width(), field_width);
    ASSERT_EQ(back.height(), field_height);
    for (int x = 0; x < field_width; x += 7) {
        EXPECT_NE(back.pixel(x, 509), 0x000000u) << x;
        EXPECT_EQ(back.pixel(x, 510), 0x000000u) << x;
        EXPECT_EQ(back.pixel(x, 563), 0x000000u) << x;
    }
}

bool in_any(std::vector<Rect> const& areas, int x, int y)
{
    for (auto const& r : areas)
        if (r.contains(x, y))
            return true;
    return false;
}

TEST(TamborFrame, FirstPaintCoversTheFieldLaterOnlyTheCloudBandAndTheTarget)
{
    Raster background(field_width, field_height, 0x102030);
    FramePainter painter(background, SpriteSet {});
    Raster picture(field_width, field_height, 0x000000);
    auto areas = painter.paint(picture, Frame {}, " 10", LabelState {});
    EXPECT_EQ(areas, (std::vector<Rect> { { 0, 0, field_width, field_height } }));
    EXPECT_EQ(picture.pixel(5, 5), 0x102030u);

    LabelState label { true, 300, 110, 53, 53, "5" };
    areas = painter.paint(picture, Frame { { { SpriteId::Target2, 300, 100 } }, false }, " 10", label);
    EXPECT_EQ(areas, (std::vector<Rect> { { 0, 350, field_width, 214 }, { 300, 100, 53, 63 } }));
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

    // The target gone: its place is repainted with the background.
    areas = painter.paint(picture, Frame {}, " 9", LabelState {});
    EXPECT_TRUE(in_any(areas, 300, 100) && in_any(areas, 352, 162));
    for (int y = 100; y < 163; ++y)
        for (int x = 300; x < 353; ++x)
            ASSERT_EQ(picture.pixel(x, y), 0x102030u) << x << ", " << y;
    EXPECT_FALSE(in_any(areas, 100, 100)) << "the still sky was sent again";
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
