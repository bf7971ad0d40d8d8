#include "games/pointer/Tambor/TamborArt.h"

#include "art/tambor/TamborArt.h"
#include "platform/raster/BitBlt.h"

namespace tambor {

SpriteSet Pictures::sprite_set() const
{
    SpriteSet set {};
    for (size_t i = 0; i < sprites.size(); ++i)
        set[i] = sprites[i].is_empty() ? nullptr : &sprites[i];
    return set;
}

static platform::Raster from_art(art::Image const& image)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return {};
    return platform::Raster(image.width, image.height, { image.pixels, size_t(image.width) * image.height });
}

Pictures load_pictures()
{
    Pictures pictures;
    // picSource is black; its background picture is larger across and
    // shorter than the field, so it is cut at the right and a black strip
    // remains below it.
    pictures.background = platform::Raster(field_width, field_height, 0x000000);
    platform::Raster const sky = from_art(art::tambor::background);
    platform::bit_blt(pictures.background, 0, 0, sky.width(), sky.height(), sky, 0, 0, platform::RasterOp::SRCCOPY);
    art::Image const* images[sprite_count] = { &art::tambor::cloud01, &art::tambor::cloud02, &art::tambor::picElikas,
        &art::tambor::picTarget, &art::tambor::picTarget2 };
    for (auto const& info : sprite_table)
        pictures.sprites[size_t(info.id)] = from_art(*images[size_t(info.id)]);
    return pictures;
}

}
