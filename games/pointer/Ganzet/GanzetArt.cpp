#include "games/pointer/Ganzet/GanzetArt.h"
#include "games/shell/ArtPicture.h"

#include "art/ganzet/GanzetArt.h"
#include "games/shell/WhiteMask.h"

namespace ganzet {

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
        a.picBase[look] = shell::raster_from_art(art::ganzet::picBase[look]);
        a.picBase2[look] = shell::mask_of_white_picture(a.picBase[look]);
    }
    return a;
}

}
