// Cost of one Click animation tick: the three sprites composed onto the back
// buffer, the whole back buffer copied to the visible picture, the back buffer
// cleared back to its background. Goal: at most 0.3 ms per tick.

#include "games/pointer/Click/ClickModel.h"
#include "games/shell/myTransparentModule.h"
#include "platform/raster/BitBlt.h"

#include <benchmark/benchmark.h>

#include <vector>

using platform::Raster;

namespace {

// Sprites of the real sizes: a red key background with an opaque oval.
struct Sprites {
    std::vector<Raster> pictures;
    click::SpriteSet set {};

    Sprites()
    {
        pictures.reserve(click::sprite_count);
        for (auto const& info : click::sprite_table) {
            Raster r(info.width, info.height, click::key_colour);
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x) {
                    double const u = (x + 0.5) / r.width() * 2 - 1, v = (y + 0.5) / r.height() * 2 - 1;
                    if (u * u + v * v <= 1)
                        r.set_pixel(x, y, platform::rgb(uint8_t(40 + x), uint8_t(90 + y), 200));
                }
            pictures.push_back(std::move(r));
        }
        for (size_t i = 0; i < pictures.size(); ++i)
            set[i] = &pictures[i];
    }
};

Raster make_background()
{
    Raster r(click::field_width, click::field_height);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            r.set_pixel(x, y, platform::rgb(uint8_t(x), uint8_t(y), uint8_t(x ^ y)));
    return r;
}

void BM_ClickTick(benchmark::State& state)
{
    Sprites const sprites;
    Raster const background = make_background();
    Raster back_buffer = background;                                // picSource
    Raster main_picture(click::field_width, click::field_height);   // picMain
    click::ClickModel model;
    for (auto _ : state) {
        click::Frame const frame = model.tick();
        click::ClickModel::render(back_buffer, frame, sprites.set);
        platform::copy_whole(main_picture, back_buffer);
        platform::copy_whole(back_buffer, background);
        benchmark::DoNotOptimize(main_picture.pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClickTick)->Unit(benchmark::kMicrosecond);

void BM_FullFieldCopy(benchmark::State& state)
{
    Raster const src = make_background();
    Raster dest(click::field_width, click::field_height);
    for (auto _ : state) {
        platform::copy_whole(dest, src);
        benchmark::DoNotOptimize(dest.pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullFieldCopy)->Unit(benchmark::kMicrosecond);

// The largest Click sprite (65 x 30) in both forms of the transparent draw.
void BM_TransparentBltNew(benchmark::State& state)
{
    Sprites const sprites;
    Raster dest = make_background();
    auto const& sprite = *sprites.set[size_t(click::SpriteId::Target9)];
    for (auto _ : state) {
        myTransparentModule::TransparentBltNew(dest, sprite, 300, 200, click::key_colour);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransparentBltNew)->Unit(benchmark::kMicrosecond);

void BM_TransparentBltNewMasked(benchmark::State& state)
{
    Sprites sprites;
    Raster dest = make_background();
    auto sprite = *sprites.set[size_t(click::SpriteId::Target9)];
    auto mode = myTransparentModule::ScaleMode::Pixel;
    for (auto _ : state) {
        myTransparentModule::TransparentBltNewMasked({ dest, mode }, sprite, 300, 200, click::key_colour);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransparentBltNewMasked)->Unit(benchmark::kMicrosecond);

}
