// Letters' frame pacing: the game's own frame (pause, clear with the
// background, score line, dots, letters, present) on a private display, with
// 1000 live explosion dots and a full field (all 49 Greek letters on it at
// once, more than spawning ever lets fall together), at each speed.
// Reports the frame time (present to present, as the engine measures it):
// median and 99th percentile, and what they exceed the pause by.
//
//   bench_letters_frames [seconds per speed]     (default 4)

#include "games/keyboard/Letters/FrameDrawing.h"
#include "games/keyboard/Letters/LettersModel.h"
#include "games/shell/Random.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace letters;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    // The display it is given (--display :N, or DISPLAY), never the first free one.
    auto given = testsupport::XSession::given(argc, argv);
    if (!given)
        return 1;
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    auto session = std::move(given);
    if (!session)
        return 1;
    setenv("DISPLAY", session->display().c_str(), 1);
    if (platform::ui::initialize(argc, argv, platform::ui::Graphics::CairoOnly).is_error())
        return 1;
    platform::ui::Form form(platform::ui::BorderStyle::None);
    form.resize(field_width, field_height);
    form.center_on_screen();
    auto engine = platform::engine::Engine::create().release_value();
    if (engine->init(form.x11_id()).is_error())
        return 1;
    form.show();
    for (int i = 0; i < 20; ++i)
        platform::ui::do_events(), std::this_thread::sleep_for(std::chrono::milliseconds(10));

    std::string folder = LETTERS_FONT_DIR;
    Fonts fonts;
    for (int set = 0; set < font_set_count; ++set) {
        if (fonts[size_t(set)].load(folder + std::string(font_description_file(FontSet(set)))).is_error())
            return 1;
        fonts[size_t(set)].set_texture(engine->load_texture(folder + fonts[size_t(set)].texture_file()).value_or(-1));
    }
    (void)engine->create_font("font", "Arial", 16);
    (void)engine->set_background(folder + "background.bmp");

    games::ClockRandom random(42);
    std::printf("frame time with 1000 live dots and 49 letters on the field (%d s each):\n", seconds);
    for (int pause : { 30, 20, 5 }) {
        LettersModel model(8064, random);
        int i = 0;
        for (auto& letter : model.pool()) {
            if (letter.Text.empty())
                continue;
            letter.Active = -1;
            letter.X = (i % 7) * 64 + 8;
            letter.Y = (i / 7) * 80 - 64;
            ++i;
        }
        std::vector<float> frames;
        std::vector<double> drawing;
        auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            platform::ui::pause_with_events(pause); // as the game pauses
            auto t0 = Clock::now();
            engine->clear(0);
            draw_score(*engine, model.score(), field_height);
            engine->begin_2d();
            draw_particles(*engine, model);
            model.fall();
            draw_letters(*engine, model, fonts);
            engine->end_2d();
            engine->present();
            drawing.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (engine->elapsed_ms() > 0)
                frames.push_back(engine->elapsed_ms());
            model.age_particles(engine->elapsed_ms());
            // Keep the field full and 1000 dots alive.
            for (auto& letter : model.pool())
                if (!letter.Text.empty() && !letter.Active)
                    letter.Active = -1, letter.Y = -64;
            int live = 0;
            for (int p = 1; p <= model.particle_count(); ++p)
                live += model.particles()[size_t(p)].Active ? 1 : 0;
            if (live < particle_slots)
                model.CreateExplosionParticle(random.next() * 400 + 40, random.next() * 500 + 40, particle_slots - live);
        }
        std::sort(frames.begin(), frames.end());
        std::sort(drawing.begin(), drawing.end());
        float median = frames[frames.size() / 2], p99 = frames[frames.size() * 99 / 100];
        std::printf("  FramePause %2d ms: median %6.2f ms (+%.2f), 99th percentile %6.2f ms (+%.2f), "
                    "drawing median %.2f ms, %zu frames\n",
            pause, median, median - pause, p99, p99 - pause, drawing[drawing.size() / 2], frames.size());
    }
    return 0;
}
