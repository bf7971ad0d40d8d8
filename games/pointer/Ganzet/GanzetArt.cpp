#include "games/pointer/Ganzet/GanzetArt.h"

#include "art/ganzet/GanzetArt.h"
#include "games/shell/WhiteMask.h"

namespace ganzet {

static platform::Raster from_art(art::Image const& image)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return {};
    return platform::Raster(image.width, image.height, { image.pixels, size_t(image.width) * size_t(image.height) });
}

Pictures Art::pictures() const
{
    Pictures p;
    for (size_t look = 0; look < 2; ++look) {
        p.picBase[look] = picBase[look].is_empty() ? nullptr : &picBase[look];
        p.picBase2[look] = picBase2[look].is_empty() ? nullptr : &picBase2[look];
    }
    return p;
}

Art load_art()
{
    Art a;
    auto const& field = art::ganzet::background;
    a.picSource = { field.pixels, field.width, field.height };
    auto const& digits = art::ganzet::digits;
    a.digits = { digits.pixels, digits.width, digits.height };
    for (size_t look = 0; look < 2; ++look) {
        a.picBase[look] = from_art(art::ganzet::picBase[look]);
        a.picBase2[look] = shell::mask_of_white_picture(a.picBase[look]);
    }
    return a;
}

}
