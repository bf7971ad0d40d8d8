#include "platform/engine/PictureFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace platform::engine {

static uint32_t little(std::string const& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

ErrorOr<cairo_surface_t*> picture_from_bmp(std::string const& b, std::string const& name)
{
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return Error { 3, name + ": not a BMP picture" };
    uint32_t offset = little(b, 10, 4), header = little(b, 14, 4);
    // 64 bits, so that the most negative height turns round without overflow.
    int64_t width = int32_t(little(b, 18, 4)), height = int32_t(little(b, 22, 4));
    uint32_t bits = little(b, 28, 2), compression = little(b, 30, 4);
    bool bottom_up = height > 0;
    if (height < 0)
        height = -height;
    // 32-bit pictures may say BI_BITFIELDS; the usual order (B, G, R, A) is assumed.
    if (header < 40 || (bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32)))
        return Error { 3, name + ": only uncompressed 24- and 32-bit BMP pictures are read" };
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return Error { 3, name + ": the picture's size is out of range" };
    size_t row = (size_t(width) * bits / 8 + 3) / 4 * 4;
    if (offset > b.size() || b.size() - offset < row * size_t(height))
        return Error { 3, name + ": the picture is cut short" };
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Error { 4, name + ": no memory for the picture" };
    }
    auto* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto const* from = reinterpret_cast<uint8_t const*>(b.data()) + offset + row * size_t(bottom_up ? height - 1 - y : y);
        auto* to = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x, from += bits / 8)
            // Opaque: the alpha byte of 32-bit BMPs is seldom meant as one.
            to[x] = 0xFF000000u | uint32_t(from[2]) << 16 | uint32_t(from[1]) << 8 | from[0];
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

ErrorOr<cairo_surface_t*> load_picture(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error { 2, path + ": cannot be read" };
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return picture_from_bmp(bytes, path);
    if (bytes.size() < 8 || bytes.compare(1, 3, "PNG") != 0)
        return Error { 3, path + ": neither a PNG nor a BMP picture" };
    struct Reader {
        std::string const* bytes;
        size_t at = 0;
    } reader { &bytes };
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto& r = *static_cast<Reader*>(closure);
            if (r.bytes->size() - r.at < length)
                return CAIRO_STATUS_READ_ERROR;
            r.bytes->copy(reinterpret_cast<char*>(data), length, r.at);
            r.at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Error { 3, path + ": the PNG picture cannot be read" };
    }
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
        return surface;
    // Opaque PNGs come as RGB24 (or grey): drawn into the engine's format.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface));
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return argb;
}

}
