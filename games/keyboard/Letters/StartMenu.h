#pragma once

// What the start window offers, as tables: the twelve letter-set hot-spots
// of the first menu, the three speed hot-spots of the second, and the data
// files the game needs beside the program.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace letters {

struct HotSpot {
    int left, top, width, height; // pixels on the menu picture
};

struct LetterSetChoice {
    HotSpot area;
    int32_t myChars;
    bool checkCapsLock;
    bool shows_notice; // mixed capitals and small letters: the notice first, then the speeds
};

struct SpeedChoice {
    HotSpot area;
    int32_t FramePause; // ms
};

// Label1 .. Label12 on Picture1.
extern std::array<LetterSetChoice, 12> const letter_set_choices;
// Label13 .. Label15 on Picture2.
extern std::array<SpeedChoice, 3> const speed_choices;

// The folders and files tested at start, relative to the program's folder.
extern std::array<std::string_view, 2> const data_folders;
extern std::array<std::string_view, 12> const data_files;
// Those missing under the folder (which ends in "/"); a test that fails
// counts as missing.
std::vector<std::string> missing_data_files(std::string const& program_folder);

// The start window's texts.
constexpr std::string_view no_sound_text = "Your system can not play sound Files.";
constexpr std::string_view no_sound_title = "Sound Card Test";
constexpr std::string_view missing_files_text = "Δεν βρέθηκαν τα απαραίτητα αρχεία για την εκκίνηση του παιχνιδιού";
constexpr std::string_view missing_files_title = "Σφάλμα αρχείων";
constexpr int notice_ms = 5000;

}
