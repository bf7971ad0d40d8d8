#include "games/keyboard/Murrel/MurrelModel.h"

#include "games/shell/myTransparentModule.h"

#include <cstring>

namespace murrel {

namespace {

struct Start {
    char letter; // 0 for the end cell
    int32_t x, y, width, height;
};

constexpr Start start_values[lines][columns] = {
    { { 'A', 76, 116, 42, 62 }, { 'B', 124, 116, 39, 62 }, { 'C', 172, 115, 39, 65 }, { 'D', 221, 116, 38, 62 },
        { 'E', 269, 117, 29, 62 }, { 'F', 307, 117, 30, 62 }, { 0, 337, 116, 0, 0 } },
    { { 'G', 79, 198, 39, 64 }, { 'H', 133, 199, 38, 62 }, { 'I', 186, 199, 19, 62 }, { 'J', 217, 199, 25, 62 },
        { 'K', 256, 199, 41, 62 }, { 'L', 308, 199, 28, 62 }, { 0, 337, 199, 0, 0 } },
    { { 'M', 80, 282, 50, 62 }, { 'N', 134, 281, 37, 62 }, { 'O', 174, 280, 38, 65 }, { 'P', 217, 282, 37, 62 },
        { 'Q', 254, 280, 39, 70 }, { 'R', 296, 281, 38, 62 }, { 0, 334, 281, 0, 0 } },
};

std::array<std::array<Cell, columns>, lines> make_start_cells()
{
    std::array<std::array<Cell, columns>, lines> cells;
    for (int l = 0; l < lines; ++l) {
        for (int c = 0; c < columns; ++c) {
            auto const& s = start_values[l][c];
            cells[size_t(l)][size_t(c)] = { s.x, s.y, s.letter != 0, s.letter ? std::string(1, s.letter) : std::string(),
                s.width, s.height };
        }
    }
    return cells;
}

auto const start_cells = make_start_cells();

}

Cell const& start_cell(int line, int column) { return start_cells.at(size_t(line - 1)).at(size_t(column - 1)); }

MurrelModel::MurrelModel(games::Random& random)
    : m_random(&random)
    , m_cells(start_cells)
{
    place_cursor();
}

Effect MurrelModel::start()
{
    m_round = 0;
    return new_round();
}

Effect MurrelModel::new_round()
{
    ++m_round;
    if (m_round > rounds_to_play)
        return { std::nullopt, false, true };
    m_right = false;
    m_round_won = false;
    m_cells = start_cells;
    // The target is never in column 6 (F, L, R): draw both again until it is not.
    int line, column;
    do {
        line = m_random->next_int(1, 3);
        column = m_random->next_int(1, 6);
    } while (column == 6);
    m_target = cell(line, column).letter;
    // The cursor may start anywhere in columns 1 to 6, also right at the answer.
    m_line = m_random->next_int(1, 3);
    m_column = m_random->next_int(1, 6);
    place_cursor();
    m_key_word = m_random->next_int(1, 2) == 1 ? word_delete : word_backspace;
    return { draw_pic(), false, false };
}

void MurrelModel::place_cursor()
{
    auto const& c = cell(m_line, m_column);
    m_cursor = { c.x - cursor_width, c.y, cursor_width, cursor_height };
}

void MurrelModel::blink()
{
    place_cursor();
    m_cursor_visible = !m_cursor_visible;
}

std::string MurrelModel::task() const { return std::string(m_key_word) + " \"" + m_target + "\""; }

Picture MurrelModel::draw_pic()
{
    Picture picture;
    for (int l = 1; l <= lines; ++l)
        for (int c = 1; c <= letter_columns; ++c)
            if (auto const& cl = cell(l, c); cl.present)
                picture.letters.push_back({ picture_number(l, c), cl.x, cl.y });
    if (!m_message.empty()) {
        picture.text = m_message;
        picture.message = true;
    } else {
        picture.text = task();
    }
    m_message.clear();
    return picture;
}

bool MurrelModel::erase(int line, int column)
{
    auto& row = m_cells[size_t(line - 1)];
    Cell& gone = row[size_t(column - 1)];
    if (!gone.present || gone.letter != m_target)
        return false;
    gone.present = false;
    // The rest of the line closes up; the end cell keeps its place.
    for (int c = column + 1; c <= letter_columns; ++c)
        row[size_t(c - 1)].x -= gone.width;
    return true;
}

Effect MurrelModel::key_down(int key_code)
{
    int const line = m_line, column = m_column;
    switch (key_code) {
    case Key::Left:
        if (m_column > 1)
            --m_column;
        else if (m_line > 1)
            --m_line, m_column = columns;
        break;
    case Key::Right:
        if (m_column < columns)
            ++m_column;
        else if (m_line < lines)
            ++m_line, m_column = 1;
        break;
    case Key::Up:
        if (m_line > 1)
            --m_line;
        break;
    case Key::Down:
        if (m_line < lines)
            ++m_line;
        break;
    case Key::Back:
    case Key::Delete: {
        // The round is over once it was answered right; its message is showing.
        if (m_round_won)
            return {};
        bool right = false;
        if (key_code == Key::Back)
            right = m_key_word == word_backspace && m_column > 1 && erase(m_line, m_column - 1);
        else
            right = m_key_word == word_delete && m_column < letter_columns && erase(m_line, m_column);
        m_right = right;
        m_round_won = right;
        m_message = right ? text_right : text_wrong;
        return { draw_pic(), false, false };
    }
    default:
        return {};
    }
    if (line == m_line && column == m_column)
        return {};
    place_cursor();
    m_cursor_visible = true;
    return { std::nullopt, true, false };
}

Effect MurrelModel::message_end()
{
    if (m_right)
        return new_round();
    return { draw_pic(), false, false };
}

void MurrelModel::set_round_state(int line, int column, std::string target, std::string_view key_word)
{
    m_cells = start_cells;
    m_line = line;
    m_column = column;
    m_target = std::move(target);
    m_key_word = key_word == word_backspace ? word_backspace : word_delete;
    m_right = false;
    m_round_won = false;
    place_cursor();
}

bool MurrelModel::operator==(MurrelModel const& o) const
{
    return m_cells == o.m_cells && m_round == o.m_round && m_line == o.m_line && m_column == o.m_column
        && m_target == o.m_target && m_key_word == o.m_key_word && m_message == o.m_message && m_right == o.m_right
        && m_round_won == o.m_round_won && m_cursor_visible == o.m_cursor_visible && m_cursor == o.m_cursor;
}

void MurrelModel::render_letters(platform::Raster& field, platform::Color const* background,
    std::vector<LetterDraw> const& letters, std::array<platform::Raster const*, 19> const& pictures)
{
    if (background && field.width() == field_width && field.height() == field_height)
        std::memcpy(field.pixels(), background, sizeof(platform::Color) * size_t(field_width) * field_height);
    for (auto const& d : letters)
        if (d.picture >= 1 && d.picture <= 18 && pictures[size_t(d.picture)])
            myTransparentModule::TransparentBltNew(field, *pictures[size_t(d.picture)], int16_t(d.x), int16_t(d.y),
                key_colour);
}

}
