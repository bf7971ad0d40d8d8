#include "games/keyboard/Murrel/frmGame.h"

int main(int argc, char** argv)
{
    return shell::run_game(argc, argv, *shell::find_game("Murrel"), [] { return std::make_unique<murrel::frmGame>(); });
}
