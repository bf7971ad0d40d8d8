#include "games/pointer/Mouse/MouseModel.h"

#include <algorithm>
#include <cmath>

namespace mouse {

namespace {

constexpr std::array<SpriteInfo, sprite_count> make_sprite_table()
{
    constexpr struct {
        std::string_view name;
        int width, height;
    } trail[trail_count] = {
        { "picStep01", 48, 20 }, { "picStep02", 49, 20 }, { "picStep03", 49, 24 }, { "picStep04", 45, 30 },
        { "picStep05", 27, 47 }, { "picStep06", 20, 48 }, { "picStep07", 37, 42 }, { "picStep08", 40, 39 },
        { "picStep09", 49, 19 }, { "picStep10", 48, 19 }, { "picStep11", 48, 28 }, { "picStep12", 39, 41 },
        { "picStep13", 26, 47 }, { "picStep14", 20, 49 }, { "picStep15", 42, 38 }, { "picStep16", 49, 22 },
        { "picStepLAST", 49, 68 }, { "picBarel", 79, 129 },
    };
    std::array<SpriteInfo, sprite_count> table {};
    for (int t = 0; t < trail_count; ++t)
        for (int e = 0; e < 2; ++e)
            table[size_t(2 * t + e)] = { trail[t].name, e, trail[t].width, trail[t].height };
    table[ghost_sprite(0)] = { "picGhost", 0, 56, 81 };
    table[ghost_sprite(1)] = { "picGhost", 1, 56, 81 };
    table[ghost_sprite(2)] = { "picGhost", 2, 49, 80 };
    return table;
}

constexpr auto sprite_table = make_sprite_table();

using enum Trail;
constexpr std::array<Step, step_count> steps { {
    { Step01, 10, 93 }, { Step02, 61, 122 }, { Step01, 114, 100 }, { Step02, 164, 128 }, { Step01, 206, 100 },
    { Step02, 264, 126 }, { Step01, 322, 100 }, { Step03, 386, 126 }, { Step04, 444, 106 }, { Step05, 444, 154 },
    { Step06, 505, 165 }, { Step07, 474, 228 }, { Step08, 410, 230 }, { Step09, 380, 290 }, { Step10, 334, 248 },
    { Step09, 288, 288 }, { Step10, 236, 250 }, { Step09, 192, 288 }, { Step10, 130, 250 }, { Step11, 100, 290 },
    { Step12, 37, 273 }, { Step13, 61, 330 }, { Step14, 18, 355 }, { Step15, 74, 406 }, { Step16, 72, 458 },
    { Step01, 145, 431 }, { Step16, 194, 466 }, { Step01, 253, 431 }, { Step16, 308, 461 }, { Step01, 366, 430 },
    { Step16, 418, 463 }, { StepLAST, 480, 426 }, { Barel, 550, 370 },
} };

// A step's rectangle within a stretch: x from..to, and y from..to where it
// narrows the stretch (both ends included).
struct Range {
    int step;
    int x0, x1;
    int y0 = -1, y1 = -1; // -1: the whole stretch
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && (y0 < 0 || (y >= y0 && y <= y1)); }
};

// How a stretch tests its ranges: only the first one that contains the
// point, or every one in turn.
enum class Test { FirstMatch, Each };

struct Stretch {
    int y0, y1;
    int look;
    Test test;
    std::vector<Range> ranges;
};

std::vector<Stretch> const stretches = {
    // A
    { 93, 140, 0, Test::FirstMatch,
        { { 1, 11, 59 }, { 2, 60, 109 }, { 3, 114, 162 }, { 4, 164, 213 }, { 5, 207, 253 }, { 6, 264, 313 },
            { 7, 323, 370 }, { 8, 387, 435 }, { 9, 444, 489 } } },
    // B
    { 155, 212, 2, Test::Each, { { 10, 444, 522, 155, 165 }, { 11, 444, 522, 166, 212 } } },
    // C
    { 228, 317, 1, Test::FirstMatch,
        { { 12, 436, 511 }, { 13, 411, 450 }, { 14, 380, 428 }, { 15, 335, 380 }, { 16, 288, 336 }, { 17, 236, 284 },
            { 18, 192, 240 }, { 19, 130, 178 }, { 20, 100, 148 }, { 21, 38, 76 } } },
    // D
    { 330, 402, 2, Test::Each, { { 22, 18, 86, 330, 376 }, { 23, 18, 86, 355, 402 } } },
    // E: step 24 on its own first, then the first match of the rest (below).
    { 406, 484, 0, Test::FirstMatch,
        { { 25, 72, 120 }, { 26, 125, 193 }, { 27, 195, 242 }, { 28, 254, 300 }, { 29, 308, 356 }, { 30, 366, 413 },
            { 31, 418, 466 }, { 32, 480, 528 } } },
};
constexpr Range stretch_e_first { 24, 75, 115 };

}

SpriteInfo const& sprite_info(int sprite) { return sprite_table.at(size_t(sprite)); }
Step const& step(int k) { return steps.at(size_t(k - 1)); }

int round_half_even(double value) { return int(std::nearbyint(value)); }

void MouseModel::try_light(int k)
{
    for (int before = 1; before < k; ++before)
        if (!lit(before))
            return;
    m_steps[size_t(k - 1)] = 1;
    // The goal lights the barrel with it.
    if (k == 32)
        m_steps[32] = 1;
}

void MouseModel::mouse_move(int x, int y)
{
    // The figure stands centred on the pointer, its feet 20 pixels below it;
    // its size is that of the look it has before this move.
    auto const& look = sprite_info(ghost_sprite(m_look));
    m_figure = { round_half_even(x - look.width / 2.0), y - look.height + 20 };

    for (size_t s = 0; s < stretches.size(); ++s) {
        auto const& stretch = stretches[s];
        if (y < stretch.y0 || y > stretch.y1)
            continue;
        m_look = stretch.look;
        if (s == 4 && stretch_e_first.contains(x, y))
            try_light(stretch_e_first.step);
        for (auto const& range : stretch.ranges) {
            if (stretch.test == Test::FirstMatch) {
                // The first range holding x owns the point, even where its y does not.
                if (x < range.x0 || x > range.x1)
                    continue;
                if (range.contains(x, y))
                    try_light(range.step);
                break;
            }
            if (range.contains(x, y))
                try_light(range.step);
        }
        return; // the stretches do not overlap
    }
}

Frame MouseModel::frame() const
{
    Frame frame;
    frame.reserve(step_count + 1);
    for (int k = 1; k <= step_count; ++k) {
        auto const& s = step(k);
        frame.push_back({ trail_sprite(s.sprite, lit(k) ? 1 : 0), s.x, s.y });
    }
    frame.push_back({ ghost_sprite(m_look), m_figure.x, m_figure.y });
    return frame;
}

int MouseModel::lit_count() const { return int(std::count(m_steps.begin(), m_steps.end(), 1)); }

void MouseModel::light_up_to(int k)
{
    for (int i = 0; i < step_count; ++i)
        m_steps[size_t(i)] = i < k ? 1 : 0;
}

void MouseModel::render(myTransparentModule::BlitTarget back_buffer, Frame const& frame, SpriteSet const& sprites,
    Area part)
{
    for (auto const& item : frame) {
        auto* sprite = sprites[size_t(item.sprite)];
        if (!sprite)
            continue;
        if (item.x >= part.x + part.width || item.y >= part.y + part.height || item.x + sprite->width() <= part.x
            || item.y + sprite->height() <= part.y)
            continue;
        // Keyed straight onto the buffer: the same pixels as the masked draw
        // through its four scratch pictures, without them on every move.
        myTransparentModule::TransparentBltNew(back_buffer.raster, *sprite, int16_t(item.x), int16_t(item.y), key_colour);
    }
}

}
