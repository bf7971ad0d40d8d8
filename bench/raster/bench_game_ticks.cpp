// Cost of one animation tick of Mouse and of Murrel, with the games' own
// code and art. Goal: at most 0.3 ms per tick.
//   Mouse: the pointer moved a few pixels, so the figure's old and new place
//          are composed again (the masked blit) and copied to the field; and
//          the worst case, the whole field composed as on the first frame.
//   Murrel: a blink (the cursor inverted on the field) and the redraw after a
//          key (letters, the line of text).

#include "games/keyboard/Murrel/frmGame.h"
#include "games/pointer/Mouse/frmGame.h"
#include "games/shell/Random.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MouseTickPointerMoving(benchmark::State& state)
{
    auto pictures = mouse::load_pictures();
    auto sprites = pictures.sprite_set();
    platform::Raster field(mouse::field_width, mouse::field_height), scratch;
    mouse::MouseModel model;
    mouse::Frame shown = model.frame();
    int x = 100;
    for (auto _ : state) {
        x = x >= 500 ? 100 : x + 3;
        model.mouse_move(x, 270);
        mouse::Frame frame = model.frame();
        if (auto area = mouse::changed_area(shown, frame))
            mouse::compose_area(field, pictures.background, scratch, frame, sprites, *area);
        shown = std::move(frame);
        benchmark::DoNotOptimize(field.pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MouseTickPointerMoving)->Unit(benchmark::kMicrosecond);

void BM_MouseWholeField(benchmark::State& state)
{
    auto pictures = mouse::load_pictures();
    auto sprites = pictures.sprite_set();
    platform::Raster field(mouse::field_width, mouse::field_height), scratch;
    mouse::MouseModel model;
    for (auto _ : state) {
        mouse::compose_area(field, pictures.background, scratch, model.frame(), sprites,
            { 0, 0, mouse::field_width, mouse::field_height });
        benchmark::DoNotOptimize(field.pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MouseWholeField)->Unit(benchmark::kMicrosecond);

void BM_MurrelBlink(benchmark::State& state)
{
    platform::Raster field(murrel::field_width, murrel::field_height, 0xFFFFFF);
    games::ClockRandom random(1);
    murrel::MurrelModel model(random);
    model.start();
    for (auto _ : state) {
        model.blink();
        murrel::invert(field, model.cursor_rect());
        benchmark::DoNotOptimize(field.pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MurrelBlink)->Unit(benchmark::kMicrosecond);

void BM_MurrelRedraw(benchmark::State& state)
{
    auto pictures = murrel::load_pictures();
    auto letters = pictures.letter_set();
    platform::Raster field(murrel::field_width, murrel::field_height);
    games::ClockRandom random(1);
    murrel::MurrelModel model(random);
    model.start();
    for (auto _ : state) {
        auto picture = model.draw_pic();
        murrel::MurrelModel::render_letters(field, pictures.background, picture.letters, letters);
        murrel::print_line(field, picture.text);
        benchmark::DoNotOptimize(field.pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MurrelRedraw)->Unit(benchmark::kMicrosecond);

}
