// One animation tick of each of the other games, measured beside Click's,
// with the games' own code and art: the model's step and everything the
// window does to put the frame into the main picture box's image (not the
// upload to the screen). Goal: at most 0.3 ms per tick.
//   Tambor: a target up, so every part of the frame is drawn.
//   Sorrel: four figures walking and a door open, drawn with the masked
//           transparent draw over the background copied where they were.
//   Mouse: the pointer moved a few pixels, so the figure's old and new place
//          are composed again (the masked blit) and copied to the field; and
//          the worst case, the whole field composed as on the first frame.
//   Murrel: a blink (the cursor inverted on the field) and the redraw after a
//          key (letters, the line of text).

#include "games/keyboard/Murrel/frmGame.h"
#include "games/pointer/Mouse/frmGame.h"
#include "games/pointer/Sorrel/SorrelArt.h"
#include "games/pointer/Sorrel/frmGame.h"
#include "games/pointer/Tambor/TamborArt.h"
#include "games/pointer/Tambor/TamborFrame.h"
#include "games/shell/ChangedAreas.h"
#include "games/shell/Random.h"

#include "platform/raster/BitBlt.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TamborTick(benchmark::State& state)
{
    auto const pictures = tambor::load_pictures();
    games::ClockRandom random(1);
    tambor::TamborModel model(random);
    model.pause_ended();
    tambor::FramePainter painter(pictures.sky, pictures.sprites, pictures.texts);
    platform::Raster picture(tambor::field_width, tambor::field_height);
    painter.paint(picture, model.first_frame(), 10, model.label(), 5);
    for (auto _ : state) {
        auto const frame = model.animation_frame();
        auto areas = painter.paint(picture, frame, 10, model.label(), 5);
        benchmark::DoNotOptimize(areas.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TamborTick)->Unit(benchmark::kMicrosecond);

void BM_SorrelTick(benchmark::State& state)
{
    auto pictures = sorrel::load_pictures();
    auto const sprites = pictures.sprite_set();
    sorrel::SorrelModel model;
    for (int n = 0; n < 60; ++n)
        model.frame();
    model.double_click(1); // figure 1 over door 1: its door shows open
    platform::Raster picture = pictures.background;
    std::vector<platform::ui::Rect> last;
    for (auto _ : state) {
        auto const frame = model.frame();
        auto current = sorrel::sprite_areas(frame);
        auto areas = shell::changed_areas(last, current, { sorrel::field_width, sorrel::field_height });
        for (auto const& r : areas)
            platform::bit_blt(picture, r.x, r.y, r.width, r.height, pictures.background, r.x, r.y,
                platform::RasterOp::SRCCOPY);
        sorrel::SorrelModel::render(picture, frame, sprites);
        last = std::move(current);
        benchmark::DoNotOptimize(areas.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SorrelTick)->Unit(benchmark::kMicrosecond);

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
