#include "games/pointer/Click/ClickArt.h"

#if __has_include("art/click/ClickArt.h")
#    include "art/click/ClickArt.h"
#    define MORVANE_HAVE_CLICK_ART 1
#endif

namespace click {

SpriteSet Pictures::sprite_set() const
{
    SpriteSet set {};
    for (size_t i = 0; i < sprites.size(); ++i)
        set[i] = sprites[i].is_empty() ? nullptr : &sprites[i];
    return set;
}

#if MORVANE_HAVE_CLICK_ART

static platform::Raster from_art(art::Image const& image)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return {};
    return platform::Raster(image.width, image.height, { image.pixels, size_t(image.width) * image.height });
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
            pictures.sprites[size_t(info.id)] = from_art(*image);
    }
    return pictures;
}

#else

// Stand-ins: a dark field with the track drawn in grey, and sprites that are
// coloured blocks on the red key colour.
Pictures load_pictures()
{
    Pictures pictures;
    pictures.background_storage = platform::Raster(field_width, field_height, platform::rgb(20, 90, 40));
    auto line = [&](int x0, int y0, int x1, int y1) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1) + 22; ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1) + 22; ++x)
                if (x >= 0 && y >= 0 && x < field_width && y < field_height)
                    pictures.background_storage.set_pixel(x, y, platform::rgb(120, 120, 120));
    };
    line(45, 38, 45, 456);
    line(45, 38, 286, 38);
    line(286, 38, 286, 210);
    line(286, 210, 380, 210);
    line(380, 104, 380, 210);
    line(380, 104, 628, 104);
    line(628, 104, 628, 303);
    line(146, 303, 628, 303);
    line(146, 303, 146, 408);
    line(146, 408, 627, 408);
    line(627, 408, 627, 482);
    line(45, 482, 627, 482);
    for (auto const& info : sprite_table) {
        platform::Raster sprite(info.width, info.height, key_colour);
        bool falling = info.name != "picTarget";
        platform::Color body = falling ? platform::rgb(250, 200, 40) : platform::rgb(40, 80, 230);
        for (int y = 2; y < info.height - 2; ++y)
            for (int x = 2; x < info.width - 2; ++x)
                sprite.set_pixel(x, y, body);
        pictures.sprites[size_t(info.id)] = std::move(sprite);
    }
    pictures.background = pictures.background_storage.pixels();
    return pictures;
}

#endif

}
