#include "games/pointer/Puzzle/frmGame.h"

int main(int argc, char** argv)
{
    return shell::run_game(argc, argv, *shell::find_game("Puzzle"), [] { return std::make_unique<puzzle::frmGame>(); });
}
