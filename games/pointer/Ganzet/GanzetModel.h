#pragma once

// The rules of Ganzet, with no window: four icons each hide a number; a
// large target number is the sum of two to four of them. The player opens an
// icon's properties from its context menu (only when it is the one selected
// icon) to learn its number, selects icons with Ctrl and click, lets go of
// Ctrl and drags the selection onto the left of the field. Only icons whose
// menu was opened move with the drag. A drop of a right sum there is a
// correct turn (a message "Σωστό!" with the title n/5 and a new deal);
// anything else sends the icons home. Five correct turns end the game.
//
// frmGame drives it: key_down()/key_up() from the keyboard, the press in two
// steps (find the icon, pop up the menu it asks for, then the selection),
// mouse_move() with the pointer's screen position, mouse_up() for the drop.
// The model holds no time of its own, so a recorded sequence of events (with
// the same draws) always replays to the same state.

#include "games/shell/Random.h"
#include "games/shell/PictureView.h"
#include "games/shell/WhiteMask.h"
#include "platform/raster/Raster.h"

#include <array>
#include <cstdint>
#include <string>

namespace ganzet {

constexpr int field_width = 755;  // picMain and picSource
constexpr int field_height = 408;
constexpr int form_width = 755;   // the window's design size: the field's last 7 rows lie outside it
constexpr int form_height = 401;
constexpr int icon_width = 117;
constexpr int icon_height = 117;
constexpr int icon_count = 4;
constexpr int rounds_to_win = 5;

struct Point {
    int32_t x = 0, y = 0;
    bool operator==(Point const&) const = default;
};

// Indexed by icon 1 to 4; [0] is empty.
extern std::array<Point, icon_count + 1> const home_positions;

// The drop area for an icon's top-left corner, both ends included.
constexpr int32_t drop_x_from = 0, drop_x_to = 264;
constexpr int32_t drop_y_from = 0, drop_y_to = 291;

struct IconSlot {
    int32_t X = 0, Y = 0;
    int32_t Look = 0; // 0 normal, 1 selected
    bool Selected = false;
    bool Grabbed = false;
    int32_t HomeX = 0, HomeY = 0;
    int32_t Number = 0;
    bool Inspected = false;
    bool operator==(IconSlot const&) const = default;
};

// picBase(0..1) and picBase2(0..1): the two looks and their masks.
struct Pictures {
    std::array<platform::Raster const*, 2> picBase {};
    std::array<platform::Raster const*, 2> picBase2 {};
};

constexpr int right_button = 2;

// The first step of a press: which icon, and whether its context menu opens.
struct Pressed {
    int icon = 0;           // 1 to 4; 0 when no icon is under the pointer
    bool open_menu = false; // pop up the menu (of icon `myIndex`) before the selection
    bool operator==(Pressed const&) const = default;
};

enum class Drop { None, Correct, Wrong };

class GanzetModel {
public:
    // The set-up: icons at home, the first deal from `random`, which the
    // model keeps for the later deals (it must outlive the model).
    GanzetModel(Pictures const&, games::Random&);

    // Keys: a press whose modifier state is exactly Ctrl holds Ctrl down;
    // any release after that counts as Ctrl released.
    void key_down(int shift);
    void key_up();

    // A press with `button` at (x, y) on picMain, in its two steps; the
    // pointer's screen position is taken in the second (a group drag starts
    // from it). mouse_down() runs both, for callers with no menu to show.
    Pressed press(int button, int x, int y);
    void select(int icon, Point screen);
    Pressed mouse_down(int button, int x, int y, Point screen);

    // The pointer (screen position) moved: true when icons moved.
    bool mouse_move(Point screen);
    // A release: Correct (mTries is one up; call next_turn() unless the game
    // is won), Wrong (the icons are home again) or None (no drag).
    Drop mouse_up();
    // After the message of a correct turn: icons home and a new deal.
    void next_turn();

    void DealRound();

    std::array<IconSlot, icon_count + 1> const& icons() const { return m_icons; }
    IconSlot const& icon(int i) const { return m_icons.at(size_t(i)); }
    int32_t TargetSum() const { return m_target_sum; }
    int32_t mTries() const { return m_tries; }
    int32_t SelCount() const { return m_sel_count; }
    int32_t SelSum() const { return m_sel_sum; }
    bool Dragging() const { return m_dragging; }
    bool CtrlDown() const { return m_ctrl_down; }
    bool CtrlReleased() const { return m_ctrl_released; }
    bool won() const { return m_tries >= rounds_to_win; }
    // The icon whose number the properties window shows (frmProperties.myIndex).
    int32_t myIndex() const { return m_my_index; }

    struct Area {
        int x, y, width, height;
    };
    Area area_of(int icon) const;

    // DrawIcons' icons inside `clip`: picSource there, then each icon 1 to 4
    // by the mask of its look (MERGEPAINT) and its look (SRCAND), except those
    // moving with a drag. The target number is printed over this, and the
    // moving icons over that (DrawMovingIcons), so a dragged icon covers the
    // number (compose_field does all three).
    void DrawIcons(platform::Raster& dest, shell::PictureView picSource, Area clip) const;
    void DrawMovingIcons(platform::Raster& dest, Area clip) const;
    // An icon that follows the pointer: selected and inspected while a drag runs.
    bool moves_with_drag(int icon) const;

    bool operator==(GanzetModel const& o) const
    {
        return m_icons == o.m_icons && m_target_sum == o.m_target_sum && m_tries == o.m_tries
            && m_sel_count == o.m_sel_count && m_sel_sum == o.m_sel_sum && m_dragging == o.m_dragging
            && m_ctrl_down == o.m_ctrl_down && m_ctrl_released == o.m_ctrl_released && m_press_point == o.m_press_point
            && m_my_index == o.m_my_index;
    }

    // Tests: a state set by hand.
    void set_icon(int i, IconSlot const& icon) { m_icons.at(size_t(i)) = icon; }

private:
    void draw_icon(platform::Raster& dest, int icon, Area clip) const;
    bool mask_black_at(int icon, int x, int y) const;
    void all_home();

    Pictures m_pictures;
    std::array<shell::MaskRuns, 2> m_runs; // each look's, for drawing it
    games::Random& m_random;
    std::array<IconSlot, icon_count + 1> m_icons {};
    int32_t m_target_sum = 0;
    int32_t m_tries = 0;
    int32_t m_sel_count = 0;
    int32_t m_sel_sum = 0;
    bool m_dragging = false;
    bool m_ctrl_down = false;
    bool m_ctrl_released = false;
    int16_t GrabX = 0, GrabY = 0;
    Point m_press_point;
    int32_t m_my_index = 0;
};

// "n/5": the title of the message of the n-th correct turn.
std::string correct_title(int tries);

// Where the target number starts on the field for a text of that size.
Point target_position(int text_width, int text_height);

}
