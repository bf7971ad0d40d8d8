#include "games/keyboard/Letters/FrameDrawing.h"

#include <algorithm>
#include <string>

namespace letters {

constexpr platform::engine::Colour white = 0xFFFFFFFF;
constexpr platform::engine::Colour score_colour = 0xFFFEBD0F;

void draw_score(platform::engine::Engine& engine, double Score, int FieldHeight)
{
    engine.begin_text();
    engine.write_text("Score : ", 10, float(FieldHeight - 50), white, "font");
    engine.write_text(std::to_string(int64_t(Score)) + " points", 90, float(FieldHeight - 50), score_colour, "font");
    engine.end_text();
}

void draw_notice(platform::engine::Engine& engine, std::string_view notice, int FieldWidth, int FieldHeight)
{
    if (notice.empty())
        return;
    // About 10 pixels a character in the 16-point font; a Greek letter is two
    // bytes of UTF-8.
    int characters = 0;
    for (unsigned char c : notice)
        characters += (c & 0xC0) != 0x80;
    float const x = std::max(10.0f, float(FieldWidth - characters * 10) / 2);
    engine.begin_text();
    engine.write_text(std::string(notice), x, float(FieldHeight - 80), white, "font");
    engine.end_text();
}

void draw_particles(platform::engine::Engine& engine, LettersModel const& model)
{
    auto const& particles = model.particles();
    for (int i = 1; i <= model.particle_count(); ++i) {
        auto const& p = particles[size_t(i)];
        if (!p.Active)
            continue;
        float a = particle_alpha(p.Life);
        engine.filled_box(p.X - 1, p.Y - 1, p.X + 1, p.Y + 1, platform::engine::rgba(1, a, 0, a));
    }
}

void draw_letters(platform::engine::Engine& engine, LettersModel const& model, Fonts const& fonts)
{
    for (auto const& letter : model.pool())
        if (letter.Active)
            engine.draw_text(float(letter.X), float(letter.Y), fonts[size_t(letter.fontSet)], letter.Text);
}

}
