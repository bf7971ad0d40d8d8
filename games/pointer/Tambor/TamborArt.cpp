#include "games/pointer/Tambor/TamborArt.h"

#include "art/tambor/TamborArt.h"

namespace tambor {

static platform::RasterView from_art(art::Image const& image) { return { image.width, image.height, image.pixels }; }

// Black text on white: how much of each pixel the text covers.
static platform::ui::TextMask mask_of(art::Image const& image)
{
    platform::ui::TextMask mask;
    if (!image.pixels)
        return mask;
    mask.width = image.width;
    mask.height = image.height;
    mask.coverage.resize(size_t(image.width) * image.height);
    for (size_t i = 0; i < mask.coverage.size(); ++i) {
        uint32_t const p = image.pixels[i];
        mask.coverage[i] = uint8_t(255 - (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
    }
    return mask;
}

Pictures load_pictures()
{
    Pictures pictures;
    pictures.sky = from_art(art::tambor::background);
    art::Image const* images[sprite_count] = { &art::tambor::cloud01, &art::tambor::cloud02, &art::tambor::picElikas,
        &art::tambor::picTarget, &art::tambor::picTarget2 };
    for (auto const& info : sprite_table)
        pictures.sprites[size_t(info.id)] = from_art(*images[size_t(info.id)]);
    for (size_t n = 0; n < pictures.texts.counter.size(); ++n)
        pictures.texts.counter[n] = mask_of(art::tambor::counter[n]);
    for (size_t n = 0; n < pictures.texts.countdown.size(); ++n)
        pictures.texts.countdown[n] = mask_of(art::tambor::countdown[n]);
    return pictures;
}

platform::Color back_buffer_pixel(platform::RasterView sky, int x, int y)
{
    return x < sky.width && y < sky.height ? sky.pixels[size_t(y) * sky.width + x] : 0x000000;
}

}
