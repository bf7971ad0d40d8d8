#include "games/keyboard/Letters/StartMenu.h"
#include "platform/sys/Files.h"

namespace letters {

std::array<LetterSetChoice, 12> const letter_set_choices = { {
    { { 64, 128, 241, 25 }, 1024, false, false },  // Greek small letters, top row
    { { 64, 160, 241, 33 }, 2048, false, false },  // Greek small letters, middle row
    { { 64, 200, 257, 33 }, 4096, false, false },  // Greek small letters, bottom row
    { { 64, 272, 65, 25 }, 7168, false, false },   // all Greek small letters
    { { 72, 304, 153, 33 }, 896, false, false },   // all Greek capitals
    { { 64, 344, 241, 25 }, 8064, true, true },    // all Greek letters
    { { 560, 272, 65, 25 }, 112, false, false },   // all English small letters
    { { 456, 312, 161, 25 }, 14, false, false },   // all English capitals
    { { 392, 344, 233, 25 }, 126, true, true },    // all English letters
    // The bottom row sits higher than on the classic picture, whose lower
    // part the window's client area (671 x 603) never showed.
    { { 64, 456, 129, 105 }, 65536, false, false }, // accented Greek letters
    { { 280, 488, 105, 73 }, 8192, false, false }, // digits
    { { 472, 448, 153, 113 }, 49152, false, false }, // both symbol tables
} };

// One column of buttons of one width.
std::array<SpeedChoice, 3> const speed_choices = { {
    { { 248, 248, 193, 65 }, 30 }, // slow
    { { 248, 328, 193, 57 }, 20 },
    { { 248, 400, 193, 57 }, 5 },  // fast
} };

std::array<std::string_view, 2> const data_folders = { "Media", "Font" };
std::array<std::string_view, 12> const data_files = {
    "Media/Explosion.wav", "Font/background.bmp", "Font/english.png", "Font/english.xml", "Font/greek.png",
    "Font/greek.xml", "Font/numbers.PNG", "Font/numbers.xml", "Font/special.png", "Font/special.xml",
    "Font/specialgr.png", "Font/specialgr.xml",
};

std::vector<std::string> missing_data_files(std::string const& folder)
{
    std::vector<std::string> missing;
    for (auto name : data_folders)
        if (platform::sys::entry_info(folder + std::string(name)).kind != platform::sys::EntryKind::Folder)
            missing.emplace_back(name);
    for (auto name : data_files)
        if (platform::sys::entry_info(folder + std::string(name)).kind != platform::sys::EntryKind::File)
            missing.emplace_back(name);
    return missing;
}

}
