#include "games/pointer/Click/ClickArt.h"
#include "games/shell/ArtPicture.h"

#include "art/click/ClickArt.h"

namespace click {

SpriteSet Pictures::sprite_set() const
{
    SpriteSet set {};
    for (size_t i = 0; i < sprites.size(); ++i)
        set[i] = sprites[i].is_empty() ? nullptr : &sprites[i];
    return set;
}

Pictures load_pictures()
{
    Pictures pictures;
    auto const& background = art::click::background;
    if (background.pixels && background.width == field_width && background.height == field_height)
        pictures.background = background.pixels;
    for (auto const& info : sprite_table) {
        art::Image const* image = nullptr;
        if (info.name == "picTarget")
            image = &art::click::picTarget[info.index];
        else if (info.name == "picFallUp")
            image = &art::click::picFallUp[info.index];
        else if (info.name == "picFallLeft")
            image = &art::click::picFallLeft[info.index];
        else if (info.name == "picFallRight")
            image = &art::click::picFallRight[info.index];
        if (image)
            pictures.sprites[size_t(info.id)] = shell::raster_from_art(*image);
    }
    return pictures;
}

}
