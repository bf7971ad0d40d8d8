#include "common/DrawProgress.h"
#include "platform/ui/TextRender.h"

#include <gtest/gtest.h>

using platform::Raster;

namespace {

constexpr platform::Color kNavy = 0x000080;
constexpr platform::Color kWhite = 0xFFFFFF;

struct TextRect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

TextRect text_rect(Raster const& box, std::string const& text)
{
    auto size = platform::ui::measure_text(text, {});
    return { (box.width() - size.width) / 2, (box.height() - size.height) / 2, size.width, size.height };
}

// Pixels that are neither of the two flat colours: anti-aliased or text.
bool is_text_on_white(platform::Color c) { return c != kWhite; }
bool is_text_on_navy(platform::Color c) { return c != kNavy; }

}

struct PercentCase {
    char const* label;
    double fraction;
    Exact exact;
    char const* text;
};

class ProgressText : public ::testing::TestWithParam<PercentCase> { };

TEST_P(ProgressText, RoundsAndKeepsEndsOpenWhenNotExact)
{
    EXPECT_EQ(fProgressText(GetParam().fraction, GetParam().exact), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressText,
    ::testing::Values(
        PercentCase { "Third", 0.334, Exact::Yes, "33%" },
        PercentCase { "RoundsHalfUp", 0.335, Exact::Yes, "34%" },
        PercentCase { "Full", 1.0, Exact::Yes, "100%" },
        PercentCase { "Zero", 0.0, Exact::Yes, "0%" },
        PercentCase { "NotExactZeroShowsOne", 0.004, Exact::No, "1%" },
        PercentCase { "NotExactFullShowsNinetyNine", 0.996, Exact::No, "99%" },
        PercentCase { "NotExactMiddleUnchanged", 0.5, Exact::No, "50%" }),
    [](auto const& info) { return std::string(info.param.label); });

TEST(DrawProgress, ThirdShowsTextBesideBar)
{
    Raster box(200, 20);
    DrawProgress(box, 0.334, Exact::Yes);
    int bar = 67; // 0.334 x 200
    auto rect = text_rect(box, "33%");
    ASSERT_GT(rect.x, bar); // the text sits right of the bar at this width

    Raster reference(200, 20, kWhite);
    platform::ui::draw_text(reference, rect.x, rect.y, "33%", {}, kNavy);
    Raster other(200, 20, kWhite);
    platform::ui::draw_text(other, rect.x, rect.y, "34%", {}, kNavy);
    bool differs_from_other = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) {
            EXPECT_EQ(box.pixel(x, y), x < bar ? kNavy : reference.pixel(x, y)) << x << "," << y;
            differs_from_other |= box.pixel(x, y) != other.pixel(x, y);
        }
    EXPECT_TRUE(differs_from_other);
}

TEST(DrawProgress, FullBarInvertsTheText)
{
    Raster box(120, 18);
    DrawProgress(box, 1.0, Exact::Yes);
    auto rect = text_rect(box, "100%");
    int inverted = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            auto c = box.pixel(x, y);
            if (!rect.contains(x, y))
                EXPECT_EQ(c, kNavy) << x << "," << y;
            else if (is_text_on_navy(c))
                ++inverted;
            EXPECT_EQ(c >> 24, 0u);
        }
    EXPECT_GT(inverted, 20);
}

TEST(DrawProgress, ZeroDrawsNoBarButShowsText)
{
    Raster box(120, 18, 0x123456); // leftovers of an earlier drawing
    DrawProgress(box, 0.0, Exact::Yes);
    auto rect = text_rect(box, "0%");
    int text_pixels = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            if (!rect.contains(x, y))
                EXPECT_EQ(box.pixel(x, y), kWhite) << x << "," << y;
            else if (is_text_on_white(box.pixel(x, y)))
                ++text_pixels;
        }
    EXPECT_GT(text_pixels, 10);
    Raster negative(120, 18);
    DrawProgress(negative, -0.5, Exact::Yes);
    EXPECT_EQ(negative.pixel(0, 0), kWhite);
}

TEST(DrawProgress, HalfSplitsTheTextAndRedrawingDoesNotUndoTheBar)
{
    Raster once(100, 18);
    DrawProgress(once, 0.5, Exact::Yes);
    auto rect = text_rect(once, "50%");
    int inverted_left = 0;
    int dark_right = 0;
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            if (x < 50 && is_text_on_navy(once.pixel(x, y)))
                ++inverted_left;
            if (x >= 50 && is_text_on_white(once.pixel(x, y)))
                ++dark_right;
        }
    EXPECT_GT(inverted_left, 5);
    EXPECT_GT(dark_right, 5);

    Raster twice(100, 18);
    DrawProgress(twice, 0.4, Exact::Yes);
    DrawProgress(twice, 0.5, Exact::Yes);
    EXPECT_EQ(twice, once);
}
