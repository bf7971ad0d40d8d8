#pragma once

// What one frame of Letters draws through the engine: the score line, the
// explosion dots and the falling letters (the background comes with clear).
// Shared by frmGame and the frame-pacing benchmark.

#include "games/keyboard/Letters/LettersModel.h"
#include "platform/engine/Engine.h"

#include <array>
#include <string_view>

namespace letters {

using Fonts = std::array<platform::engine::BitmapFont, font_set_count>;

// "Score : " in white and the points in orange, 50 pixels above the bottom.
void draw_score(platform::engine::Engine&, double Score, int FieldHeight);
// A notice in white, centred over the score line (nothing when empty).
void draw_notice(platform::engine::Engine&, std::string_view notice, int FieldWidth, int FieldHeight);
// Every live dot as a 2 x 2 box, yellow fading through orange and red.
void draw_particles(platform::engine::Engine&, LettersModel const&);
// Every letter on the field in its font, later slots over earlier ones.
void draw_letters(platform::engine::Engine&, LettersModel const&, Fonts const&);

}
