#pragma once

// Everything the shell needs to know about each game, in one place: window
// caption, main picture box, tutorial video and its player size.

#include <string_view>

namespace shell {

struct GameInfo {
    std::string_view program;      // the executable's name, also the single-instance key
    std::string_view caption;      // frmGame's caption (its window name)
    std::string_view main_picture; // "picMain" or "Picture1"
    int main_width = 0;            // main picture box = window size in pixels;
    int main_height = 0;           // 0 where the game sizes itself (Letters, Velloc, Ganzet)
    std::string_view video;        // file in videos/ beside the program; empty: no tutorial
    int player_width = 0;          // tutorial player size in pixels
    int player_height = 0;
};

// The game of that program name, or nullptr.
GameInfo const* find_game(std::string_view program);

// All nine games.
extern GameInfo const games[9];

}
