#include "games/shell/GameTable.h"

namespace shell {

GameInfo const games[9] = {
    { "Letters", "Πληκτρολόγιο", "picMain", 0, 0, "", 0, 0 },
    { "Tambor", "Μετακίνηση και Απλό κλικ", "Picture1", 679, 564, "tambor.avi", 680, 628 },
    { "Puzzle", "Μεταφορά και απόθεση (Drag & Drop)", "picMain", 750, 400, "puzzle.avi", 748, 464 },
    { "Mouse", "Μετακίνηση Δείκτη", "Picture1", 640, 545, "mouse.avi", 640, 608 },
    { "Click", "Απλό κλικ", "picMain", 700, 546, "click.avi", 700, 608 },
    { "Velloc", "Δεξί κλικ", "picMain", 0, 0, "velloc.avi", 756, 472 },
    { "Ganzet", "Δεξί κλικ & Επιλογή", "picMain", 0, 0, "ganzet.avi", 756, 472 },
    { "Murrel", "Backspace/Delete", "picMain", 418, 556, "murrel.avi", 416, 620 },
    { "Sorrel", "Διπλό κλικ", "Picture1", 473, 473, "sorrel.avi", 472, 536 },
};

GameInfo const* find_game(std::string_view program)
{
    for (auto const& game : games) {
        if (game.program == program)
            return &game;
    }
    return nullptr;
}

}
