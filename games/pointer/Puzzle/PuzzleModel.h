#pragma once

// The rules of Puzzle, with no window: nine jigsaw pieces lie on the right of
// the field; a press on a piece's outline (any button) picks it up, the piece
// follows the pointer, and a release within 5 pixels of its place snaps it in
// for good. The game is over when the ninth piece is placed.
//
// frmGame drives it: mouse_down(), mouse_move() and mouse_up() from the
// events of picMain, DrawPuzzle() to compose the field. The model holds no
// time of its own, so a recorded sequence of mouse events always replays to
// the same state.

#include "games/shell/PictureView.h"
#include "games/shell/WhiteMask.h"
#include "platform/raster/Raster.h"

#include <array>
#include <cstdint>

namespace puzzle {

constexpr int field_width = 750;  // picMain
constexpr int field_height = 400;
constexpr int source_width = 790; // picSource: the field shows its left 750 x 400
constexpr int source_height = 400;
constexpr int piece_count = 9;

// Both ends included.
struct Range {
    int32_t from, to;
    bool contains(int32_t v) const { return v >= from && v <= to; }
};

// One piece's fixed facts.
struct PieceInfo {
    int width, height;
    int32_t start_x, start_y;
    Range accepted_x, accepted_y;
    int32_t placed_x, placed_y;
};

// Indexed by piece number 1 to 9; [0] is empty.
extern std::array<PieceInfo, piece_count + 1> const pieces;

struct PuzzlePiece {
    int32_t X = 0;
    int32_t Y = 0;
    bool Placed = false;
    bool operator==(PuzzlePiece const&) const = default;
};

// picBase(i) and picBase2(i), for i = 1 to 9 ([0] unused): each piece on pure
// white, and its mask (the outline filled black on white).
struct PieceImages {
    std::array<platform::Raster const*, piece_count + 1> picBase {};
    std::array<platform::Raster const*, piece_count + 1> picBase2 {};
};

class PuzzleModel {
public:
    // The set-up: every piece at its start position, loose. The masks are
    // read where a press lands; they must outlive the model.
    explicit PuzzleModel(PieceImages const&);

    // A mouse button (any) pressed at (x, y) on picMain: true when a drag began.
    bool mouse_down(int x, int y);
    // The pointer moved to (x, y): true when a piece moved (the field changed).
    bool mouse_move(int x, int y);
    // A mouse button released: true when a drag ended (the field is drawn
    // again, which may end the game).
    bool mouse_up();

    bool all_placed() const;

    std::array<PuzzlePiece, piece_count + 1> const& Pieces() const { return m_pieces; }
    PuzzlePiece const& piece(int number) const { return m_pieces.at(size_t(number)); }
    bool Dragging() const { return m_dragging; }
    int32_t DragPiece() const { return m_drag_piece; }
    // Where piece `number` covers the field now.
    struct Area {
        int x, y, width, height;
    };
    Area area_of(int number) const;

    // DrawPuzzle's picture, composed inside `clip` only (the rest of `dest` is
    // left alone): picSource's part there, then each piece 1 to 9 with its
    // mask by MERGEPAINT and itself by SRCAND.
    void DrawPuzzle(platform::Raster& dest, shell::PictureView picSource, Area clip) const;

    bool operator==(PuzzleModel const& other) const
    {
        return m_pieces == other.m_pieces && m_dragging == other.m_dragging && m_drag_piece == other.m_drag_piece
            && GrabOffsetX == other.GrabOffsetX && GrabOffsetY == other.GrabOffsetY;
    }

    // Tests: a state set by hand.
    void set_piece(int number, PuzzlePiece const& piece) { m_pieces.at(size_t(number)) = piece; }

private:
    bool mask_black_at(int number, int x, int y) const;

    PieceImages m_images;
    std::array<shell::MaskRuns, piece_count + 1> m_runs; // each piece's, for drawing it
    std::array<PuzzlePiece, piece_count + 1> m_pieces {};
    bool m_dragging = false;
    int32_t m_drag_piece = 0;
    float GrabOffsetX = 0; // the piece's position minus the pointer's at the press
    float GrabOffsetY = 0;
};

}
