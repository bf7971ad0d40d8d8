#pragma once

// The arithmetic and texts of the tutorial windows, apart from the windows.

#include <optional>
#include <string>

namespace shell {

// Process-wide flags of the tutorial program's two windows.
extern bool aviPlayerOK; // the player control could be made
extern bool aviShowing;  // the tutorial window is open

struct PlayerPlace {
    int left = 0;
    int top = 0;
    bool operator==(PlayerPlace const&) const = default;
};

// Where the player goes when the video window loads: centred across, 2 from the top.
PlayerPlace player_place_on_load(int screen_width, int player_width);
// Where SetFile puts it: centred vertically 5 pixels above the middle on a
// screen at least 760 pixels high, otherwise the top-left corner.
PlayerPlace player_place_on_play(PlayerPlace loaded, int screen_height, int inner_height, int player_height);

// The major version in a player's version text, 0 when it cannot be read.
int player_major_version(std::string const& version_info);
// The message about an old player (major version 1 to 8), or none.
std::optional<std::string> old_player_message(std::string const& version_info);

// The probe's warning when no player can be made.
std::string no_player_warning(int error_number, std::string const& description);
// The report of a failure while loading the video window or opening the file.
std::string load_avi_error(int error_number, std::string const& description);

}
