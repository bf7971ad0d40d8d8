// Sorrel's pictures and the program, without a display.

#include "games/pointer/Sorrel/SorrelArt.h"
#include "games/pointer/Sorrel/frmGame.h"
#include "games/shell/myTransparentModule.h"
#include "platform/raster/BitBlt.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

using namespace sorrel;
using platform::Raster;

TEST(SorrelArt, EverySpriteHasItsSizeTheFiguresAreKeyedTheDoorsOpaque)
{
    auto pictures = load_pictures();
    ASSERT_EQ(pictures.background.width(), field_width);
    ASSERT_EQ(pictures.background.height(), field_height);
    for (auto const& info : sprite_table) {
        Raster const& sprite = pictures.sprites[size_t(info.id)];
        ASSERT_EQ(sprite.width(), info.width) << info.name << info.index;
        ASSERT_EQ(sprite.height(), info.height) << info.name << info.index;
        int keyed = 0;
        for (int y = 0; y < sprite.height(); ++y)
            for (int x = 0; x < sprite.width(); ++x)
                keyed += sprite.pixel(x, y) == key_colour;
        if (info.name == "picOpenCage") {
            EXPECT_EQ(keyed, 0) << info.index;
        } else {
            EXPECT_GT(keyed, 0) << info.name << info.index;
            EXPECT_LT(keyed, sprite.width() * sprite.height() * 3 / 4) << info.name << info.index;
        }
    }
}

TEST(SorrelArt, FloorsLieUnderTheWalkingFiguresFeet)
{
    // The building has its floors where the figures' feet are (417, 305,
    // 192, 79): the row there differs from the row of wall above it.
    auto pictures = load_pictures();
    for (int feet : { 417, 305, 192, 79 })
        EXPECT_NE(pictures.background.pixel(250, feet), pictures.background.pixel(250, feet - 5)) << feet;
}

TEST(SorrelFrame, SpriteAreasAreWhereTheSpritesLie)
{
    Frame const frame { { { SpriteId::Climb0, 436, 300 }, { SpriteId::OpenCage2, 297, 304 } } };
    EXPECT_EQ(sprite_areas(frame), (std::vector<platform::ui::Rect> { { 436, 300, 24, 40 }, { 297, 304, 38, 10 } }));
}

// Figures walking right, climbing and walking left, figure 3 caught, door 4 open.
State walking_caught_and_a_door_open()
{
    State start;
    start.figures = { { { 430, 382, 22, 35, Right, true, look_right }, { 436, 300, 22, 35, Up, true, Up },
        { 210, 157, 22, 35, Right, false, look_right }, { 25, 44, 22, 35, Left, true, look_left } } };
    start.door_open[3] = true;
    return start;
}

TEST(SorrelRender, TicksOfTheRealArtMatchTheMaskedDraw)
{
    // The figures walking and climbing, caught, and a door open: each tick as
    // drawn, and the same tick drawn through the masked routine's pictures.
    auto pictures = load_pictures();
    auto sprites = pictures.sprite_set();
    SorrelModel model(walking_caught_and_a_door_open());
    for (int tick = 0; tick < 20; ++tick) {
        Frame const frame = model.frame();
        model.frame_number_tick();
        Raster drawn = pictures.background;
        SorrelModel::render(drawn, frame, sprites);
        Raster masked = pictures.background;
        auto mode = myTransparentModule::ScaleMode::Pixel;
        for (auto const& item : frame.draws) {
            Raster& sprite = *sprites[size_t(item.sprite)];
            if (item.sprite >= SpriteId::OpenCage1)
                platform::bit_blt(masked, item.x, item.y, sprite.width(), sprite.height(), sprite, 0, 0,
                    platform::RasterOp::SRCCOPY);
            else
                myTransparentModule::TransparentBltNewMasked({ masked, mode }, sprite, int16_t(item.x),
                    int16_t(item.y), key_colour);
        }
        ASSERT_EQ(drawn, masked) << "tick " << tick;
    }
}

TEST(SorrelFrame, OnlyWhatWentOrCameIsDrawnAndTheFieldIsTheWholeFrame)
{
    // A figure caught in its cage and a door open, which closes on the 15th
    // frame: each tick composed on the last one where sprites went or came
    // is the frame composed on the whole building, and the cage is not
    // drawn again while it stays.
    auto pictures = load_pictures();
    auto sprites = pictures.sprite_set();
    SorrelModel model(walking_caught_and_a_door_open());
    Frame last;
    Raster field = pictures.background;
    auto const& trapped = sprite_info(SpriteId::Trapped);
    platform::ui::Rect const cage { doors[3].cage_x, doors[3].cage_y, trapped.width, trapped.height };
    for (int tick = 0; tick < 30; ++tick) {
        Frame const frame = model.frame();
        if (tick % 7 == 6)
            model.frame_number_tick();
        auto const areas = changed_sprite_areas(last, frame);
        compose_changes(field, pictures.background, frame, sprites, areas);
        Raster whole = pictures.background;
        SorrelModel::render(whole, frame, sprites);
        ASSERT_EQ(field, whole) << "tick " << tick;
        if (tick > 0)
            for (auto const& a : areas)
                EXPECT_FALSE(a.x < cage.x + cage.width && cage.x < a.x + a.width && a.y < cage.y + cage.height
                    && cage.y < a.y + a.height) << "tick " << tick;
        last = frame;
    }
}

TEST(SorrelProgram, WithoutADisplayItSaysSoAndFails)
{
    auto result = testsupport::run({ "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", SORREL_EXE });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Δεν βρέθηκε οθόνη"), std::string::npos) << result.output;
}

}
