#include "games/pointer/Velloc/VellocArt.h"

#include "art/velloc/VellocArt.h"
#include "games/shell/WhiteMask.h"

namespace velloc {

static platform::Raster from_art(art::Image const& image)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return {};
    return platform::Raster(image.width, image.height, { image.pixels, size_t(image.width) * size_t(image.height) });
}

Pictures Art::pictures() const
{
    Pictures p;
    p.picBase = picBase.is_empty() ? nullptr : &picBase;
    p.picBase2 = picBase2.is_empty() ? nullptr : &picBase2;
    for (size_t e = 1; e < marks.size(); ++e)
        p.marks[e] = marks[e].is_empty() ? nullptr : &marks[e];
    return p;
}

Art load_art()
{
    Art a;
    auto const& board = art::velloc::background;
    a.picSource = { board.pixels, board.width, board.height };
    a.picBase = from_art(art::velloc::picBase);
    a.picBase2 = shell::mask_of_white_picture(a.picBase);
    a.marks[Water] = from_art(art::velloc::picWater);
    a.marks[Earth] = from_art(art::velloc::picEarth);
    a.marks[Fire] = from_art(art::velloc::picFire);
    a.marks[Wind] = from_art(art::velloc::picWind);
    for (int e = 1; e <= 4; ++e)
        a.Image2[size_t(e)] = { art::velloc::Image2[e].pixels, art::velloc::Image2[e].width, art::velloc::Image2[e].height };
    return a;
}

}
