#pragma once

// The rules of Tambor, with no window: over a sky with two cloud strips
// drifting in opposite directions a target pops up at a random place after a
// random pause of 1 to 5 seconds, with a countdown from 5 on it. A press of
// any mouse button on the countdown label is a hit and throws the pointer
// back to the middle of the screen; a countdown that reaches 0 is a miss.
// After the tenth hit the game ends when the following pause runs out.
//
// frmGame drives it: animation_frame() on every Timer4 tick, pause_ended()
// on Timer1, countdown_tick() on Timer2, label_mouse_down() on a MouseDown of
// targetLabel. The model says how Timer1 and Timer2 are to run (timer1(),
// timer2()) and what each event draws. It holds no time of its own and takes
// every random draw from the given source, so a recorded sequence of events
// with scripted draws always replays to the same state.

#include "games/shell/Random.h"
#include "platform/raster/Raster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tambor {

enum class SpriteId : uint8_t { Cloud01, Cloud02, Elikas, Target, Target2 };
constexpr int sprite_count = 5;

struct SpriteInfo {
    SpriteId id;
    std::string_view name; // cloud01, cloud02, picElikas, picTarget, picTarget2
    int width;             // pixels
    int height;
    platform::Color key;   // the colour that is not drawn
};

// Indexed by int(SpriteId).
extern std::array<SpriteInfo, sprite_count> const sprite_table;
SpriteInfo const& sprite_info(SpriteId);

// Picture1 and picSource.
constexpr int field_width = 679;
constexpr int field_height = 564;
// The background picture on picSource; below it a black strip remains.
constexpr int background_width = 687;
constexpr int background_height = 510;

constexpr int cloud01_y = 350;
constexpr int cloud02_y = 400;
constexpr int cloud01_start = -1378;
constexpr int cloud02_start = 0;
// picElikas centred on the bottom edge of picSource.
constexpr int elikas_x = 256; // Round(679 / 2 - 167 / 2)
constexpr int elikas_y = 480; // 564 - 84

// The counter "10 - hits", printed after every copy to Picture1.
constexpr int counter_x = 10;
constexpr int counter_y = 520;
constexpr int hits_to_win = 10;

// targetLabel: 113 x 129 until the first target is placed, then 53 x 53,
// (tx, ty + 10): the clickable square is the target shifted 10 pixels down.
constexpr int label_first_width = 113;
constexpr int label_first_height = 129;
constexpr int target_size = 53;
constexpr int label_offset_y = 10;

constexpr int countdown_start = 5;
constexpr int countdown_interval_ms = 1000;
constexpr int pause_min_ms = 1000;
constexpr int pause_values = 4001; // 1000 to 5000 ms

// How a timer of the window is to run. `starts` counts every (re)start, so
// the window gives the timer a fresh period each time the count changes.
struct TimerState {
    int interval = 0; // ms
    bool enabled = false;
    uint32_t starts = 0;

    bool operator==(TimerState const&) const = default;
};

struct LabelState {
    bool visible = false;
    int x = 0, y = 0;
    int width = label_first_width;
    int height = label_first_height;
    std::string caption;

    bool operator==(LabelState const&) const = default;
};

struct State {
    int32_t successTime = 0; // hits so far
    int cloud1_x = cloud01_start;
    int cloud2_x = cloud02_start;
    int tx = 0, ty = 0;
    bool showing = false; // a target is up
    int countdown = 0;
    int pause = 0;        // ms
    TimerState timer1;    // the pause
    TimerState timer2;    // the countdown
    LabelState label;     // targetLabel
    bool game_over = false;

    bool operator==(State const&) const = default;
};

struct DrawItem {
    SpriteId sprite;
    int x, y;

    bool operator==(DrawItem const&) const = default;
};

// What one event draws onto picSource before it is copied to Picture1 (and
// the counter printed over it).
struct Frame {
    std::vector<DrawItem> draws;
    bool warp_pointer = false; // throw the pointer back to the screen's centre

    bool operator==(Frame const&) const = default;
};

// The picture to draw on each sprite: sprites[int(SpriteId)]. An empty one draws nothing.
using SpriteSet = std::array<platform::RasterView, sprite_count>;

class TamborModel {
public:
    // Set-up: the first pause drawn and Timer1 started with it, the clouds
    // at their start places, no target.
    explicit TamborModel(games::Random&);
    TamborModel(games::Random&, State const&); // from a given state

    // The set-up frame: the clouds and the fixed picture.
    Frame first_frame() const;
    // Timer4: the clouds drift one pixel and wrap; the target (if up), the
    // clouds and the fixed picture are drawn.
    Frame animation_frame();
    // Timer1: after ten hits the game is over (nothing drawn); otherwise a
    // new target with its countdown at 5.
    std::optional<Frame> pause_ended();
    // Timer2: the countdown one lower; at 0 the target goes (a miss) and a
    // new pause starts.
    std::optional<Frame> countdown_tick();
    // MouseDown on targetLabel, any button: a hit while the label shows.
    std::optional<Frame> label_mouse_down(int button);

    State const& state() const { return m_state; }
    TimerState const& timer1() const { return m_state.timer1; }
    TimerState const& timer2() const { return m_state.timer2; }
    LabelState const& label() const { return m_state.label; }
    bool game_over() const { return m_state.game_over; }
    // The counter as it is printed: the number 10 - hits with a blank before it.
    std::string counter_text() const;

    // Draws the frame's sprites onto the back buffer with TransparentBltNew,
    // each with its own key colour.
    static void render(platform::Raster& back_buffer, Frame const&, SpriteSet const&);

private:
    void draw_scene(Frame&) const; // the clouds and the fixed picture
    void start_pause();
    void place_target();

    games::Random* m_random;
    State m_state;
};

// The target's place from two draws and the label's size at that moment:
// tx = Int(679 Rnd + 1), ty = Int(350 Rnd + 1), moved away from the edges.
std::pair<int, int> target_place(games::Random&, int label_width, int label_height);

// The ordinary print form of a whole number: a blank before a number that is
// not negative ("10" -> " 10").
std::string print_form(int);

}
