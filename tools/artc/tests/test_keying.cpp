#include "tools/artc/Keying.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr uint32_t red = 0xFF0000;

struct Case {
    char const* name;
    uint32_t argb;   // premultiplied
    std::optional<uint32_t> key;
    uint32_t expected;
};

void PrintTo(Case const& c, std::ostream* out) { *out << c.name; }

class KeyPixel : public testing::TestWithParam<Case> { };

TEST_P(KeyPixel, Converts)
{
    auto const& c = GetParam();
    EXPECT_EQ(artc::key_pixel(c.argb, c.key), c.expected) << std::hex << artc::key_pixel(c.argb, c.key);
}

INSTANTIATE_TEST_SUITE_P(Sprites, KeyPixel, testing::Values(
    Case { "transparent_becomes_key", 0x00000000, red, red },
    Case { "just_under_half_becomes_key", 0x7F7F7F7F, red, red },
    // Half opaque white over the neutral grey: 128 + 128 * 127 / 255.
    Case { "half_is_blended_over_neutral", 0x80808080, red, 0xC0C0C0 },
    Case { "opaque_keeps_its_colour", 0xFF123456, red, 0x123456 },
    // An opaque pixel of exactly the key colour would vanish: nudged one unit.
    Case { "opaque_key_colour_is_nudged", 0xFFFF0000, red, 0xFF0100 },
    Case { "light_key_nudged_downwards", 0xFFFFFFFF, 0xFFFFFF, 0xFFFEFF },
    Case { "no_key_is_over_white", 0x00000000, std::nullopt, 0xFFFFFF },
    Case { "no_key_opaque", 0xFF00FF00, std::nullopt, 0x00FF00 }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(KeyPixels, HonoursTheStride)
{
    uint32_t rows[] = { 0xFF000001, 0x00000000, 0xDEADBEEF,
                        0x00000000, 0xFF000002, 0xDEADBEEF };
    auto pixels = artc::key_pixels(rows, 2, 2, 3, red);
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0], 0x000001u);
    EXPECT_EQ(pixels[1], red);
    EXPECT_EQ(pixels[2], red);
    EXPECT_EQ(pixels[3], 0x000002u);
}

}
