#include "games/pointer/Mouse/frmGame.h"

int main(int argc, char** argv)
{
    return shell::run_game(argc, argv, *shell::find_game("Mouse"), [] { return std::make_unique<mouse::frmGame>(); });
}
