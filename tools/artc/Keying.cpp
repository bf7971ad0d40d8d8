#include "tools/artc/Keying.h"

namespace artc {

static uint32_t over(uint32_t premultiplied_argb, uint32_t base)
{
    uint32_t alpha = premultiplied_argb >> 24;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t top = (premultiplied_argb >> shift) & 0xFF;
        uint32_t under = (base >> shift) & 0xFF;
        uint32_t channel = top + (under * (255 - alpha) + 127) / 255;
        if (channel > 255)
            channel = 255;
        result |= channel << shift;
    }
    return result;
}

uint32_t key_pixel(uint32_t premultiplied_argb, std::optional<uint32_t> key)
{
    if (!key)
        return over(premultiplied_argb, 0xFFFFFF);
    uint32_t alpha = premultiplied_argb >> 24;
    if (alpha < 128)
        return *key;
    uint32_t colour = over(premultiplied_argb, neutral_colour);
    if (colour == *key) {
        // Move the green channel one step towards the middle.
        uint32_t green = (colour >> 8) & 0xFF;
        colour = (colour & 0xFF00FF) | ((green < 128 ? green + 1 : green - 1) << 8);
    }
    return colour;
}

std::vector<uint32_t> key_pixels(uint32_t const* argb, int width, int height, int stride_pixels, std::optional<uint32_t> key)
{
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(key_pixel(argb[size_t(y) * size_t(stride_pixels) + size_t(x)], key));
    return pixels;
}

}
