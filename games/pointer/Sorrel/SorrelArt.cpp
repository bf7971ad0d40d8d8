#include "games/pointer/Sorrel/SorrelArt.h"
#include "games/shell/ArtPicture.h"

#include "art/sorrel/SorrelArt.h"

namespace sorrel {

SpriteSet Pictures::sprite_set()
{
    SpriteSet set {};
    for (size_t i = 0; i < sprites.size(); ++i)
        set[i] = sprites[i].is_empty() ? nullptr : &sprites[i];
    return set;
}

Pictures load_pictures()
{
    Pictures pictures;
    pictures.background = shell::raster_from_art(art::sorrel::background);
    for (auto const& info : sprite_table) {
        art::Image const* image = nullptr;
        if (info.name == "picCharRight")
            image = &art::sorrel::picCharRight[info.index];
        else if (info.name == "picCharLeft")
            image = &art::sorrel::picCharLeft[info.index];
        else if (info.name == "picClimb")
            image = &art::sorrel::picClimb[info.index];
        else if (info.name == "picTrapped")
            image = &art::sorrel::picTrapped;
        else if (info.name == "picOpenCage")
            image = &art::sorrel::picOpenCage[info.index];
        if (image)
            pictures.sprites[size_t(info.id)] = shell::raster_from_art(*image);
    }
    return pictures;
}

}
