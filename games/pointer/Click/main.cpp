#include "games/pointer/Click/frmGame.h"

int main(int argc, char** argv)
{
    return shell::run_game(argc, argv, *shell::find_game("Click"), [] { return std::make_unique<click::frmGame>(); });
}
