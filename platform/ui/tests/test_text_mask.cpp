// A text drawn once as a mask and laid onto pictures gives what draw_text
// gives, in any colour, cut at the picture's edges.

#include "platform/ui/TextRender.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::Raster;
using namespace platform::ui;

// A picture with something under the text: a gradient, so blending shows.
Raster backdrop()
{
    Raster r(80, 40);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            r.set_pixel(x, y, platform::rgb(uint8_t(x * 3), uint8_t(200 - y * 2), 90));
    return r;
}

int largest_difference(Raster const& a, Raster const& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift : { 0, 8, 16, 24 })
                worst = std::max(worst, std::abs(int((a.pixel(x, y) >> shift) & 0xFF) - int((b.pixel(x, y) >> shift) & 0xFF)));
    return worst;
}

TEST(TextMask, LaidOnAPictureItIsWhatDrawTextDraws)
{
    for (Font font : { Font { "Arial", 20, false }, Font { "Arial", 20.25, true } }) {
        for (platform::Color colour : { 0x000000u, 0xFFFFFFu, 0x3366CCu }) {
            Raster drawn = backdrop(), laid = backdrop();
            draw_text(drawn, 10, 5, " 10", font, colour);
            auto mask = make_text_mask(" 10", font);
            draw_text_mask(laid, 10, 5, mask, colour);
            EXPECT_NE(drawn, backdrop()) << "nothing was drawn";
            EXPECT_LE(largest_difference(drawn, laid), 1) << font.bold << " " << colour;
        }
    }
}

TEST(TextMask, CutAtTheEdges)
{
    auto mask = make_text_mask("45", Font { "Arial", 20.25, true });
    ASSERT_GT(mask.width, 0);
    for (auto [x, y] : { std::pair { -10, -10 }, std::pair { 70, 30 }, std::pair { -200, 0 }, std::pair { 500, 500 } }) {
        Raster drawn = backdrop(), laid = backdrop();
        draw_text(drawn, x, y, "45", Font { "Arial", 20.25, true }, 0xFFFFFF);
        draw_text_mask(laid, x, y, mask, 0xFFFFFF);
        EXPECT_LE(largest_difference(drawn, laid), 1) << x << ", " << y;
    }
    EXPECT_EQ(make_text_mask("", Font {}).coverage.size(), 0u);
}

}
