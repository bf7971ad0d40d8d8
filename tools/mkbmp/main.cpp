// mkbmp: renders an SVG picture at an exact pixel size into a 24-bit BMP file
// (the classic picture format some of the system's data files keep).
//
// mkbmp SVG WIDTH HEIGHT OUT.bmp

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

void put16(std::string& out, uint16_t v) { out += char(v & 0xFF); out += char(v >> 8); }
void put32(std::string& out, uint32_t v) { put16(out, uint16_t(v & 0xFFFF)); put16(out, uint16_t(v >> 16)); }

int fail(std::string const& message)
{
    std::fprintf(stderr, "mkbmp: %s\n", message.c_str());
    return 1;
}

}

int main(int argc, char** argv)
{
    if (argc != 5)
        return fail("usage: mkbmp SVG WIDTH HEIGHT OUT.bmp");
    int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return fail("width and height must be 1 to 8192");
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(argv[1], &error);
    if (!handle)
        return fail(std::string(argv[1]) + ": " + (error ? error->message : "cannot be read"));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    RsvgRectangle viewport { 0, 0, double(width), double(height) };
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok)
        return fail(std::string(argv[1]) + ": " + (error ? error->message : "cannot be drawn"));
    cairo_surface_flush(surface);
    auto* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int row = (width * 3 + 3) / 4 * 4;
    std::string out = "BM";
    put32(out, uint32_t(54 + row * height));
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, uint32_t(width));
    put32(out, uint32_t(height)); // bottom-up rows
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, uint32_t(row * height));
    put32(out, 3780); // 96 dpi
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        auto const* line = reinterpret_cast<uint32_t const*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) {
            out += char(line[x] & 0xFF);
            out += char(line[x] >> 8 & 0xFF);
            out += char(line[x] >> 16 & 0xFF);
        }
        out.append(size_t(row - width * 3), '\0');
    }
    cairo_surface_destroy(surface);
    std::ofstream file(argv[4], std::ios::binary | std::ios::trunc);
    file << out;
    if (!file.flush())
        return fail(std::string(argv[4]) + ": cannot be written");
    return 0;
}
