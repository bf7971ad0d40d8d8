#include "games/pointer/Puzzle/PuzzleModel.h"

#include "games/shell/WhiteMask.h"

#include <algorithm>
#include <cmath>

namespace puzzle {

// Each accepted range is the place's coordinate plus or minus 5. Piece 6 sits
// at X = 201 and piece 8 at Y = 217: their tabs reach into piece 5.
std::array<PieceInfo, piece_count + 1> const pieces { {
    {},
    { 116, 117, 400, 10, { 12, 22 }, { 28, 38 }, 17, 33 },
    { 118, 117, 520, 17, { 112, 122 }, { 28, 38 }, 117, 33 },
    { 100, 119, 630, 4, { 212, 222 }, { 28, 38 }, 217, 33 },
    { 117, 116, 380, 130, { 12, 22 }, { 129, 139 }, 17, 134 },
    { 100, 100, 510, 140, { 112, 122 }, { 129, 139 }, 117, 134 },
    { 116, 117, 600, 120, { 196, 206 }, { 129, 139 }, 201, 134 },
    { 117, 99, 390, 260, { 12, 22 }, { 229, 239 }, 17, 234 },
    { 117, 116, 500, 265, { 112, 122 }, { 212, 222 }, 117, 217 },
    { 99, 99, 615, 267, { 212, 222 }, { 229, 239 }, 217, 234 },
} };

PuzzleModel::PuzzleModel(PieceImages const& images)
    : m_images(images)
{
    for (int i = 1; i <= piece_count; ++i)
        if (images.picBase[size_t(i)] && images.picBase2[size_t(i)])
            m_runs[size_t(i)] = shell::MaskRuns(*images.picBase[size_t(i)], *images.picBase2[size_t(i)]);
    for (int i = 1; i <= piece_count; ++i)
        m_pieces[size_t(i)] = { pieces[size_t(i)].start_x, pieces[size_t(i)].start_y, false };
}

bool PuzzleModel::mask_black_at(int number, int x, int y) const
{
    platform::Raster const* mask = m_images.picBase2[size_t(number)];
    if (!mask || x < 0 || y < 0 || x >= mask->width() || y >= mask->height())
        return false;
    return (mask->pixel(x, y) & 0xFFFFFF) == 0;
}

bool PuzzleModel::mouse_down(int x, int y)
{
    // The lowest-numbered piece under the pointer takes the press, although
    // higher-numbered pieces are drawn over it.
    for (int i = 1; i <= piece_count; ++i) {
        auto const& p = m_pieces[size_t(i)];
        GrabOffsetX = float(p.X - x);
        GrabOffsetY = float(p.Y - y);
        if (!mask_black_at(i, x - p.X, y - p.Y))
            continue;
        if (p.Placed)
            return false;
        m_drag_piece = i;
        m_dragging = true;
        return true;
    }
    return false;
}

bool PuzzleModel::mouse_move(int x, int y)
{
    if (!m_dragging || m_drag_piece < 1 || m_drag_piece > piece_count)
        return false;
    auto& p = m_pieces[size_t(m_drag_piece)];
    // Rounded like the classic conversion to a whole number (halves to even).
    p.X = int32_t(std::lrint(float(x) + GrabOffsetX));
    p.Y = int32_t(std::lrint(float(y) + GrabOffsetY));
    return true;
}

bool PuzzleModel::mouse_up()
{
    if (!m_dragging)
        return false;
    m_dragging = false;
    for (int i = 1; i <= piece_count; ++i) {
        auto& p = m_pieces[size_t(i)];
        auto const& info = pieces[size_t(i)];
        if (info.accepted_x.contains(p.X) && info.accepted_y.contains(p.Y)) {
            p.X = info.placed_x;
            p.Y = info.placed_y;
            p.Placed = true;
        }
    }
    m_drag_piece = 0;
    return true;
}

bool PuzzleModel::all_placed() const
{
    return std::all_of(m_pieces.begin() + 1, m_pieces.end(), [](PuzzlePiece const& p) { return p.Placed; });
}

PuzzleModel::Area PuzzleModel::area_of(int number) const
{
    auto const& p = m_pieces.at(size_t(number));
    auto const& info = pieces.at(size_t(number));
    return { p.X, p.Y, info.width, info.height };
}

static PuzzleModel::Area intersect(PuzzleModel::Area a, PuzzleModel::Area b)
{
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return { x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0) };
}

void PuzzleModel::DrawPuzzle(platform::Raster& dest, shell::PictureView picSource, Area clip) const
{
    clip = intersect(clip, { 0, 0, dest.width(), dest.height() });
    if (clip.width == 0 || clip.height == 0)
        return;
    // 1. picMain gets picSource's picture (only the part being composed).
    shell::copy_part(dest, picSource, clip.x, clip.y, clip.width, clip.height);
    // 2. The pieces in order; later ones cover earlier ones. Every operation
    // works pixel by pixel, so composing a part gives the same pixels there
    // as composing the whole field.
    for (int i = 1; i <= piece_count; ++i) {
        auto const* piece = m_images.picBase[size_t(i)];
        auto const* mask = m_images.picBase2[size_t(i)];
        auto const& p = m_pieces[size_t(i)];
        if (piece && mask) // a piece that cannot be drawn stays undrawn
            shell::draw_on_white_mask(dest, { clip.x, clip.y, clip.width, clip.height }, *piece, *mask, m_runs[size_t(i)],
                p.X, p.Y);
    }
}

}
