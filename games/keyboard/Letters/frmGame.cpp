#include "platform/sys/Process.h"
#include "games/keyboard/Letters/frmGame.h"
#include "games/keyboard/Letters/FrameDrawing.h"
#include "games/keyboard/Letters/GameDeclares.h"
#include "games/shell/GameShell.h"
#include "platform/sys/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/KeyboardLayout.h"

#include <cstdio>

namespace letters {

namespace {

constexpr int esc_key = 1;

class LiveKeyboard final : public KeyboardFacts {
public:
    int language() override { return platform::ui::keyboard_language(); }
    bool caps_lock_on() override { return platform::ui::caps_lock_on(); }
};

}

frmGame::frmGame(int32_t chars)
    : m_form(platform::ui::BorderStyle::None)
    , Timer1(0)
    , Timer2(1000)
    , m_chars(chars)
    , m_model(chars, m_random)
    , m_keys(checkCapsLock)
{
    m_form.set_caption("Πληκτρολόγιο");
    m_form.set_background(0x000000);
    Timer1.on_tick([this] { Timer1_Timer(); });
    Timer2.on_tick([this] { Timer2_Timer(); });
}

frmGame::~frmGame() = default;

platform::ErrorOr<void> frmGame::set_up()
{
    using platform::engine::Engine;
    m_engine = TRY(Engine::create());
    if (SoundOn) {
        // Without the sound the game still plays: hits are silent.
        if (auto sound = platform::sound::SoundEngine::create(); !sound.is_error())
            m_sound = sound.release_value();
    }
    Timer2.set_enabled(true);
    SpawnDue = false;
    m_form.resize(field_width, field_height);
    m_form.center_on_screen();
    std::string folder = platform::sys::program_folder();
    if (m_sound) {
        if (m_sound->init(m_form.x11_id()).is_error() || m_sound->load(folder + "Media/Explosion.wav", "Explosion").is_error())
            m_sound.reset();
    }
    TRY(m_engine->init(m_form.x11_id()));
    m_form.show();
    m_form.activate();
    FieldWidth = m_engine->width();
    FieldHeight = m_engine->height();
    m_model = LettersModel(m_chars, m_random, FieldWidth, FieldHeight);
    for (int set = 0; set < font_set_count; ++set)
        TRY(m_fonts[size_t(set)].load(folder + "Font/" + std::string(font_description_file(FontSet(set)))));
    for (auto& font : m_fonts)
        font.set_texture(TRY(m_engine->load_texture(folder + "Font/" + font.texture_file())));
    TRY(m_engine->create_font("font", "Arial", 16));
    TRY(m_engine->set_background(folder + "Font/background.bmp"));
    m_keys = KeyReader(checkCapsLock);
    return {};
}

void frmGame::Form_Load()
{
    if (auto ready = set_up(); ready.is_error()) {
        // A game that cannot draw ends at once, back to the launcher.
        std::fprintf(stderr, "Letters: %s\n", ready.error().message.c_str());
        shell::exit_action(parentHWND);
    }
    while (frame()) { }
    release_engine();
    shell::exit_action(parentHWND);
}

bool frmGame::frame()
{
    auto& engine = *m_engine;
    // Pending window events run, then the pause; events that come during the
    // pause run as they come (the same for the game: it reads the keys later).
    platform::ui::pause_with_events(FramePause);
    engine.clear(0);

    draw_score(engine, m_model.score(), FieldHeight);
    draw_notice(engine, m_keys.notice(), FieldWidth, FieldHeight);
    engine.begin_2d();
    draw_particles(engine, m_model);
    if (!Timer1.enabled()) {
        Timer1.set_interval(m_model.next_spawn_interval());
        Timer1.set_enabled(true);
    }
    if (SpawnDue) {
        SpawnDue = false;
        m_model.spawn();
    }
    m_model.fall();
    draw_letters(engine, m_model, m_fonts);

    // One look at the window's key events a frame.
    auto& keys = engine.keyboard();
    int first = 0, second = 0;
    keys.keys_down(first, second);
    LiveKeyboard facts;
    auto result = m_keys.read(first, second, facts, m_model);
    if (result.outcome == KeyOutcome::Hit && SoundOn && m_sound) {
        if (auto* explosion = m_sound->sound("Explosion")) {
            explosion->stop();
            explosion->play();
        }
    }
    engine.end_2d();
    engine.present();

    m_model.age_particles(engine.elapsed_ms());
    // Esc as a press: a short one may go down and up between two readings.
    bool const esc = keys.take_press(esc_key);
    return !esc && !keys.is_key_down(esc_key);
}

void frmGame::release_engine()
{
    m_sound.reset();
    for (auto& font : m_fonts)
        font = {};
    m_engine.reset();
}

void frmGame::Timer1_Timer()
{
    Timer1.set_enabled(false);
    SpawnDue = true;
}

void frmGame::Timer2_Timer()
{
    // The tenth minute ends the game at once (the engine is not released).
    if (m_model.second_passed())
        shell::exit_action(parentHWND);
}

}
