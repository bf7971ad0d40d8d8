#include "games/keyboard/Murrel/frmGame.h"

#include "platform/ui/Form.h"
#include "platform/ui/TextRender.h"

#include <algorithm>

namespace murrel {

static shell::GameInfo const& murrel_info() { return *shell::find_game("Murrel"); }

frmGame::frmGame()
    : shell::frmGame(murrel_info())
    , m_pictures(load_pictures())
    , m_model(m_random)
    , picMain(m_form, 0, 0, field_width, field_height, 0x000000)
    , Timer1(500)
    , Timer2(2000)
{
    // The field takes the keys: they reach the window while it is active.
    m_form.on_key_down([this](platform::ui::KeyEvent const& key) { picMain_KeyDown(key.key_code, key.shift); });
    Timer1.on_tick([this] { Timer1_Timer(); });
    Timer2.on_tick([this] { Timer2_Timer(); });
}

frmGame::~frmGame() = default;

platform::ErrorOr<void> frmGame::set_up_game()
{
    apply(m_model.start());
    Timer1.set_enabled(true);
    return {};
}

void frmGame::Terminate() { shell::exit_action(parentHWND); }

void frmGame::apply(Effect const& effect)
{
    if (effect.game_over)
        Terminate();
    if (effect.redraw)
        show_picture(*effect.redraw);
    if (effect.cursor_moved)
        show_cursor();
}

void frmGame::picMain_KeyDown(int KeyCode, int) { apply(m_model.key_down(KeyCode)); }

void frmGame::Timer1_Timer()
{
    m_model.blink();
    show_cursor();
}

void frmGame::Timer2_Timer()
{
    Timer2.set_enabled(false);
    apply(m_model.message_end());
}

void frmGame::DrawPic() { show_picture(m_model.draw_pic()); }

void invert(platform::Raster& field, Rect const& r)
{
    platform::ui::fill_rect(field, { r.x, r.y, r.width, r.height }, 0, platform::ui::PenMode::Invert);
}

namespace {

constexpr int box_top = 420, box_height = 104, box_border = 3, box_padding = 12, box_margin = 2;
constexpr platform::Color box_fill = platform::rgb(0xF3, 0xFB, 0xE6);
constexpr platform::Color box_edge = platform::rgb(0x9C, 0xCC, 0x65);

}

platform::ui::Rect text_box(int text_width)
{
    int const width = std::min(text_width + 2 * (box_border + box_padding), field_width - 2 * box_margin);
    return { (field_width - width) / 2, box_top, width, box_height };
}

void print_line(platform::Raster& field, std::string_view text)
{
    platform::ui::Font font;
    font.family = "Book Antiqua";
    font.size_points = 32;
    font.bold = true;
    auto size = platform::ui::measure_text(text, font);
    // The box follows the text: BACKSPACE "M" is wider than a fixed band.
    auto box = text_box(size.width);
    platform::ui::fill_rect(field, box, box_edge);
    platform::ui::fill_rect(field,
        { box.x + box_border, box.y + box_border, box.width - 2 * box_border, box.height - 2 * box_border }, box_fill);
    platform::ui::draw_text(field, (field.width() - size.width) / 2, text_top, text, font, text_colour);
}

void frmGame::show_picture(Picture const& picture)
{
    auto& field = picMain.image();
    MurrelModel::render_letters(field, m_pictures.background, picture.letters, m_pictures.letter_set());
    print_line(field, picture.text);
    // The new frame has no cursor in it yet: the shape lies over it.
    m_cursor_shown.reset();
    if (m_model.cursor_visible()) {
        m_cursor_shown = m_model.cursor_rect();
        invert(field, *m_cursor_shown);
    }
    picMain.refresh();
    if (picture.message) {
        // Two seconds from the latest message.
        Timer2.set_enabled(false);
        Timer2.set_enabled(true);
    }
}

void frmGame::show_cursor()
{
    std::optional<Rect> wanted;
    if (m_model.cursor_visible())
        wanted = m_model.cursor_rect();
    if (wanted == m_cursor_shown)
        return;
    auto& field = picMain.image();
    platform::ui::Rect areas[2];
    size_t count = 0;
    if (m_cursor_shown) {
        invert(field, *m_cursor_shown); // inverting again restores what was under it
        areas[count++] = { m_cursor_shown->x, m_cursor_shown->y, m_cursor_shown->width, m_cursor_shown->height };
    }
    if (wanted) {
        invert(field, *wanted);
        areas[count++] = { wanted->x, wanted->y, wanted->width, wanted->height };
    }
    m_cursor_shown = wanted;
    picMain.refresh(std::span<platform::ui::Rect const>(areas, count));
}

}
