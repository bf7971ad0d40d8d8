#include "games/pointer/Tambor/frmGame.h"

int main(int argc, char** argv)
{
    return shell::run_game(argc, argv, *shell::find_game("Tambor"), [] { return std::make_unique<tambor::frmGame>(); });
}
