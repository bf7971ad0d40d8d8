#include "games/pointer/Velloc/VellocArt.h"
#include "games/shell/ArtPicture.h"

#include "art/velloc/VellocArt.h"
#include "games/shell/WhiteMask.h"

namespace velloc {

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
    a.picBase = shell::raster_from_art(art::velloc::picBase);
    a.picBase2 = shell::mask_of_white_picture(a.picBase);
    a.marks[Water] = shell::raster_from_art(art::velloc::picWater);
    a.marks[Earth] = shell::raster_from_art(art::velloc::picEarth);
    a.marks[Fire] = shell::raster_from_art(art::velloc::picFire);
    a.marks[Wind] = shell::raster_from_art(art::velloc::picWind);
    for (int e = 1; e <= 4; ++e)
        a.Image2[size_t(e)] = { art::velloc::Image2[e].pixels, art::velloc::Image2[e].width, art::velloc::Image2[e].height };
    return a;
}

}
