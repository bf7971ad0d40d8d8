#pragma once

// Picture files as the engine draws them: premultiplied ARGB32 cairo
// surfaces. PNG through cairo's reader; BMP (uncompressed 24 and 32 bits a
// pixel, rows either way up) read here.

#include "platform/core/Error.h"

#include <cairo.h>
#include <string>

namespace platform::engine {

ErrorOr<cairo_surface_t*> load_picture(std::string const& path);
// The same from the bytes of a BMP file (named in messages by `name`).
ErrorOr<cairo_surface_t*> picture_from_bmp(std::string const& bytes, std::string const& name);

}
