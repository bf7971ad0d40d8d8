#include "games/shell/box/BoxView.h"
#include "platform/ui/Input.h"
#include "platform/ui/TextRender.h"

#include <algorithm>
#include <cmath>

namespace morvane::box {

using platform::Color;
using platform::ui::Font;
namespace KeyCode = platform::ui::KeyCode;

namespace {

// The desktop's plain dialog look.
constexpr Color background = 0xF6F5F4;
constexpr Color ink = 0x2E3436;
constexpr Color face = 0xEDEBE9;
constexpr Color face_held = 0xD6D1CD;
constexpr Color edge = 0xD8D4D0;
constexpr Color focus_ring = 0x3584E4;

constexpr int margin = 18;
constexpr int icon_size = 48;
constexpr int icon_gap = 14;
// A line of about sixty characters, as a message box keeps its text narrow.
constexpr int wrap_width = 460;
constexpr int button_height = 34;
constexpr int button_padding = 16;
constexpr int min_width = 300;

Font text_font()
{
    Font font;
    font.family = "DejaVu Sans";
    font.size_points = 10;
    return font;
}

void fill(Raster& r, Rect a, Color c) { platform::ui::fill_rect(r, a, c); }

void outline(Raster& r, Rect a, Color c, int thickness)
{
    fill(r, { a.x, a.y, a.width, thickness }, c);
    fill(r, { a.x, a.y + a.height - thickness, a.width, thickness }, c);
    fill(r, { a.x, a.y, thickness, a.height }, c);
    fill(r, { a.x + a.width - thickness, a.y, thickness, a.height }, c);
}

Color mix(Color under, Color over, double alpha)
{
    auto channel = [&](int shift) {
        double a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        return Color(std::lround(a + (b - a) * alpha)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}

Raster paint_icon(Icon icon, int size, Color under)
{
    Raster picture(size, size, under);
    if (icon == Icon::None)
        return picture;
    Color colour = 0x2864CC;
    char const* mark = icon == Icon::Question ? "?" : "i";
    if (icon == Icon::Warning) {
        colour = 0xFAC71A;
        mark = "!";
    } else if (icon == Icon::Error) {
        colour = 0xD9261F;
        mark = "\xC3\x97"; // multiplication sign
    }
    // The shape by 4 x 4 samples a pixel: a circle, or a triangle for a warning.
    double const s = size;
    auto inside = [&](double x, double y) {
        if (icon != Icon::Warning) {
            double dx = x - s / 2, dy = y - s / 2, r = s / 2 - 2;
            return dx * dx + dy * dy <= r * r;
        }
        double top = 3, bottom = s - 4;
        if (y < top || y > bottom)
            return false;
        double half = (y - top) / (bottom - top) * (s / 2 - 2);
        return std::abs(x - s / 2) <= half;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            if (hits)
                picture.set_pixel(x, y, mix(under, colour, hits / 16.0));
        }
    Font font;
    font.family = "Liberation Sans";
    font.bold = true;
    font.size_points = size * 0.47; // 30 pixels on a 48-pixel icon
    auto extent = platform::ui::measure_text(mark, font);
    int y = icon == Icon::Warning ? size - 4 - extent.height + extent.height / 8 : (size - extent.height) / 2;
    platform::ui::draw_text(picture, (size - extent.width) / 2, y, mark, font,
        icon == Icon::Warning ? Color(0x1A1A1A) : Color(0xFFFFFF));
    return picture;
}

BoxView::BoxView(std::string text, Icon icon, Buttons buttons, Answer default_button)
    : m_text(std::move(text))
    , m_icon_kind(icon)
    , m_choice(buttons)
{
    auto font = text_font();
    int left = margin;
    if (icon != Icon::None) {
        m_icon = { margin, margin, icon_size, icon_size };
        left += icon_size + icon_gap;
    }
    auto text_size = platform::ui::measure_text(m_text, font, wrap_width);
    int text_top = margin;
    if (icon != Icon::None && text_size.height < icon_size)
        text_top += (icon_size - text_size.height) / 2;
    m_text_area = { left, text_top, text_size.width, text_size.height };
    int content_bottom = std::max(text_top + text_size.height, icon != Icon::None ? margin + icon_size : 0);

    // The buttons share the bottom row in equal parts, in order.
    auto choices = platform::ui::button_choices(buttons);
    int const count = int(choices.size());
    int button_width = 0;
    for (auto const& choice : choices)
        button_width = std::max(button_width, platform::ui::measure_text(choice.caption, font).width + 2 * button_padding);
    m_width = std::max({ min_width, left + text_size.width + margin, count * button_width });
    int top = content_bottom + margin;
    m_height = top + button_height;
    for (int i = 0; i < count; ++i) {
        int x = m_width * i / count, right = m_width * (i + 1) / count;
        m_buttons.push_back({ choices[size_t(i)].caption, choices[size_t(i)].answer, { x, top, right - x, button_height } });
    }
    for (int i = 0; i < button_count(); ++i)
        if (m_buttons[size_t(i)].answer == default_button)
            m_focus = i;
}

Raster BoxView::paint() const
{
    Raster picture(m_width, m_height, background);
    auto font = text_font();
    if (m_icon_kind != Icon::None) {
        Raster icon = paint_icon(m_icon_kind, icon_size, background);
        for (int y = 0; y < icon_size; ++y)
            std::copy_n(icon.pixels() + size_t(y) * icon_size, icon_size,
                picture.pixels() + size_t(m_icon.y + y) * m_width + m_icon.x);
    }
    platform::ui::draw_text(picture, m_text_area.x, m_text_area.y, m_text, font, ink, wrap_width);
    for (int i = 0; i < button_count(); ++i) {
        auto const& button = m_buttons[size_t(i)];
        Rect a = button.area;
        fill(picture, a, i == m_pressed ? face_held : face);
        fill(picture, { a.x, a.y, a.width, 1 }, edge);
        if (i > 0)
            fill(picture, { a.x, a.y, 1, a.height }, edge);
        if (i == m_focus)
            outline(picture, { a.x + 3, a.y + 3, a.width - 6, a.height - 6 }, focus_ring, 2);
        auto size = platform::ui::measure_text(button.caption, font);
        platform::ui::draw_text(picture, a.x + (a.width - size.width) / 2, a.y + (a.height - size.height) / 2,
            button.caption, font, ink);
    }
    return picture;
}

std::optional<Answer> BoxView::key(int key_code, int shift)
{
    int const last = button_count() - 1;
    switch (key_code) {
    case KeyCode::Return:
    case KeyCode::Space:
        return m_buttons[size_t(m_focus)].answer;
    case KeyCode::Escape:
        return answer_on_close();
    case KeyCode::Tab:
        m_focus = (shift & platform::ui::ShiftMask::Shift) ? (m_focus + last) % (last + 1) : (m_focus + 1) % (last + 1);
        break;
    case KeyCode::Right:
    case KeyCode::Down:
        m_focus = std::min(m_focus + 1, last);
        break;
    case KeyCode::Left:
    case KeyCode::Up:
        m_focus = std::max(m_focus - 1, 0);
        break;
    default:
        break;
    }
    return std::nullopt;
}

int BoxView::button_at(int x, int y) const
{
    for (int i = 0; i < button_count(); ++i)
        if (m_buttons[size_t(i)].area.contains(x, y))
            return i;
    return -1;
}

bool BoxView::pointer_down(int x, int y)
{
    int i = button_at(x, y);
    if (i < 0)
        return false;
    m_pressed = m_focus = i;
    return true;
}

std::optional<Answer> BoxView::pointer_up(int x, int y)
{
    int held = m_pressed;
    m_pressed = -1;
    if (held >= 0 && button_at(x, y) == held)
        return m_buttons[size_t(held)].answer;
    return std::nullopt;
}

Answer BoxView::answer_on_close() const { return platform::ui::answer_on_close(m_choice); }

}
