#include "games/pointer/Ganzet/GanzetModel.h"

#include "games/shell/WhiteMask.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <cmath>

namespace ganzet {

std::array<Point, icon_count + 1> const home_positions { { {}, { 449, 84 }, { 575, 85 }, { 449, 211 }, { 575, 211 } } };

std::string correct_title(int tries) { return std::to_string(tries) + "/" + std::to_string(rounds_to_win); }

Point target_position(int text_width, int text_height)
{
    return { (381 - text_width) / 4, (field_height - text_height) / 2 };
}

// A draw taken as a single, as the classic Rnd is: below 1 also after the
// conversion (a double just under 1 would round up to 1 as a single). The
// arithmetic after it is done in double: in single precision 3 * 0.99999994 + 2
// rounds up to 5, which would ask for five different icons of four.
static double single_draw(games::Random& random)
{
    float r = float(random.next());
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

static int32_t int_of(double v) { return int32_t(std::floor(v)); }

GanzetModel::GanzetModel(Pictures const& pictures, games::Random& random)
    : m_pictures(pictures)
    , m_random(random)
{
    for (size_t look = 0; look < m_runs.size(); ++look)
        if (pictures.picBase[look] && pictures.picBase2[look])
            m_runs[look] = shell::MaskRuns(*pictures.picBase[look], *pictures.picBase2[look]);
    for (int i = 1; i <= icon_count; ++i) {
        m_icons[size_t(i)].X = home_positions[size_t(i)].x;
        m_icons[size_t(i)].Y = home_positions[size_t(i)].y;
    }
    DealRound();
}

void GanzetModel::DealRound()
{
    // The four numbers differ (1-2, 3-4, 5-6, 7-8) and the target is the sum
    // of 2 to 4 different icons, so a right answer always exists.
    for (int i = 1; i <= icon_count; ++i)
        m_icons[size_t(i)].Number = int_of(2.0 * single_draw(m_random) + (2 * i - 1));
    int const count = int_of(3.0 * single_draw(m_random) + 2.0);
    m_target_sum = 0;
    std::array<bool, icon_count + 1> drawn {};
    for (int n = 0; n < count; ++n) {
        int i;
        do
            i = int_of(4.0 * single_draw(m_random) + 1.0);
        while (drawn[size_t(i)]);
        drawn[size_t(i)] = true;
        m_target_sum += m_icons[size_t(i)].Number;
    }
    for (int i = 1; i <= icon_count; ++i) {
        auto& icon = m_icons[size_t(i)];
        icon.Grabbed = false;
        icon.Selected = false;
        icon.Look = 0;
    }
}

void GanzetModel::key_down(int shift)
{
    if (shift == platform::ui::ShiftMask::Ctrl)
        m_ctrl_down = true;
}

void GanzetModel::key_up()
{
    if (m_ctrl_down) {
        m_ctrl_down = false;
        m_ctrl_released = true;
    }
}

bool GanzetModel::mask_black_at(int i, int x, int y) const
{
    auto const& icon = m_icons[size_t(i)];
    if (icon.Look < 0 || icon.Look > 1)
        return false;
    auto const* mask = m_pictures.picBase2[size_t(icon.Look)];
    if (!mask || x < 0 || y < 0 || x >= mask->width() || y >= mask->height())
        return false;
    return (mask->pixel(x, y) & 0xFFFFFF) == 0;
}

Pressed GanzetModel::press(int button, int x, int y)
{
    int pressed = 0;
    for (int i = 1; i <= icon_count && !pressed; ++i)
        if (mask_black_at(i, x - m_icons[size_t(i)].X, y - m_icons[size_t(i)].Y))
            pressed = i;
    if (!pressed)
        return {};
    // The menu only for the one selected icon.
    if (button == right_button && m_sel_count == 1 && m_icons[size_t(pressed)].Selected) {
        m_my_index = pressed;
        m_icons[size_t(pressed)].Inspected = true;
        return { pressed, true };
    }
    return { pressed, false };
}

void GanzetModel::select(int pressed, Point screen)
{
    if (pressed < 1 || pressed > icon_count)
        return;
    auto& p = m_icons[size_t(pressed)];
    if (m_ctrl_down) {
        if (p.Look == 1) {
            p.Look = 0;
            p.Selected = false;
            --m_sel_count;
        } else {
            p.Look = 1;
            p.Selected = true;
            ++m_sel_count;
        }
    } else if (m_ctrl_released && p.Look != 0) {
        // A group drag, only after Ctrl was pressed and released since the last one.
        for (int i = 1; i <= icon_count; ++i) {
            auto& icon = m_icons[size_t(i)];
            icon.Grabbed = i == pressed;
            icon.HomeX = icon.X;
            icon.HomeY = icon.Y;
        }
        m_press_point = screen;
        GrabX = int16_t(p.X);
        GrabY = int16_t(p.Y);
        m_dragging = true;
        m_ctrl_released = false;
        m_sel_sum = 0;
        for (int i = 1; i <= icon_count; ++i)
            if (m_icons[size_t(i)].Selected)
                m_sel_sum += m_icons[size_t(i)].Number;
    } else {
        for (int i = 1; i <= icon_count; ++i) {
            auto& icon = m_icons[size_t(i)];
            icon.Look = i == pressed ? 1 : 0;
            icon.Selected = i == pressed;
        }
        m_sel_count = 1;
    }
}

Pressed GanzetModel::mouse_down(int button, int x, int y, Point screen)
{
    Pressed pressed = press(button, x, y);
    select(pressed.icon, screen);
    return pressed;
}

bool GanzetModel::mouse_move(Point screen)
{
    if (!m_dragging)
        return false;
    // Selected icons whose menu was never opened stay where they are.
    bool moved = false;
    for (int i = 1; i <= icon_count; ++i) {
        auto& icon = m_icons[size_t(i)];
        if (icon.Selected && icon.Inspected) {
            icon.X = icon.HomeX + (screen.x - m_press_point.x);
            icon.Y = icon.HomeY + (screen.y - m_press_point.y);
            moved = true;
        }
    }
    return moved;
}

void GanzetModel::all_home()
{
    for (int i = 1; i <= icon_count; ++i) {
        auto& icon = m_icons[size_t(i)];
        icon.X = home_positions[size_t(i)].x;
        icon.Y = home_positions[size_t(i)].y;
        icon.Look = 0;
        icon.Selected = false;
    }
    m_sel_count = 0;
}

Drop GanzetModel::mouse_up()
{
    if (!m_dragging)
        return Drop::None;
    bool inside = true;
    for (int i = 1; i <= icon_count; ++i) {
        auto const& icon = m_icons[size_t(i)];
        if (icon.Selected && !(icon.X >= drop_x_from && icon.X <= drop_x_to && icon.Y >= drop_y_from && icon.Y <= drop_y_to))
            inside = false;
    }
    if (inside && m_sel_sum == m_target_sum) {
        ++m_tries;
        return Drop::Correct; // the drag ends in next_turn(), after the message
    }
    all_home();
    m_dragging = false;
    return Drop::Wrong;
}

void GanzetModel::next_turn()
{
    all_home();
    DealRound();
    m_dragging = false;
}

GanzetModel::Area GanzetModel::area_of(int i) const
{
    auto const& icon = m_icons.at(size_t(i));
    return { icon.X, icon.Y, icon_width, icon_height };
}

static GanzetModel::Area intersect(GanzetModel::Area a, GanzetModel::Area b)
{
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return { x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0) };
}

void GanzetModel::DrawIcons(platform::Raster& dest, shell::PictureView picSource, Area clip) const
{
    clip = intersect(clip, { 0, 0, dest.width(), dest.height() });
    if (clip.width == 0 || clip.height == 0)
        return;
    shell::copy_part(dest, picSource, clip.x, clip.y, clip.width, clip.height);
    for (int i = 1; i <= icon_count; ++i)
        if (!moves_with_drag(i))
            draw_icon(dest, i, clip);
}

void GanzetModel::DrawMovingIcons(platform::Raster& dest, Area clip) const
{
    clip = intersect(clip, { 0, 0, dest.width(), dest.height() });
    for (int i = 1; i <= icon_count; ++i)
        if (moves_with_drag(i))
            draw_icon(dest, i, clip);
}

bool GanzetModel::moves_with_drag(int i) const
{
    auto const& icon = m_icons[size_t(i)];
    return m_dragging && icon.Selected && icon.Inspected;
}

void GanzetModel::draw_icon(platform::Raster& dest, int i, Area clip) const
{
    auto const& icon = m_icons[size_t(i)];
    if (icon.Look < 0 || icon.Look > 1)
        return;
    auto const* picture = m_pictures.picBase[size_t(icon.Look)];
    auto const* mask = m_pictures.picBase2[size_t(icon.Look)];
    if (picture && mask)
        shell::draw_on_white_mask(dest, { clip.x, clip.y, clip.width, clip.height }, *picture, *mask,
            m_runs[size_t(icon.Look)], icon.X, icon.Y);
}

}
