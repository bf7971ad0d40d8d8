#include "games/keyboard/Letters/GameClass.h"
#include "games/keyboard/Letters/GameDeclares.h"
#include "games/keyboard/Letters/frmGame.h"

namespace letters {

void GameClass::StartGame(int32_t chars, bool check)
{
    checkCapsLock = check;
    myChars = chars;
    static std::unique_ptr<frmGame> game;
    game = std::make_unique<frmGame>(chars);
    game->Form_Load();
}

}
