#include "games/keyboard/Letters/GameDeclares.h"

#include <cstdlib>

namespace letters {

int32_t FramePause = 30;
bool SoundOn = false;
int32_t parentHWND = 0;
bool checkCapsLock = false;
int32_t myChars = 0;

std::array<LetterTable, 16> letter_tables;

void FillLetterTables()
{
    letter_tables = { {
        { 2, { "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P" }, English, Capital },
        { 4, { "A", "S", "D", "F", "G", "H", "J", "K", "L" }, English, Capital },
        { 8, { "Z", "X", "C", "V", "B", "N", "M" }, English, Capital },
        { 16, { "q", "w", "e", "r", "t", "y", "u", "i", "o", "p" }, English, Small },
        { 32, { "a", "s", "d", "f", "g", "h", "j", "k", "l" }, English, Small },
        { 64, { "z", "x", "c", "v", "b", "n", "m" }, English, Small },
        // Greek capitals: the Q and W keys type no Greek capital.
        { 128, { "E", "R", "T", "Y", "U", "I", "O", "P" }, Greek, Capital },
        { 256, { "A", "S", "D", "F", "G", "H", "J", "K", "L" }, Greek, Capital },
        { 512, { "Z", "X", "C", "V", "B", "N", "M" }, Greek, Capital },
        { 1024, { "w", "e", "r", "t", "y", "u", "i", "o", "p" }, Greek, Small },
        { 2048, { "a", "s", "d", "f", "g", "h", "j", "k", "l" }, Greek, Small },
        { 4096, { "z", "x", "c", "v", "b", "n", "m" }, Greek, Small },
        { 8192, { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" }, Numbers, Caseless },
        { 16384, { "!", "@", "$", "%", "*", "(", ")" }, Special, Caseless },
        // "x" is Shift with the equals key ("+"), "X" Shift with the apostrophe key (a double quote).
        { 32768, { "-", "_", "=", "x", "\\", "?", ".", ",", ":", "'", "X" }, Special, Caseless },
        { 65536, { "e", "y", "i", "o", "a", "h", "v", "Y", "I", ";", "b", "n", "q" }, SpecialGr, Caseless },
    } };
}

std::string_view font_description_file(FontSet set)
{
    static constexpr std::string_view files[font_set_count] = {
        "english.xml", "greek.xml", "numbers.xml", "special.xml", "specialgr.xml"
    };
    return files[set];
}

std::vector<LetterEntry> make_letter_pool(int32_t chars)
{
    FillLetterTables();
    std::vector<LetterEntry> pool(1);
    // The absolute value, bit by bit up to the first power of two above it;
    // the bit of value 1 is never read.
    uint64_t mask = uint64_t(std::llabs(int64_t(chars)));
    for (auto const& table : letter_tables) {
        if (table.bit > mask)
            break;
        if (!(mask & table.bit))
            continue;
        for (auto text : table.entries)
            pool.push_back({ std::string(text), 0, 0, 0, table.font_set, table.case_class });
    }
    return pool;
}

}
