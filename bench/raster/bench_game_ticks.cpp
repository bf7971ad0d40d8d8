// One animation tick of the other pointer games, measured beside Click's:
// the model's step and everything the window does to put the frame into the
// main picture box's image (not the upload to the screen). Goal: at most
// 0.3 ms per tick.

#include "games/pointer/Tambor/TamborArt.h"
#include "games/pointer/Tambor/TamborFrame.h"

#include <benchmark/benchmark.h>

namespace {

// Tambor with the real art and a target up, so every part of the frame is drawn.
void BM_TamborTick(benchmark::State& state)
{
    auto const pictures = tambor::load_pictures();
    games::ClockRandom random(1);
    tambor::TamborModel model(random);
    model.pause_ended();
    tambor::FramePainter painter(pictures.background, pictures.sprite_set());
    platform::Raster picture(tambor::field_width, tambor::field_height);
    painter.paint(picture, model.first_frame(), model.counter_text(), model.label());
    for (auto _ : state) {
        auto const frame = model.animation_frame();
        auto areas = painter.paint(picture, frame, model.counter_text(), model.label());
        benchmark::DoNotOptimize(areas.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TamborTick)->Unit(benchmark::kMicrosecond);

}
