#pragma once

// Letters' game window: a borderless 480 x 640 window whose load runs the
// whole game in one frame loop, drawing, reading keys and playing the
// explosion through the engine, until Esc or the tenth minute.

#include "games/keyboard/Letters/KeyReading.h"
#include "games/keyboard/Letters/LettersModel.h"
#include "games/shell/Random.h"
#include "platform/engine/Engine.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <array>
#include <memory>

namespace letters {

class frmGame {
public:
    explicit frmGame(int32_t myChars);
    ~frmGame();

    // Set-up, then the frame loop; ends the process.
    [[noreturn]] void Form_Load();

    void Timer1_Timer();
    void Timer2_Timer();

    platform::ui::Form& form() { return m_form; }

private:
    platform::ErrorOr<void> set_up();
    // One pass of the frame loop; false when Esc is down at its end.
    bool frame();
    void release_engine();

    platform::ui::Form m_form;
    platform::ui::Timer Timer1;
    platform::ui::Timer Timer2;
    games::ClockRandom m_random;
    int32_t m_chars;
    LettersModel m_model;
    KeyReader m_keys;
    bool SpawnDue = false;
    int FieldWidth = field_width;
    int FieldHeight = field_height;

    std::unique_ptr<platform::engine::Engine> m_engine;
    std::array<platform::engine::BitmapFont, font_set_count> m_fonts; // by FontSet
    std::unique_ptr<platform::sound::SoundEngine> m_sound;
};

}
