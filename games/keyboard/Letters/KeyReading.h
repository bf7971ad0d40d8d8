#pragma once

// Reading the keyboard once per frame and matching what was typed against the
// falling letters: the key table, Shift/AltGr, Caps Lock, the keyboard
// language and the Greek accent key (a dead key on code 39 of the Greek
// layout).
//
// Key codes are the engine's numbering: the PC set-1 scan code, plus 128 for
// extended keys (A 30, Esc 1, left Shift 42, right Shift 54, left Ctrl 29,
// right Alt/AltGr 184).

#include "games/keyboard/Letters/GameDeclares.h"
#include "games/keyboard/Letters/LettersModel.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace letters {

constexpr int language_greek = 1032;
constexpr int language_english = 1033;
constexpr int accent_key = 39;

enum Category : int { Letter = 1, Digit = 2, Symbol = 3 };

// One row of the key table. `shift` is the ShiftState the row needs, -1 for
// any. `either`: the row fits when either code of the pair is the key's,
// otherwise only when the first (lower) one is.
struct KeyRow {
    int code;
    bool either;
    int shift;
    std::string_view text;            // looked for, without regard to case
    std::string_view specialgr_also;  // also looked for among the accented entries
    Category category;
};

// In the table's order; the first row that fits decides.
extern std::vector<KeyRow> const key_table;

// 1 when either code is a Shift key, else 2 when either is AltGr or a Ctrl, else 0.
int shift_state(int first, int second);

// The keyboard facts read when a key event is matched.
class KeyboardFacts {
public:
    virtual ~KeyboardFacts() = default;
    virtual int language() = 0;     // 1032 Greek, 1033 English, ...
    virtual bool caps_lock_on() = 0;
};

// Whether typing the row's text hits this entry.
bool KeyMatchesLetter(LetterEntry const&, int ShiftState, int DeadKey, Category, int language, bool CapsLockOn,
    bool checkCapsLock);

// The keyboard language the pool's letters need: Greek for Greek and
// accented letters, English for English ones; 0 when they need none (digits,
// symbols) or both.
int needed_language(std::vector<LetterEntry> const& pool);
// What the field says when a letter key is typed on a layout that cannot type
// the chosen letters ("" when it can).
std::string_view layout_notice(int needed_language, int language);

enum class KeyOutcome { None, DeadKey, Hit, Miss };

struct KeyResult {
    KeyOutcome outcome = KeyOutcome::None;
    int hits = 0;          // letters taken off by this event
    int last_hit = 0;      // the pool slot of the last one
};

// Step 9 of the frame: the pair of the two lowest key codes that are down.
class KeyReader {
public:
    explicit KeyReader(bool checkCapsLock) : m_checkCapsLock(checkCapsLock) { }

    // A pair equal to the previous frame's is no event (holding a key does
    // not repeat it). A hit scores 10 and sets off 50 dots at the last hit
    // letter; a miss costs 10.
    KeyResult read(int first, int second, KeyboardFacts&, LettersModel&);

    uint8_t dead_key() const { return DeadKey; }
    // Said once on the field from the first letter key typed on a layout
    // that cannot type the chosen letters until one is typed on one that can;
    // such a key still counts as a miss.
    std::string_view notice() const { return m_notice; }
    int shift() const { return ShiftState; }

private:
    KeyResult hit_letters(KeyRow const&, int language, bool caps, LettersModel&);
    bool m_checkCapsLock;
    int ShiftState = 0;
    uint8_t DeadKey = 0;
    int m_previous_first = 0;
    int m_previous_second = 0;
    std::string_view m_notice;
};

}
