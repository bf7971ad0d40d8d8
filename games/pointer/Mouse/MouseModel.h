#pragma once

// The rules of Mouse, with no window: a trail of 31 footprints in five
// stretches ends at a goal mark and a barrel (33 steps in all). A figure
// hangs under the pointer; moving the pointer over the steps in their order
// lights them, one only when every one before it is lit. Lighting the goal
// lights the barrel too, and the game ends on the next check of Timer2.
//
// frmGame drives it: mouse_move() on a MouseMove of Picture1, frame() on
// every Timer1 tick to know what to draw, goal_reached() on every Timer2
// tick. The model holds no time of its own, so a recorded pointer path
// always replays to the same state.

#include "games/shell/myTransparentModule.h"
#include "platform/raster/Raster.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mouse {

constexpr int field_width = 640;
constexpr int field_height = 545;

// Every sprite has its background painted in this colour.
constexpr platform::Color key_colour = platform::rgb(80, 61, 113);

constexpr int step_count = 33;

// The trail's sprite arrays, each with element 0 (unlit) and 1 (lit):
// picStep01..picStep16, picStepLAST, picBarel.
enum class Trail : uint8_t {
    Step01, Step02, Step03, Step04, Step05, Step06, Step07, Step08,
    Step09, Step10, Step11, Step12, Step13, Step14, Step15, Step16,
    StepLAST, Barel,
};
constexpr int trail_count = 18;
constexpr int look_count = 3; // picGhost(0..2)

// Every picture: trail sprite t, element e is number 2 * t + e; the
// figure's looks follow (picGhost(0..2) = 36..38).
constexpr int sprite_count = 2 * trail_count + look_count;
constexpr int trail_sprite(Trail t, int element) { return 2 * int(t) + element; }
constexpr int ghost_sprite(int look) { return 2 * trail_count + look; }

struct SpriteInfo {
    std::string_view name; // "picStep01", ..., "picBarel", "picGhost"
    int index;             // the array element
    int width;
    int height;
};
SpriteInfo const& sprite_info(int sprite);

// Step k (1..33): its trail sprite and its place on the field.
struct Step {
    Trail sprite;
    int x, y;
};
Step const& step(int k);

struct Point {
    int x, y;
    bool operator==(Point const&) const = default;
};

// A part of the field, in field pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(Area const&) const = default;
};

struct DrawItem {
    int sprite;
    int x, y;
    bool operator==(DrawItem const&) const = default;
};

// A frame: the 33 steps in order, then the figure.
using Frame = std::vector<DrawItem>;

// The pictures to draw, by sprite number; a null entry draws nothing. The
// masked blit writes into them during a call and puts them back.
using SpriteSet = std::array<platform::Raster*, sprite_count>;

class MouseModel {
public:
    MouseModel() = default; // all steps unlit, the figure at (10, 50) with look 0

    // MouseMove of Picture1 at (x, y) in field pixels.
    void mouse_move(int x, int y);

    // What Timer1 draws now.
    Frame frame() const;
    // Timer2: the game ends once the goal and the barrel are lit.
    bool goal_reached() const { return lit(32) && lit(33); }

    bool lit(int k) const { return m_steps.at(size_t(k - 1)) != 0; }
    int lit_count() const;
    Point figure() const { return m_figure; }
    int look() const { return m_look; }

    // For tests: steps 1 to k lit, the rest unlit.
    void light_up_to(int k);

    bool operator==(MouseModel const&) const = default;

    // Frame cycle step 1: the frame's sprites onto the back buffer with the
    // key colour, as the masked TransparentBltNew leaves them. With a part of the field
    // given, only the sprites that reach it are drawn (the others would
    // change none of its pixels).
    static void render(myTransparentModule::BlitTarget back_buffer, Frame const&, SpriteSet const&,
        Area = { 0, 0, field_width, field_height });

private:
    // Lights step k when every step before it is lit.
    void try_light(int k);

    std::array<uint8_t, step_count> m_steps {};
    Point m_figure { 10, 50 };
    int m_look = 0;
};

// Rounds to the nearest whole number, halves to the even one, as the
// classic toolkit rounds.
int round_half_even(double);

}
