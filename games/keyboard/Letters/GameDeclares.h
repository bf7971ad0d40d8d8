#pragma once

// The letters of the typing game: sixteen tables, each chosen by one bit of
// myChars, and what the game keeps of each falling letter.
//
// An entry's text is the key that types it (the Latin letter of the key on a
// PC keyboard), not the character shown: its font set decides the glyph (the
// greek font draws "a" as α, the specialgr font draws "e" as έ).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace letters {

enum FontSet : int32_t { English = 0, Greek = 1, Numbers = 2, Special = 3, SpecialGr = 4 };
constexpr int font_set_count = 5;
enum CaseClass : int32_t { Capital = 0, Small = 1, Caseless = 2 };

struct LetterTable {
    uint32_t bit;                          // of myChars
    std::vector<std::string_view> entries; // in order
    FontSet font_set;
    CaseClass case_class;
};

// The sixteen tables in rising bit order (2, 4, ... 65536); FillLetterTables
// fills them.
extern std::array<LetterTable, 16> letter_tables;
void FillLetterTables();

// The file of each font set's glyph description under "Font/" ("english.xml" ...).
std::string_view font_description_file(FontSet);

// One falling letter; the pool holds each chosen table entry once.
struct LetterEntry {
    std::string Text;
    int16_t Active = 0; // -1 true, 0 false
    double X = 0;
    double Y = 0;
    FontSet fontSet = English;
    CaseClass caseClass = Capital;
};

// Slot 0 exists and stays empty; slots 1..N hold the chosen tables' entries,
// tables in rising bit order, entries in table order, all inactive.
std::vector<LetterEntry> make_letter_pool(int32_t myChars);

// Settings chosen in the start window, read by the game.
extern int32_t FramePause;   // ms of pause at the top of every frame: 30, 20 or 5
extern bool SoundOn;         // the PC has a sound output device
extern int32_t parentHWND;   // the launcher's window, 0 for none
extern bool checkCapsLock;   // Caps Lock alone does not type capitals
extern int32_t myChars;      // the chosen tables

}
