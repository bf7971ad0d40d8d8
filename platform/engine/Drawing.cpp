// Pictures, the background, filled boxes and bitmap-font glyphs.

#include "platform/engine/gtk/EngineImpl.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>

namespace platform::engine {

static ErrorOr<cairo_surface_t*> load_picture(std::string const& path)
{
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!pixbuf) {
        std::string message = path + ": " + (error ? error->message : "cannot be read");
        if (error)
            g_error_free(error);
        return Error { 2, message };
    }
    int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_object_unref(pixbuf);
    return surface;
}

ErrorOr<int> Engine::load_texture(std::string const& path)
{
    auto surface = TRY(load_picture(path));
    m_impl->textures.push_back(surface);
    return int(m_impl->textures.size()) - 1;
}

ErrorOr<void> Engine::set_background(std::string const& path)
{
    auto picture = TRY(load_picture(path));
    // Kept opaque, in the frame's own pixel format.
    int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    if (m_impl->background)
        cairo_surface_destroy(m_impl->background);
    m_impl->background = surface;
    m_impl->whole = true;
    return {};
}

void Engine::filled_box(float x1, float y1, float x2, float y2, Colour colour)
{
    auto& d = *m_impl;
    if (!d.frame)
        return;
    // Whole pixels, blended straight into the frame: an explosion draws
    // thousands of these a second.
    int w = cairo_image_surface_get_width(d.frame), h = cairo_image_surface_get_height(d.frame);
    int left = std::max(0, int(std::lround(std::min(x1, x2))));
    int right = std::min(w, int(std::lround(std::max(x1, x2))));
    int top = std::max(0, int(std::lround(std::min(y1, y2))));
    int bottom = std::min(h, int(std::lround(std::max(y1, y2))));
    uint32_t alpha = colour >> 24;
    if (left >= right || top >= bottom || alpha == 0)
        return;
    cairo_surface_flush(d.frame);
    auto* pixels = cairo_image_surface_get_data(d.frame);
    int stride = cairo_image_surface_get_stride(d.frame);
    uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        for (int x = left; x < right; ++x) {
            uint32_t p = row[x];
            auto mix = [&](uint32_t over, uint32_t under) { return (over * alpha + under * (255 - alpha) + 127) / 255; };
            row[x] = mix(r, p >> 16 & 0xFF) << 16 | mix(g, p >> 8 & 0xFF) << 8 | mix(b, p & 0xFF);
        }
    }
    cairo_surface_mark_dirty_rectangle(d.frame, left, top, right - left, bottom - top);
    d.damage(left, top, right - left, bottom - top);
}

void Engine::draw_text(float x, float y, BitmapFont const& font, std::string const& text)
{
    auto& d = *m_impl;
    if (!d.cr || font.texture() < 0 || font.texture() >= int(d.textures.size()))
        return;
    cairo_surface_t* texture = d.textures[size_t(font.texture())];
    // Whole pixels, as a sprite is drawn: no blur from a fractional place.
    double pen = std::floor(x);
    double top = std::floor(y);
    for (char32_t c : code_points(text)) {
        Glyph const* g = font.description().glyph(uint32_t(c));
        if (!g)
            continue;
        double gx = pen + g->xoffset, gy = top + g->yoffset;
        cairo_set_source_surface(d.cr, texture, gx - g->x, gy - g->y);
        cairo_rectangle(d.cr, gx, gy, g->width, g->height);
        cairo_fill(d.cr);
        d.damage(gx, gy, g->width, g->height);
        pen += g->xadvance;
    }
}

ErrorOr<void> BitmapFont::load(std::string const& xml_path)
{
    m_description = TRY(read_font_description(xml_path));
    return {};
}

}
