#include "games/pointer/Puzzle/PuzzleArt.h"
#include "games/pointer/Puzzle/PuzzleModel.h"
#include "games/shell/WhiteMask.h"
#include "platform/raster/BitBlt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace puzzle;

namespace {

// Masks that are black over the whole rectangle, and pieces of one colour
// each, so a test can say exactly where each piece lies.
struct BlockPieces {
    std::array<platform::Raster, piece_count + 1> pieces, masks;
    BlockPieces()
    {
        for (int i = 1; i <= piece_count; ++i) {
            pieces[size_t(i)] = platform::Raster(puzzle::pieces[size_t(i)].width, puzzle::pieces[size_t(i)].height,
                platform::rgb(uint8_t(20 * i), 40, 60));
            masks[size_t(i)] = platform::Raster(pieces[size_t(i)].width(), pieces[size_t(i)].height(), 0x000000);
        }
    }
    PieceImages images() const
    {
        PieceImages images;
        for (int i = 1; i <= piece_count; ++i) {
            images.picBase[size_t(i)] = &pieces[size_t(i)];
            images.picBase2[size_t(i)] = &masks[size_t(i)];
        }
        return images;
    }
};

// Picks piece `number` up at its middle and lets it go with its corner at (x, y).
void drag(PuzzleModel& model, int number, int32_t x, int32_t y)
{
    auto const& p = model.piece(number);
    int grab_x = p.X + pieces[size_t(number)].width / 2, grab_y = p.Y + pieces[size_t(number)].height / 2;
    ASSERT_TRUE(model.mouse_down(grab_x, grab_y));
    ASSERT_EQ(model.DragPiece(), number);
    model.mouse_move(grab_x + (x - p.X), grab_y + (y - p.Y));
    EXPECT_EQ(model.piece(number).X, x);
    EXPECT_EQ(model.piece(number).Y, y);
    EXPECT_TRUE(model.mouse_up());
}

TEST(PuzzleSetUp, PiecesStartLooseAtTheirFixedPlaces)
{
    BlockPieces blocks;
    PuzzleModel model(blocks.images());
    int32_t const start[][2] = { {}, { 400, 10 }, { 520, 17 }, { 630, 4 }, { 380, 130 }, { 510, 140 }, { 600, 120 },
        { 390, 260 }, { 500, 265 }, { 615, 267 } };
    for (int i = 1; i <= piece_count; ++i) {
        EXPECT_EQ(model.piece(i), (PuzzlePiece { start[i][0], start[i][1], false })) << "piece " << i;
    }
    EXPECT_FALSE(model.Dragging());
    EXPECT_EQ(model.DragPiece(), 0);
    EXPECT_FALSE(model.all_placed());
}

// ---- Snapping: every piece at the edges of its window ---------------------

struct Place {
    int piece;
    int32_t x, y; // where the piece is placed
};

class PuzzleSnap : public testing::TestWithParam<Place> { };

TEST_P(PuzzleSnap, WithinFivePixelsSnapsAtSixStaysLoose)
{
    auto const& c = GetParam();
    struct Release {
        int dx, dy;
        bool snaps;
    };
    Release const releases[] = {
        { 0, 0, true }, { -5, -5, true }, { 5, 5, true }, { -5, 5, true }, { 5, -5, true },
        { -6, 0, false }, { 6, 0, false }, { 0, -6, false }, { 0, 6, false }, { 6, 6, false },
    };
    BlockPieces blocks;
    for (auto const& r : releases) {
        PuzzleModel model(blocks.images());
        drag(model, c.piece, c.x + r.dx, c.y + r.dy);
        auto const& p = model.piece(c.piece);
        if (r.snaps)
            EXPECT_EQ(p, (PuzzlePiece { c.x, c.y, true })) << "released at " << r.dx << ", " << r.dy;
        else
            EXPECT_EQ(p, (PuzzlePiece { c.x + r.dx, c.y + r.dy, false })) << "released at " << r.dx << ", " << r.dy;
        EXPECT_FALSE(model.Dragging());
        EXPECT_EQ(model.DragPiece(), 0);
    }
}

// The places of the 3 x 3 frame; piece 6 sits at X = 201 (not 217) and
// piece 8 at Y = 217 (not 234).
INSTANTIATE_TEST_SUITE_P(Pieces, PuzzleSnap,
    testing::Values(Place { 1, 17, 33 }, Place { 2, 117, 33 }, Place { 3, 217, 33 }, Place { 4, 17, 134 },
        Place { 5, 117, 134 }, Place { 6, 201, 134 }, Place { 7, 17, 234 }, Place { 8, 117, 217 },
        Place { 9, 217, 234 }),
    [](auto const& info) { return "Piece" + std::to_string(info.param.piece); });

TEST(PuzzleSnap, PieceOneAt22And38SnapsAt23And33StaysWhereItWasLeft)
{
    BlockPieces blocks;
    PuzzleModel model(blocks.images());
    drag(model, 1, 23, 33);
    EXPECT_EQ(model.piece(1), (PuzzlePiece { 23, 33, false }));
    drag(model, 1, 22, 38);
    EXPECT_EQ(model.piece(1), (PuzzlePiece { 17, 33, true }));
}

TEST(PuzzleSnap, PiecesSixAndEightDoNotSnapWhereTheirNeighboursDo)
{
    BlockPieces blocks;
    PuzzleModel model(blocks.images());
    drag(model, 6, 217, 134);
    EXPECT_FALSE(model.piece(6).Placed);
    drag(model, 8, 117, 234);
    EXPECT_FALSE(model.piece(8).Placed);
}

// ---- Picking up -----------------------------------------------------------

TEST(PuzzlePress, TheLowestNumberedPieceUnderThePointerWins)
{
    BlockPieces blocks;
    PuzzleModel model(blocks.images());
    // Piece 7 lies over piece 2 (and is drawn on top of it).
    model.set_piece(2, { 100, 100, false });
    model.set_piece(7, { 120, 120, false });
    EXPECT_TRUE(model.mouse_down(150, 150));
    EXPECT_EQ(model.DragPiece(), 2);
}

TEST(PuzzlePress, APlacedPieceIgnoresThePressEvenOverALooseOne)
{
    BlockPieces blocks;
    PuzzleModel model(blocks.images());
    drag(model, 1, 17, 33);
    model.set_piece(4, { 30, 40, false }); // loose, under placed piece 1's place
    EXPECT_FALSE(model.mouse_down(60, 60));
    EXPECT_FALSE(model.Dragging());
    EXPECT_EQ(model.DragPiece(), 0);
    // A loose lower piece over a placed higher one is picked up.
    drag(model, 9, 217, 234);
    model.set_piece(3, { 230, 240, false });
    EXPECT_TRUE(model.mouse_down(240, 250));
    EXPECT_EQ(model.DragPiece(), 3);
}

TEST(PuzzlePress, NowhereOrOutsideEveryMaskPicksNothing)
{
    BlockPieces blocks;
    PuzzleModel model(blocks.images());
    EXPECT_FALSE(model.mouse_down(5, 5));
    EXPECT_FALSE(model.mouse_down(-1, -1));
    EXPECT_FALSE(model.Dragging());
    EXPECT_FALSE(model.mouse_move(200, 200));
    EXPECT_FALSE(model.mouse_up());
}

TEST(PuzzlePress, TheWhiteCornerOfAPieceIsNotThePiece)
{
    auto pictures = load_pictures();
    PuzzleModel model(pictures.images());
    // Piece 1 at (400, 10): its bottom-right corner lies between its two tabs.
    auto const& mask = pictures.picBase2[1];
    ASSERT_EQ(mask.pixel(115, 116), 0xFFFFFFu);
    EXPECT_FALSE(model.mouse_down(400 + 115, 10 + 116));
    EXPECT_FALSE(model.Dragging());
    // With piece 3's outline under that corner, the press passes piece 1 and takes piece 3.
    model.set_piece(3, { 470, 80, false });
    EXPECT_TRUE(model.mouse_down(400 + 115, 10 + 116));
    EXPECT_EQ(model.DragPiece(), 3);
}

// ---- Dragging ---------------------------------------------------------------

TEST(PuzzleDrag, ThePieceFollowsWithTheGripPointAndMayLeaveTheField)
{
    BlockPieces blocks;
    PuzzleModel model(blocks.images());
    ASSERT_TRUE(model.mouse_down(410, 20)); // 10, 10 inside piece 1
    EXPECT_TRUE(model.mouse_move(300, 300));
    EXPECT_EQ(model.piece(1), (PuzzlePiece { 290, 290, false }));
    EXPECT_TRUE(model.mouse_move(-50, 800));
    EXPECT_EQ(model.piece(1), (PuzzlePiece { -60, 790, false }));
    EXPECT_TRUE(model.mouse_up());
    EXPECT_EQ(model.piece(1), (PuzzlePiece { -60, 790, false }));
    EXPECT_FALSE(model.mouse_move(0, 0)) << "moved after the release";
    EXPECT_EQ(model.piece(1).X, -60);
}

TEST(PuzzleDrag, TheGameEndsInTheReleaseThatPlacesTheNinthPiece)
{
    BlockPieces blocks;
    PuzzleModel model(blocks.images());
    // From the last piece to the first, so no loose piece lies under the press.
    Place const order[] = { { 9, 217, 234 }, { 8, 117, 217 }, { 7, 17, 234 }, { 6, 201, 134 }, { 5, 117, 134 },
        { 4, 17, 134 }, { 3, 217, 33 }, { 2, 117, 33 }, { 1, 17, 33 } };
    for (auto const& place : order) {
        EXPECT_FALSE(model.all_placed()) << "before piece " << place.piece;
        drag(model, place.piece, place.x + 3, place.y - 2);
    }
    EXPECT_TRUE(model.all_placed());
}

// ---- Drawing ----------------------------------------------------------------

TEST(PuzzleDraw, MaskAndPieceShowThePieceInsideItsOutlineOnly)
{
    // A piece whose left half is its outline (red), right half white.
    std::array<platform::Raster, piece_count + 1> pieces_, masks;
    PieceImages images;
    for (int i = 1; i <= piece_count; ++i) {
        pieces_[size_t(i)] = platform::Raster(4, 2, 0xFFFFFF);
        pieces_[size_t(i)].set_pixel(0, 0, 0xFF0000);
        pieces_[size_t(i)].set_pixel(1, 0, 0xFF0000);
        pieces_[size_t(i)].set_pixel(0, 1, 0xFEFFFF); // nearly white: still the piece
        masks[size_t(i)] = shell::mask_of_white_picture(pieces_[size_t(i)]);
        images.picBase[size_t(i)] = &pieces_[size_t(i)];
        images.picBase2[size_t(i)] = &masks[size_t(i)];
    }
    EXPECT_EQ(masks[1].pixel(0, 1), 0x000000u);
    EXPECT_EQ(masks[1].pixel(2, 0), 0xFFFFFFu);
    PuzzleModel model(images);
    for (int i = 1; i <= piece_count; ++i)
        model.set_piece(i, { -100, -100, false });
    model.set_piece(5, { 10, 10, false });
    platform::Raster source(source_width, source_height, 0x123456);
    platform::Raster field(field_width, field_height, 0);
    model.DrawPuzzle(field, shell::PictureView::of(source), { 0, 0, field_width, field_height });
    EXPECT_EQ(field.pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(field.pixel(10, 11), 0xFEFFFFu);
    EXPECT_EQ(field.pixel(12, 10), 0x123456u); // white part: the board shows through
    EXPECT_EQ(field.pixel(13, 11), 0x123456u);
    EXPECT_EQ(field.pixel(9, 10), 0x123456u);
}

// The whole field as the classic DrawPuzzle makes it: the board, then each
// piece's mask by MERGEPAINT and the piece by SRCAND, over the whole field.
platform::Raster classic_field(PuzzleModel const& model, Pictures const& pictures)
{
    platform::Raster field(field_width, field_height, 0);
    shell::copy_part(field, pictures.picSource, 0, 0, field_width, field_height);
    for (int i = 1; i <= piece_count; ++i) {
        auto const& p = model.piece(i);
        auto const& piece = pictures.picBase[size_t(i)];
        using platform::RasterOp;
        platform::bit_blt(field, p.X, p.Y, piece.width(), piece.height(), pictures.picBase2[size_t(i)], 0, 0,
            RasterOp::MERGEPAINT);
        platform::bit_blt(field, p.X, p.Y, piece.width(), piece.height(), piece, 0, 0, RasterOp::SRCAND);
    }
    return field;
}

TEST(PuzzleDraw, ADragOfTheRealArtShowsTheClassicFieldAtEveryMove)
{
    auto pictures = load_pictures();
    PuzzleModel model(pictures.images());
    platform::Raster field(field_width, field_height, 0);
    model.DrawPuzzle(field, pictures.picSource, { 0, 0, field_width, field_height });
    // Piece 5 from its start over pieces 2, 4 and 8 (under 6 to 9, over 1 to
    // 4), across the field's edges and back; each move composes what changed.
    auto const& start = model.piece(5);
    ASSERT_TRUE(model.mouse_down(start.X + 50, start.Y + 50));
    struct Step {
        int x, y;
    } const path[] = { { 560, 190 }, { 470, 260 }, { 400, 300 }, { 380, 180 }, { 20, 20 }, { 5, 440 },
        { 790, 190 }, { 700, 5 }, { 567, 191 } };
    for (auto step : path) {
        auto before = model.area_of(5);
        ASSERT_TRUE(model.mouse_move(step.x, step.y));
        auto after = model.area_of(5);
        model.DrawPuzzle(field, pictures.picSource, before);
        model.DrawPuzzle(field, pictures.picSource, after);
        EXPECT_TRUE(field == classic_field(model, pictures)) << "pointer at " << step.x << ", " << step.y;
    }
    model.mouse_up();
}

TEST(PuzzleDraw, ComposingAPartGivesTheSamePixelsAsTheWholeField)
{
    auto pictures = load_pictures();
    PuzzleModel model(pictures.images());
    model.set_piece(3, { 380, 20, false }); // over pieces 1 and 4
    model.set_piece(9, { 700, 350, false }); // partly off the field
    platform::Raster whole(field_width, field_height, 0), parts(field_width, field_height, 0);
    model.DrawPuzzle(whole, pictures.picSource, { 0, 0, field_width, field_height });
    for (int y = -50; y < field_height; y += 75)
        for (int x = -50; x < field_width; x += 90)
            model.DrawPuzzle(parts, pictures.picSource, { x, y, 90, 75 });
    EXPECT_TRUE(whole == parts);
    // The field shows the board's left part and the pieces on it.
    EXPECT_EQ(whole.pixel(5, 390), pictures.picSource.pixel(5, 390));
    EXPECT_EQ(whole.pixel(380 + 50, 20 + 50), pictures.picBase[3].pixel(50, 50));
}

// ---- Replay -----------------------------------------------------------------

TEST(PuzzleGame, RecordedInputReplaysToTheSameState)
{
    enum Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        int x, y;
    };
    std::vector<Event> const recording {
        { Down, 450, 60 }, { Move, 300, 200 }, { Move, 70, 85 }, { Up, 0, 0 },     // piece 1 placed
        { Down, 70, 85 }, { Move, 500, 300 }, { Up, 0, 0 },                       // on a placed piece: nothing
        { Down, 560, 180 }, { Move, 170, 175 }, { Move, 180, 180 }, { Up, 0, 0 }, // piece 5 loose near its place
        { Down, 5, 5 }, { Move, 100, 100 }, { Up, 0, 0 },                         // nothing
        { Down, 660, 170 }, { Move, 261, 183 }, { Up, 0, 0 },                     // piece 6 placed
    };
    auto pictures = load_pictures();
    auto play = [&] {
        PuzzleModel model(pictures.images());
        for (auto const& e : recording) {
            if (e.kind == Down)
                model.mouse_down(e.x, e.y);
            else if (e.kind == Move)
                model.mouse_move(e.x, e.y);
            else
                model.mouse_up();
        }
        return model;
    };
    PuzzleModel const first = play(), second = play();
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.piece(1), (PuzzlePiece { 17, 33, true }));
    EXPECT_EQ(first.piece(5), (PuzzlePiece { 130, 140, false }));
    EXPECT_EQ(first.piece(6), (PuzzlePiece { 201, 134, true }));
    EXPECT_FALSE(first.Dragging());
}

// ---- The compiled-in art ----------------------------------------------------

TEST(PuzzleArt, EveryPieceHasItsSizeAndAMaskOfItsOutline)
{
    auto pictures = load_pictures();
    EXPECT_EQ(pictures.picSource.width, source_width);
    EXPECT_EQ(pictures.picSource.height, source_height);
    for (int i = 1; i <= piece_count; ++i) {
        auto const& piece = pictures.picBase[size_t(i)];
        auto const& mask = pictures.picBase2[size_t(i)];
        ASSERT_EQ(piece.width(), pieces[size_t(i)].width) << "piece " << i;
        ASSERT_EQ(piece.height(), pieces[size_t(i)].height) << "piece " << i;
        ASSERT_EQ(mask.width(), piece.width());
        int black = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                auto m = mask.pixel(x, y);
                ASSERT_TRUE(m == 0 || m == 0xFFFFFF);
                ASSERT_EQ(m == 0, piece.pixel(x, y) != 0xFFFFFF);
                black += m == 0;
            }
        // Most of the body (a square of about 100 pixels, less its blanks) is inside the outline.
        EXPECT_GT(black, 8000) << "piece " << i;
        EXPECT_EQ(mask.pixel(piece.width() / 2, piece.height() / 2), 0u) << "piece " << i;
    }
}

}
