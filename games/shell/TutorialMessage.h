#pragma once

// What the tutorial program tells the game that started it, on its standard
// output. While a video plays it says nothing, and the game waits until the
// program has ended (its window closed). Without a video (or a player) the
// game starts at once under the black window: the program then writes one
// line "go <window id>", so that the game can give that window the keyboard
// back once its own has been shown.

#include <cstdint>
#include <optional>
#include <string>

namespace shell {

std::string tutorial_go_message(uint64_t window);

// The window id of the first complete line of `received` (0 when that line
// names none); nullopt while no line is complete and it is still short. Any
// line means "go".
std::optional<uint64_t> parse_tutorial_go(std::string const& received);

}
