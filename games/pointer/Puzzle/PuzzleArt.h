#pragma once

// Puzzle's pictures from the compiled-in art: the board (picSource) and the
// nine pieces (picBase) with their masks (picBase2), made from the pieces.

#include "games/pointer/Puzzle/PuzzleModel.h"
#include "games/shell/PictureView.h"
#include "platform/raster/Raster.h"

#include <array>

namespace puzzle {

struct Pictures {
    shell::PictureView picSource; // source_width x source_height, the compiled-in picture
    std::array<platform::Raster, piece_count + 1> picBase;  // [0] empty
    std::array<platform::Raster, piece_count + 1> picBase2; // [0] empty
    PieceImages images() const;
};

Pictures load_pictures();

}
