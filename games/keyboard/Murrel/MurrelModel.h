#pragma once

// The rules of Murrel, with no window: eighteen letters A to R stand in three
// lines of six like text in an editor, with a text cursor. Each round names a
// letter and a key (DELETE "C"); the player moves the cursor with the arrows
// and erases that letter with that key: Delete from just before it, Backspace
// from just after it. A right erase shows "Σωστό!" and, when the message ends,
// the next round starts; a wrong key shows "Λάθος!" and, when the message
// ends, the same task again. The eleventh start of a round ends the game.
//
// frmGame drives it: key_down() on a KeyDown of picMain, blink() on Timer1,
// message_end() on Timer2, and draws what draw_pic() returns. The model holds
// no time of its own and takes its draws from a Random, so a recorded input
// with fixed draws always replays to the same state.

#include "games/shell/Random.h"
#include "platform/raster/Raster.h"
#include "platform/ui/Input.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murrel {

constexpr int field_width = 418;
constexpr int field_height = 556;

// Every letter picture has its background painted in this colour.
constexpr platform::Color key_colour = platform::rgb(163, 203, 68);

constexpr int lines = 3;
constexpr int columns = 7;        // 1..6 letters, 7 the empty end-of-line cell
constexpr int letter_columns = 6;
constexpr int cursor_width = 3;
constexpr int cursor_height = 65;
constexpr int rounds_to_play = 10;

// Key codes of the KeyDown event: the toolkit's.
namespace Key = platform::ui::KeyCode;

inline constexpr std::string_view word_delete = "DELETE";
inline constexpr std::string_view word_backspace = "BACKSPACE";
inline constexpr std::string_view text_right = "Σωστό!";
inline constexpr std::string_view text_wrong = "Λάθος!";

struct Cell {
    int32_t x = 0; // the letter picture's top-left corner on the field
    int32_t y = 0;
    bool present = false;
    std::string letter; // "A".."R"; empty in the end cell
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(Cell const&) const = default;
};

// The cell at (line, column), both 1-based, as the round starts.
Cell const& start_cell(int line, int column);
// The picture number (1..18) of a letter cell: (line - 1) * 6 + column.
constexpr int picture_number(int line, int column) { return (line - 1) * letter_columns + column; }

struct LetterDraw {
    int picture; // picLetters(1..18)
    int x, y;
    bool operator==(LetterDraw const&) const = default;
};

// What DrawPic puts on the field: the present letters in order, then one line
// of text (the message or the task) centred at y = 450.
struct Picture {
    std::vector<LetterDraw> letters;
    std::string text;
    bool message = false; // the text is a message: Timer2 starts
    bool operator==(Picture const&) const = default;
};

struct Rect {
    int x, y, width, height;
    bool operator==(Rect const&) const = default;
};

// What an input asks of the window.
struct Effect {
    std::optional<Picture> redraw; // DrawPic ran: show this picture
    bool cursor_moved = false;     // show the cursor at once at its new place
    bool game_over = false;        // Terminate: run the exit action
    bool operator==(Effect const&) const = default;
};

class MurrelModel {
public:
    explicit MurrelModel(games::Random&);

    // Load: round 0, then the first round.
    Effect start();
    // KeyDown on the field.
    Effect key_down(int key_code);
    // Timer2 (once): the message has been shown long enough.
    Effect message_end();
    // Timer1: the cursor is placed at its cell and flips its visibility.
    void blink();

    // DrawPic's result for the current state (the message, when one is set,
    // else the task); it empties the message, as DrawPic's caller does.
    Picture draw_pic();

    int round() const { return m_round; }
    int cursor_line() const { return m_line; }
    int cursor_column() const { return m_column; }
    std::string const& target() const { return m_target; }
    std::string_view key_word() const { return m_key_word; }
    bool right_answer() const { return m_right; }
    bool cursor_visible() const { return m_cursor_visible; }
    // Where the cursor shape stands (placed at its cell on every blink and move).
    Rect cursor_rect() const { return m_cursor; }
    Cell const& cell(int line, int column) const { return m_cells[size_t(line - 1)][size_t(column - 1)]; }
    std::string task() const; // DELETE "C"

    // For tests: a round in a known state.
    void set_round_state(int line, int column, std::string target, std::string_view key_word);

    bool operator==(MurrelModel const& other) const;

    // The letter pictures onto the field: background, then the present letters
    // with TransparentBltNew and the key colour; the text is the window's.
    static void render_letters(platform::Raster& field, platform::Color const* background,
        std::vector<LetterDraw> const&, std::array<platform::Raster const*, 19> const& pictures);

private:
    Effect new_round();
    void place_cursor();
    bool erase(int line, int column);

    games::Random* m_random;
    std::array<std::array<Cell, columns>, lines> m_cells {};
    int m_round = 0;
    int m_line = 1;
    int m_column = 1;
    std::string m_target;
    std::string_view m_key_word = word_delete;
    std::string m_message;
    bool m_right = false;
    // A right answer ends the round: the erase keys wait for the next one.
    bool m_round_won = false;
    bool m_cursor_visible = true;
    Rect m_cursor { 0, 0, cursor_width, cursor_height };
};

// The text style of DrawPic: Book Antiqua 32 pt bold, RGB (0, 86, 0), top at 450.
constexpr int text_top = 450;
constexpr platform::Color text_colour = platform::rgb(0, 86, 0);

}
