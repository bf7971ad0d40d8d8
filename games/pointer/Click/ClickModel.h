#pragma once

// The rules of Click, with no window: three targets travel a closed track of
// twelve straight parts; on five parts the track passes a click zone, where a
// target is drawn larger and a left click on the zone knocks it off with a
// three-frame shrinking fall. The game is over at the end of the tick in which
// the last target's last fall frame was drawn.
//
// frmGame drives it: tick() on every Timer1 tick, mouse_down() on a MouseDown
// of Label1(index), render() to compose the frame's sprites onto picSource.
// The model holds no time of its own, so a recorded sequence of ticks and
// clicks always replays to the same state. A tick and a click are separate
// calls that never interleave: frmGame must not run one inside the other
// (a DoEvents inside the tick handler lets a MouseDown run after the tick's
// moves, never in the middle of them).

#include "platform/raster/Raster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace click {

// Every sprite of the game: picTarget(0..6, 8..10) (there is no 7), then
// picFallUp(0..2), picFallLeft(0..2), picFallRight(0..2).
enum class SpriteId : uint8_t {
    Target0, Target1, Target2, Target3, Target4, Target5, Target6, Target8, Target9, Target10,
    FallUp0, FallUp1, FallUp2,
    FallLeft0, FallLeft1, FallLeft2,
    FallRight0, FallRight1, FallRight2,
};
constexpr int sprite_count = 19;

struct SpriteInfo {
    SpriteId id;
    std::string_view name; // the sprite array's name: "picTarget", "picFallUp", ...
    int index;             // its index in that array
    int width;             // pixels
    int height;
};

// Indexed by int(SpriteId).
extern std::array<SpriteInfo, sprite_count> const sprite_table;
SpriteInfo const& sprite_info(SpriteId);
// The sprite of picTarget(picture), for picture 0..6 and 8..10; empty otherwise.
std::optional<SpriteId> target_sprite(int picture);

// Every sprite has its background painted in this colour (red).
constexpr platform::Color key_colour = platform::rgb(255, 0, 0);

constexpr int field_width = 700;
constexpr int field_height = 546;

enum Direction : int32_t { Left = 1, Right = 2, Up = 3, Down = 4 };
enum class State : int32_t { Moving, Hit };

// One target; numbered 1 to 3 in the game (targets()[0] is target 1).
struct Target {
    int32_t direction = Up;
    int32_t picture = 0;   // picTarget index drawn while moving
    State state = State::Moving;
    int32_t x = 0;         // field position of the sprite's top-left corner
    int32_t y = 0;
    bool alive = true;     // until the fall has ended
    int32_t fall_step = 0; // 0, 1 or 2: the fall frame drawn next

    bool operator==(Target const&) const = default;
};

// A click zone Label1(index): its place on picMain in pixels.
struct Zone {
    int left, top, width, height;
};
extern std::array<Zone, 5> const zones;

// Mouse buttons as the MouseDown event numbers them; only the left one counts.
constexpr int left_button = 1;

struct DrawItem {
    SpriteId sprite;
    int x, y;

    bool operator==(DrawItem const&) const = default;
};

// The frame a tick produced: sprites in draw order (later ones cover earlier ones).
struct Frame {
    std::vector<DrawItem> draws;
    bool game_over = false; // no target left alive: run the exit action

    bool operator==(Frame const&) const = default;
};

// The picture to draw on each sprite: sprites[int(SpriteId)]. A null entry draws nothing.
using SpriteSet = std::array<platform::Raster const*, sprite_count>;

class ClickModel {
public:
    ClickModel(); // the three targets at their start values
    explicit ClickModel(std::array<Target, 3> const& targets); // from a given state

    // The set-up frame: the three targets with their start pictures, 1 then 2 then 3.
    Frame first_frame() const;

    // One Timer1 tick: moves or advances every living target (1, 2, 3) and
    // returns what to draw.
    Frame tick();

    // A MouseDown on zone `zone_index` (0..4) with `button`: the number (1..3)
    // of the target knocked off, or empty. At most one target per click, the
    // lowest number first; buttons other than the left one do nothing.
    std::optional<int> mouse_down(int zone_index, int button);

    std::array<Target, 3> const& targets() const { return m_targets; }
    Target const& target(int number) const { return m_targets.at(size_t(number - 1)); }
    bool any_alive() const;
    int64_t ticks() const { return m_ticks; }

    // Frame cycle step 1: draws the frame's sprites onto the back buffer with
    // TransparentBltNew and the red key colour.
    static void render(platform::Raster& back_buffer, Frame const&, SpriteSet const&);

    bool operator==(ClickModel const&) const = default;

private:
    std::array<Target, 3> m_targets;
    int64_t m_ticks = 0;
};

// Exposed for tests and tools: the track step after a one-pixel move, and the
// hit test of one zone.
void track_step(Target&);
bool in_hit_window(int zone_index, Target const&);

}
