#pragma once

// Starts a game with the chosen letters: builds the pool and runs the game
// window, which ends the process.

#include <cstdint>

namespace letters {

class GameClass {
public:
    void StartGame(int32_t myChars, bool checkCapsLock);
};

}
