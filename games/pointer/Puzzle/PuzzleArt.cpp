#include "games/pointer/Puzzle/PuzzleArt.h"
#include "games/shell/ArtPicture.h"

#include "art/puzzle/PuzzleArt.h"
#include "games/shell/WhiteMask.h"

namespace puzzle {

PieceImages Pictures::images() const
{
    PieceImages images;
    for (int i = 1; i <= piece_count; ++i) {
        images.picBase[size_t(i)] = picBase[size_t(i)].is_empty() ? nullptr : &picBase[size_t(i)];
        images.picBase2[size_t(i)] = picBase2[size_t(i)].is_empty() ? nullptr : &picBase2[size_t(i)];
    }
    return images;
}

Pictures load_pictures()
{
    Pictures pictures;
    auto const& board = art::puzzle::background;
    pictures.picSource = { board.pixels, board.width, board.height };
    for (int i = 1; i <= piece_count; ++i) {
        pictures.picBase[size_t(i)] = shell::raster_from_art(art::puzzle::picBase[i]);
        pictures.picBase2[size_t(i)] = shell::mask_of_white_picture(pictures.picBase[size_t(i)]);
    }
    return pictures;
}

}
