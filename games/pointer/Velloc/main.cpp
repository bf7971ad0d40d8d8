#include "games/pointer/Velloc/frmGame.h"

int main(int argc, char** argv)
{
    return shell::run_game(argc, argv, *shell::find_game("Velloc"), [] { return std::make_unique<velloc::frmGame>(); });
}
