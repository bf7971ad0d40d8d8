#include "games/pointer/Ganzet/frmGame.h"

int main(int argc, char** argv)
{
    return shell::run_game(argc, argv, *shell::find_game("Ganzet"), [] { return std::make_unique<ganzet::frmGame>(); });
}
