#include "games/keyboard/Murrel/MurrelArt.h"

#include "art/murrel/MurrelArt.h"

namespace murrel {

std::array<platform::Raster const*, 19> Pictures::letter_set() const
{
    std::array<platform::Raster const*, 19> set {};
    for (size_t i = 1; i < letters.size(); ++i)
        set[i] = letters[i].is_empty() ? nullptr : &letters[i];
    return set;
}

Pictures load_pictures()
{
    Pictures pictures;
    auto const& background = art::murrel::background;
    if (background.pixels && background.width == field_width && background.height == field_height)
        pictures.background = background.pixels;
    for (int n = 1; n <= 18 && n < art::murrel::picLetters_count; ++n) {
        auto const& image = art::murrel::picLetters[n];
        if (image.pixels && image.width > 0 && image.height > 0)
            pictures.letters[size_t(n)] = platform::Raster(image.width, image.height,
                { image.pixels, size_t(image.width) * size_t(image.height) });
    }
    return pictures;
}

}
