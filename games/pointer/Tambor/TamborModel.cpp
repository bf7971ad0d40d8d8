#include "games/pointer/Tambor/TamborModel.h"

#include "games/shell/myTransparentModule.h"

namespace tambor {

std::array<SpriteInfo, sprite_count> const sprite_table { {
    { SpriteId::Cloud01, "cloud01", 2067, 147, platform::rgb(255, 0, 0) },
    { SpriteId::Cloud02, "cloud02", 1440, 261, platform::rgb(255, 0, 0) },
    { SpriteId::Elikas, "picElikas", 167, 84, platform::rgb(255, 255, 255) },
    { SpriteId::Target, "picTarget", 53, 53, platform::rgb(0, 148, 214) },
    { SpriteId::Target2, "picTarget2", 53, 53, platform::rgb(146, 197, 235) },
} };

SpriteInfo const& sprite_info(SpriteId id) { return sprite_table[size_t(id)]; }

std::string print_form(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

std::pair<int, int> target_place(games::Random& random, int w, int h)
{
    int tx = random.next_int(1, field_width);
    int ty = random.next_int(1, cloud01_y);
    if (tx - w < 0)
        tx += w;
    if (tx + w > field_width)
        tx -= w;
    if (ty - h < 0)
        ty += h;
    if (ty + h > field_height)
        ty -= h;
    return { tx, ty };
}

TamborModel::TamborModel(games::Random& random)
    : m_random(&random)
{
    start_pause();
}

TamborModel::TamborModel(games::Random& random, State const& state)
    : m_random(&random)
    , m_state(state)
{
}

// The generator is reseeded with the current pause before each pause is
// drawn; a reseed changes which number comes next, not its range, so the
// injected source simply gives the next draw.
void TamborModel::start_pause()
{
    m_state.pause = m_random->next_int(pause_min_ms, pause_values);
    m_state.timer1.interval = m_state.pause;
    m_state.timer1.enabled = true;
    ++m_state.timer1.starts;
}

void TamborModel::draw_scene(Frame& frame) const
{
    frame.draws.push_back({ SpriteId::Cloud01, m_state.cloud1_x, cloud01_y });
    frame.draws.push_back({ SpriteId::Cloud02, m_state.cloud2_x, cloud02_y });
    frame.draws.push_back({ SpriteId::Elikas, elikas_x, elikas_y });
}

Frame TamborModel::first_frame() const
{
    Frame frame;
    draw_scene(frame);
    return frame;
}

Frame TamborModel::animation_frame()
{
    ++m_state.cloud1_x;
    --m_state.cloud2_x;
    if (m_state.cloud2_x < -761)
        m_state.cloud2_x = -32;
    if (m_state.cloud1_x >= 0)
        m_state.cloud1_x = cloud01_start;
    Frame frame;
    if (m_state.showing)
        frame.draws.push_back({ SpriteId::Target2, m_state.tx, m_state.ty });
    draw_scene(frame);
    return frame;
}

void TamborModel::place_target()
{
    auto [tx, ty] = target_place(*m_random, m_state.label.width, m_state.label.height);
    m_state.tx = tx;
    m_state.ty = ty;
    m_state.showing = true;
    m_state.label = { true, tx, ty + label_offset_y, target_size, target_size, std::to_string(countdown_start) };
    m_state.countdown = countdown_start;
}

std::optional<Frame> TamborModel::pause_ended()
{
    if (m_state.game_over)
        return std::nullopt;
    if (m_state.successTime >= hits_to_win) {
        m_state.timer1.enabled = false;
        m_state.timer2.enabled = false;
        m_state.game_over = true;
        return std::nullopt;
    }
    place_target();
    Frame frame;
    // The new target high in the sky has its own look; from the next
    // animation frame on it is drawn with the ordinary one.
    frame.draws.push_back({ m_state.ty < 200 ? SpriteId::Target : SpriteId::Target2, m_state.tx, m_state.ty });
    draw_scene(frame);
    m_state.timer1.enabled = false;
    m_state.timer2.interval = countdown_interval_ms;
    m_state.timer2.enabled = true;
    ++m_state.timer2.starts;
    return frame;
}

std::optional<Frame> TamborModel::countdown_tick()
{
    if (!m_state.showing || m_state.game_over)
        return std::nullopt;
    --m_state.countdown;
    m_state.label.caption = std::to_string(m_state.countdown);
    if (m_state.countdown > 0)
        return std::nullopt;
    // A miss: the target goes and a new pause starts.
    m_state.showing = false;
    m_state.label.visible = false;
    start_pause();
    m_state.timer2.enabled = false;
    Frame frame;
    draw_scene(frame);
    return frame;
}

std::optional<Frame> TamborModel::label_mouse_down(int)
{
    if (!m_state.label.visible || m_state.game_over)
        return std::nullopt;
    ++m_state.successTime;
    m_state.label.visible = false;
    start_pause();
    m_state.timer2.enabled = false;
    m_state.showing = false;
    Frame frame;
    frame.warp_pointer = true;
    draw_scene(frame);
    return frame;
}

std::string TamborModel::counter_text() const { return print_form(hits_to_win - m_state.successTime); }

void TamborModel::render(platform::Raster& back_buffer, Frame const& frame, SpriteSet const& sprites)
{
    for (auto const& item : frame.draws)
        if (auto const sprite = sprites[size_t(item.sprite)]; !sprite.is_empty())
            myTransparentModule::TransparentBltNew(back_buffer, sprite, int16_t(item.x), int16_t(item.y),
                sprite_info(item.sprite).key);
}

}
