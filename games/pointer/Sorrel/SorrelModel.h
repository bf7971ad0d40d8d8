#pragma once

// The rules of Sorrel, with no window: four figures walk for ever through a
// building of four floors joined by ladders; five trap doors lie in the
// floors. A double click on a door while a figure walks over it drops that
// figure into the cage under the floor; the door shows open for 15 frames and
// is used up. When all four are caught the game ends within a second.
//
// frmGame drives it: frame() on every Timer1 tick, frame_number_tick() on
// Timer2, end_tick() on Timer3, double_click() on a DblClick of
// checkLabel(index). The model says which timers still run. It holds no time
// of its own and draws nothing at random, so a recorded sequence of events
// always replays to the same state.

#include "platform/raster/Raster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorrel {

enum class SpriteId : uint8_t {
    CharRight0, CharRight1, CharRight2,
    CharLeft0, CharLeft1, CharLeft2,
    Climb0, Climb1,
    Trapped,
    OpenCage1, OpenCage2, OpenCage3, OpenCage4, OpenCage5,
};
constexpr int sprite_count = 14;

struct SpriteInfo {
    SpriteId id;
    std::string_view name; // the sprite array's name: "picCharRight", ...
    int index;             // its index in that array (-1: not an array)
    int width;             // pixels
    int height;
};

// Indexed by int(SpriteId).
extern std::array<SpriteInfo, sprite_count> const sprite_table;
SpriteInfo const& sprite_info(SpriteId);

// Every figure sprite has its background in this colour; the open doors are
// copied without one.
constexpr platform::Color key_colour = platform::rgb(253, 221, 78);

constexpr int field_width = 473;
constexpr int field_height = 473;

// Movement codes and looks of a figure.
enum Movement : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };
constexpr int32_t look_right = 3;
constexpr int32_t look_left = 2;
// Climbing looks are 0 (up a ladder) and 1 (down the chute).

struct Figure {
    int32_t x = 0, y = 0;          // top-left corner on the field
    int32_t width = 22, height = 35;
    int32_t movement = Right;
    bool free = true;              // false once caught
    int32_t look = look_right;

    bool operator==(Figure const&) const = default;
};

// A trap door checkLabel(d): its label (54 x 47) and where its pictures go.
struct Door {
    int left, top;
    int floor;                 // 1 (bottom) to 4 (top)
    int open_x, open_y;        // picOpenCage(d)
    int cage_x, cage_y;        // picTrapped of a figure caught there
};
constexpr int door_width = 54;
constexpr int door_height = 47;
extern std::array<Door, 5> const doors; // doors[0] is door 1
constexpr int door_open_frames = 15;

struct State {
    std::array<Figure, 4> figures;       // figures[0] is figure 1
    std::array<bool, 5> door_open {};    // showing open
    std::array<int, 5> door_ticks {};    // frames shown open so far
    std::string used_doors;              // the numbers of the doors used so far
    int64_t frame_number = 0;            // picks the walking and climbing frames
    bool timer1 = true;                  // the frames
    bool timer2 = true;                  // the frame number
    bool game_over = false;

    bool operator==(State const&) const = default;
};

struct DrawItem {
    SpriteId sprite;
    int x, y;

    bool operator==(DrawItem const&) const = default;
};

// What one event draws onto picSource before it is copied to Picture1:
// sprites in draw order, the figures with the key colour, the open doors plainly.
struct Frame {
    std::vector<DrawItem> draws;

    bool operator==(Frame const&) const = default;
};

// The result of a double click on a door.
struct Catch {
    int figure = 0;                 // 1 to 4, or 0 when nobody was caught
    std::optional<Frame> last_frame; // after the fourth catch: the frame to show

    bool operator==(Catch const&) const = default;
};

// The pictures to draw: sprites[int(SpriteId)]. A null entry draws nothing.
using SpriteSet = std::array<platform::Raster*, sprite_count>;

class SorrelModel {
public:
    SorrelModel(); // the four figures at their start, the doors closed
    explicit SorrelModel(State const&);

    // The set-up frame: figure 1 with its first walking frame.
    Frame first_frame() const;
    // Timer1: every free figure moves a pixel, is drawn and takes its route;
    // the caught ones are drawn in their cages; the open doors are counted
    // and drawn.
    Frame frame();
    // Timer2: the frame number + 1.
    void frame_number_tick();
    // Timer3: true when the game is over (Timer1 and Timer2 both stopped).
    bool end_tick();
    // DblClick of checkLabel(door), door 1 to 5.
    Catch double_click(int door);

    State const& state() const { return m_state; }
    Figure const& figure(int number) const { return m_state.figures.at(size_t(number - 1)); }
    bool game_over() const { return m_state.game_over; }

    // Draws the frame onto the back buffer: the figures keyed by the key
    // colour (the pixels the masked transparent draw gives), the doors with a
    // plain copy.
    static void render(platform::Raster& back_buffer, Frame const&, SpriteSet const&);

private:
    void check();
    State m_state;
};

// The route: after a move, the figure's new movement code (and look, and
// for the turns at the ladders, its new place).
int32_t GetDirection(Figure&);

// The cage picture's place for a figure caught with its top at y (and x on
// floor 2, which has two doors); empty for a y that is no floor's.
std::optional<std::pair<int, int>> cage_of(Figure const&);

// Whether door d (1 to 5) catches the figure: overlapping across, feet 8 or
// 9 pixels above the door's top.
bool over_door(int door, Figure const&);

}
