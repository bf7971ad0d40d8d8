#include "platform/engine/DrawList.h"

#include <gtest/gtest.h>

using platform::engine::Damage;
using platform::engine::DrawOp;
using platform::engine::TileRect;

namespace {

DrawOp glyph(int x, int y) { return { DrawOp::Kind::Picture, x, y, 64, 64, 0, 3, 128, 0 }; }
DrawOp score(uint64_t text) { return { DrawOp::Kind::Picture, 9, 589, 60, 20, 0, text, 0, 0 }; }

std::vector<TileRect> changes(std::vector<DrawOp> const& before, std::vector<DrawOp> const& now)
{
    Damage changed;
    changed.resize(480, 640);
    platform::engine::mark_changes(before, now, changed);
    return changed.rectangles();
}

TEST(DrawList, OnlyWhatDiffersIsDrawnAgain)
{
    std::vector<DrawOp> frame { score(1ull << 32), glyph(200, 300) };
    EXPECT_TRUE(changes(frame, frame).empty()) << "nothing moved";
    // A letter more (the lists differ in length): only its place.
    EXPECT_EQ(changes(frame, { glyph(300, 100), frame[0], frame[1] }), (std::vector<TileRect> { { 288, 96, 80, 80 } }));

    // The letter one pixel lower: its old and new place, not the score line.
    EXPECT_EQ(changes(frame, { score(1ull << 32), glyph(200, 301) }), (std::vector<TileRect> { { 192, 288, 80, 80 } }));
    // A new score text: only the score line.
    EXPECT_EQ(changes(frame, { score((1ull << 32) + 1), glyph(200, 300) }),
        (std::vector<TileRect> { { 0, 576, 80, 48 } }));
    // A letter gone (hit): its place gets the background back.
    EXPECT_EQ(changes(frame, { frame[0] }), (std::vector<TileRect> { { 192, 288, 80, 80 } }));
    // Another glyph of the same texture at the same place is a change.
    DrawOp other = glyph(200, 300);
    other.source_x = 192;
    EXPECT_EQ(changes(frame, { frame[0], other }), (std::vector<TileRect> { { 192, 288, 80, 80 } }));
    // A dot fading (same place, new alpha) is a change.
    DrawOp dot { DrawOp::Kind::Box, 40, 40, 2, 2, 0xFFFFFF00 };
    DrawOp faded = dot;
    faded.colour = 0x80FF8000;
    EXPECT_EQ(changes({ dot }, { faded }), (std::vector<TileRect> { { 32, 32, 16, 16 } }));
}

}
