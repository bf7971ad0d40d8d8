#include "games/pointer/Mouse/MouseArt.h"

#include "art/mouse/MouseArt.h"

namespace mouse {

SpriteSet Pictures::sprite_set()
{
    SpriteSet set {};
    for (size_t i = 0; i < sprites.size(); ++i)
        set[i] = sprites[i].is_empty() ? nullptr : &sprites[i];
    return set;
}

static art::Image const* art_of(SpriteInfo const& info)
{
    using namespace art::mouse;
    struct Named {
        std::string_view name;
        art::Image const* images;
        int count;
    };
    Named const arrays[] = {
        { "picStep01", picStep01, picStep01_count }, { "picStep02", picStep02, picStep02_count },
        { "picStep03", picStep03, picStep03_count }, { "picStep04", picStep04, picStep04_count },
        { "picStep05", picStep05, picStep05_count }, { "picStep06", picStep06, picStep06_count },
        { "picStep07", picStep07, picStep07_count }, { "picStep08", picStep08, picStep08_count },
        { "picStep09", picStep09, picStep09_count }, { "picStep10", picStep10, picStep10_count },
        { "picStep11", picStep11, picStep11_count }, { "picStep12", picStep12, picStep12_count },
        { "picStep13", picStep13, picStep13_count }, { "picStep14", picStep14, picStep14_count },
        { "picStep15", picStep15, picStep15_count }, { "picStep16", picStep16, picStep16_count },
        { "picStepLAST", picStepLAST, picStepLAST_count }, { "picBarel", picBarel, picBarel_count },
        { "picGhost", picGhost, picGhost_count },
    };
    for (auto const& a : arrays)
        if (a.name == info.name && info.index < a.count)
            return &a.images[info.index];
    return nullptr;
}

Pictures load_pictures()
{
    Pictures pictures;
    auto const& background = art::mouse::background;
    if (background.pixels && background.width == field_width && background.height == field_height)
        pictures.background = background.pixels;
    for (int n = 0; n < sprite_count; ++n) {
        auto const* image = art_of(sprite_info(n));
        if (image && image->pixels && image->width > 0 && image->height > 0)
            pictures.sprites[size_t(n)] = platform::Raster(image->width, image->height,
                { image->pixels, size_t(image->width) * size_t(image->height) });
    }
    return pictures;
}

}
