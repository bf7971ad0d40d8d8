#pragma once

// Block transfer between pictures: copies a width x height rectangle of the
// source at (src_x, src_y) onto the destination at (dest_x, dest_y),
// combining pixels with a raster operation. The rectangle is clipped at every
// edge of both pictures (negative and past-the-edge coordinates are fine);
// only the part inside both is touched. Source and destination may be the
// same picture, overlapping or not.
//
// Mixed transfers convert like a display device does:
//   colour -> mono: pixels equal to `background` become 1, all others 0;
//   mono -> colour: 1 becomes white, 0 black.
//
// Returns false only for an unknown raster operation (nothing is drawn);
// a rectangle clipped to nothing is a success that draws nothing.

#include "platform/raster/MonoBitmap.h"
#include "platform/raster/Raster.h"
#include "platform/raster/RasterOp.h"

namespace platform {

bool bit_blt(Raster& dest, int dest_x, int dest_y, int width, int height,
    Raster const& src, int src_x, int src_y, RasterOp);

bool bit_blt(MonoBitmap& dest, int dest_x, int dest_y, int width, int height,
    Raster const& src, int src_x, int src_y, RasterOp, Color background);

bool bit_blt(Raster& dest, int dest_x, int dest_y, int width, int height,
    MonoBitmap const& src, int src_x, int src_y, RasterOp);

bool bit_blt(MonoBitmap& dest, int dest_x, int dest_y, int width, int height,
    MonoBitmap const& src, int src_x, int src_y, RasterOp);

// The whole of `src` onto `dest` at (0, 0) with a plain copy: the frame copy
// of the games (back buffer onto the visible picture, background onto the back buffer).
void copy_whole(Raster& dest, Raster const& src);

}
