#pragma once

// Transparent block transfer: copies a width x height rectangle of the source
// at (src_x, src_y) onto the destination at (dest_x, dest_y), leaving out every
// pixel whose colour is exactly `key` (compared on the 24 colour bits).
// Clipped at every edge of both pictures like bit_blt. Source and destination
// rectangles have the same size; there is no stretching.

#include "platform/raster/Raster.h"

namespace platform {

void transparent_blt(Raster& dest, int dest_x, int dest_y, int width, int height,
    Raster const& src, int src_x, int src_y, Color key);
void transparent_blt(Raster& dest, int dest_x, int dest_y, int width, int height,
    RasterView src, int src_x, int src_y, Color key);

}
