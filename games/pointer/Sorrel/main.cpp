#include "games/pointer/Sorrel/frmGame.h"

int main(int argc, char** argv)
{
    return shell::run_game(argc, argv, *shell::find_game("Sorrel"), [] { return std::make_unique<sorrel::frmGame>(); });
}
