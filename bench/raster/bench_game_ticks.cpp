// One animation tick of the other pointer games, measured beside Click's:
// the model's step and everything the window does to put the frame into the
// main picture box's image (not the upload to the screen). Goal: at most
// 0.3 ms per tick.

#include "games/pointer/Sorrel/SorrelArt.h"
#include "games/pointer/Sorrel/frmGame.h"
#include "games/shell/ChangedAreas.h"
#include "games/pointer/Tambor/TamborArt.h"
#include "games/pointer/Tambor/TamborFrame.h"

#include "platform/raster/BitBlt.h"

#include <benchmark/benchmark.h>

namespace {

// Tambor with the real art and a target up, so every part of the frame is drawn.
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

// Sorrel with the real art, four figures walking and a door open: the model's
// frame, the background copied where sprites were and are, the figures drawn
// with the masked transparent draw.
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

}
