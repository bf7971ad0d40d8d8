#pragma once

// The rules of Velloc, with no window: four identical photos in a row, each
// secretly one of the elements water, earth, fire and wind (a random
// permutation). A right press on a photo asks for its context menu, whose
// "Ιδιότητες" shows the element's picture; a left drag carries the photo,
// kept inside the field, and a release on its own element's place sorts it
// (the element's mark shows there); anywhere else it goes back home. The
// game is over when all four are sorted.
//
// frmGame drives it: mouse_down(), mouse_move() and mouse_up() from picMain,
// DrawPhotos() to compose the field; it pops up the menu the press asks for.
// The model holds no time of its own, so a recorded sequence of mouse events
// (with the same draws) always replays to the same state.

#include "games/shell/Random.h"
#include "games/shell/PictureView.h"
#include "games/shell/WhiteMask.h"
#include "platform/raster/Raster.h"

#include <array>
#include <cstdint>
#include <string>

namespace velloc {

constexpr int field_width = 755; // picMain and picSource
constexpr int field_height = 408;
constexpr int form_width = 778;  // the window's design size, by which it is centred
constexpr int form_height = 541;
constexpr int photo_width = 120; // picBase and picBase2
constexpr int photo_height = 120;
constexpr int photo_count = 4;

enum ElementId : int32_t { Water = 1, Earth = 2, Fire = 3, Wind = 4 };

struct Range {
    int32_t from, to; // both included
    bool contains(int32_t v) const { return v >= from && v <= to; }
};

struct Point {
    int32_t x, y;
    bool operator==(Point const&) const = default;
};

// An element's place on the board.
struct ElementPlace {
    Range accepted_x, accepted_y; // for the photo's top-left corner
    Point snap;                   // where a sorted photo stays, undrawn
    Point mark;                   // where its mark is drawn
    int mark_width, mark_height;
};

// Indexed by element 1 to 4; [0] is empty.
extern std::array<ElementPlace, 5> const element_places;
// Indexed by slot 1 to 4; [0] is empty.
extern std::array<Point, 5> const home_positions;

struct PhotoSlot {
    int32_t X = 0;
    int32_t Y = 0;
    bool Held = false;
    int32_t Element = 0;
    bool Done = false;
    bool operator==(PhotoSlot const&) const = default;
};

// picBase, picBase2 and the marks picWater, picEarth, picFire, picWind
// (marks[element], [0] unused).
struct Pictures {
    platform::Raster const* picBase = nullptr;
    platform::Raster const* picBase2 = nullptr;
    std::array<platform::Raster const*, 5> marks {};
};

// Mouse buttons as the events number them.
constexpr int right_button = 2;

// What a press asks of the window.
struct Press {
    enum Kind { Nothing, ContextMenu, Drag };
    Kind kind = Nothing;
    int slot = 0; // the photo pressed, 1 to 4
    bool operator==(Press const&) const = default;
};

class VellocModel {
public:
    // The set-up: the photos at home, the elements dealt from `random`. The
    // pictures are read where a press lands and when drawing; they must
    // outlive the model.
    VellocModel(Pictures const&, games::Random&);

    // A press with `button` at (x, y) on picMain.
    Press mouse_down(int button, int x, int y);
    // The pointer moved: true when a photo moved.
    bool mouse_move(int x, int y);
    // A button released: the photos are put back or sorted, and the field is
    // drawn again (which ends the game when the fourth is sorted).
    void mouse_up();

    bool all_done() const;
    // The element whose picture the properties window shows (frmInfo.myPhoto).
    int32_t myPhoto() const { return m_my_photo; }
    std::array<PhotoSlot, photo_count + 1> const& photos() const { return m_photos; }
    PhotoSlot const& photo(int slot) const { return m_photos.at(size_t(slot)); }
    bool Dragging() const { return m_dragging; }
    int32_t DragSlot() const { return m_drag_slot; }

    struct Area {
        int x, y, width, height;
    };
    // Where a photo (or, when done, its mark) covers the field.
    Area area_of(int slot) const;

    // DrawPhotos' picture inside `clip`: picSource there, then each photo
    // 1 to 4, by its mask (MERGEPAINT) and itself (SRCAND) when not done, or
    // its element's mark (SRCAND alone) when done.
    void DrawPhotos(platform::Raster& dest, shell::PictureView picSource, Area clip) const;

    bool operator==(VellocModel const& other) const
    {
        return m_photos == other.m_photos && m_dragging == other.m_dragging && m_drag_slot == other.m_drag_slot
            && m_my_photo == other.m_my_photo && GrabOffsetX == other.GrabOffsetX && GrabOffsetY == other.GrabOffsetY;
    }

    // Tests: a state set by hand.
    void set_photo(int slot, PhotoSlot const& photo) { m_photos.at(size_t(slot)) = photo; }

private:
    void deal(games::Random&);
    bool mask_black_at(int x, int y) const;

    Pictures m_pictures;
    shell::MaskRuns m_photo_runs; // picBase's, for drawing it
    std::array<PhotoSlot, photo_count + 1> m_photos {};
    bool m_dragging = false;
    int32_t m_drag_slot = 0;
    int32_t m_my_photo = 0;
    float GrabOffsetX = 0;
    float GrabOffsetY = 0;
};

// The caption of the first item of slot k's context menu: "Φωτογραφία k".
std::string menu_caption(int slot);

}
