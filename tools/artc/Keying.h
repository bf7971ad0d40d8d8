#pragma once

// How a rendered picture becomes compiled-in pixels. Pure arithmetic on
// premultiplied ARGB (cairo's layout), kept apart from the renderer so it can
// be tested without a picture file.

#include <cstdint>
#include <optional>
#include <vector>

namespace artc {

// The colour that half-transparent edges of a sprite are blended over: the
// games draw their sprites on roads, grass and sky, and a mid grey keeps an
// antialiased rim from looking dark or bright on any of them.
inline constexpr uint32_t neutral_colour = 0x808080;

// One premultiplied ARGB pixel (0xAARRGGBB) to 0x00RRGGBB.
// With a key colour: alpha below one half gives the key colour exactly; any
// other pixel is composited over the neutral colour and, if it would come out
// as the key colour, nudged by one unit so it is still drawn.
// Without a key: composited over white, always opaque.
uint32_t key_pixel(uint32_t premultiplied_argb, std::optional<uint32_t> key);

std::vector<uint32_t> key_pixels(uint32_t const* argb, int width, int height, int stride_pixels, std::optional<uint32_t> key);

}
