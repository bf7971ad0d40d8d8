#include "games/tutorial/Tutorial.h"
#include "games/shell/CommandLine.h"

namespace shell {

bool aviPlayerOK = false;
bool aviShowing = false;

PlayerPlace player_place_on_load(int screen_width, int player_width)
{
    return { (screen_width - player_width) / 2, 2 };
}

PlayerPlace player_place_on_play(PlayerPlace loaded, int screen_height, int inner_height, int player_height)
{
    if (screen_height >= 760)
        return { loaded.left, (inner_height - player_height - 10) / 2 };
    return { 0, 0 };
}

int player_major_version(std::string const& version_info)
{
    size_t dot = version_info.find('.');
    // The dot must have something before it (position 2 or later, counting from 1).
    if (dot == std::string::npos || dot < 1)
        return 0;
    auto number = numeric_value(std::string_view(version_info).substr(0, dot));
    if (!number)
        return 0;
    return to_int16(*number).value_or(0);
}

std::optional<std::string> old_player_message(std::string const& version_info)
{
    int major = player_major_version(version_info);
    if (major == 0 || major >= 9)
        return std::nullopt;
    return "Βρέθηκε εγκατεστημένη η έκδοση " + version_info
        + " του Windows Media Player. Απαιτείται τουλάχιστον η έκδοση 9.0 ή 10.0";
}

std::string no_player_warning(int error_number, std::string const& description)
{
    return "Δεν βρέθηκε ο Windows Media Player 9 ή 10\n"
           "Δεν θα μπορείτε να δείτε το tutorial του παιχνιδιού.\n"
           "error number:"
        + std::to_string(error_number) + " " + description;
}

std::string load_avi_error(int error_number, std::string const& description)
{
    return "error on LoadAvi " + std::to_string(error_number) + " " + description;
}

}
