// Pictures, the background, filled boxes and bitmap-font glyphs.

#include "platform/engine/x11/EngineImpl.h"

#include "platform/engine/PictureFile.h"

#include <algorithm>
#include <cmath>

namespace platform::engine {

ErrorOr<int> Engine::load_texture(std::string const& path)
{
    // Kept as it is loaded: premultiplied ARGB32, the ready pixels the
    // glyphs are copied from.
    auto surface = TRY(load_picture(path));
    int index = m_impl->texture_count++;
    m_impl->pictures[uint64_t(index) + 1] = surface;
    return index;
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
    // Whole pixels: an explosion draws thousands of these a second.
    int w = cairo_image_surface_get_width(d.frame), h = cairo_image_surface_get_height(d.frame);
    int left = std::max(0, int(std::lround(std::min(x1, x2))));
    int right = std::min(w, int(std::lround(std::max(x1, x2))));
    int top = std::max(0, int(std::lround(std::min(y1, y2))));
    int bottom = std::min(h, int(std::lround(std::max(y1, y2))));
    if (left >= right || top >= bottom || colour >> 24 == 0)
        return;
    d.ops.push_back({ DrawOp::Kind::Box, left, top, right - left, bottom - top, colour });
}

void Engine::draw_text(float x, float y, BitmapFont const& font, std::string const& text)
{
    auto& d = *m_impl;
    if (!d.frame || font.texture() < 0 || font.texture() >= d.texture_count)
        return;
    uint64_t texture = uint64_t(font.texture()) + 1;
    // Whole pixels, as a sprite is drawn: no blur from a fractional place.
    int pen = int(std::floor(x));
    int top = int(std::floor(y));
    for (char32_t c : code_points(text)) {
        Glyph const* g = font.description().glyph(uint32_t(c));
        if (!g)
            continue;
        auto const& ink = d.ink_of(texture, g->x, g->y, g->width, g->height);
        if (ink.width > 0)
            d.ops.push_back({ DrawOp::Kind::Picture, pen + g->xoffset + ink.x, top + g->yoffset + ink.y, ink.width,
                ink.height, 0, texture, g->x + ink.x, g->y + ink.y });
        pen += g->xadvance;
    }
}

Engine::Impl::Ink const& Engine::Impl::ink_of(uint64_t picture, int x, int y, int width, int height)
{
    auto key = std::tuple { picture, x, y, width, height };
    if (auto found = inks.find(key); found != inks.end())
        return found->second;
    Ink ink;
    cairo_surface_t* surface = pictures.at(picture);
    int const pw = cairo_image_surface_get_width(surface), ph = cairo_image_surface_get_height(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    auto const* pixels = cairo_image_surface_get_data(surface);
    int left = width, right = -1, top = height, bottom = -1;
    for (int row = std::max(0, -y); row < height && y + row < ph; ++row) {
        auto const* line = reinterpret_cast<uint32_t const*>(pixels + size_t(y + row) * size_t(stride));
        for (int column = std::max(0, -x); column < width && x + column < pw; ++column)
            if (line[x + column] >> 24) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    }
    if (right >= 0)
        ink = { left, top, right - left + 1, bottom - top + 1 };
    return inks.emplace(key, ink).first->second;
}

void Engine::Impl::draw(DrawOp const& op, TileRect const& clip)
{
    auto* pixels = cairo_image_surface_get_data(frame);
    int stride = cairo_image_surface_get_stride(frame);
    int x0 = std::max(op.x, clip.x), x1 = std::min(op.x + op.width, clip.x + clip.width);
    int y0 = std::max(op.y, clip.y), y1 = std::min(op.y + op.height, clip.y + clip.height);
    if (op.kind == DrawOp::Kind::Box) {
        uint32_t alpha = op.colour >> 24;
        uint32_t r = op.colour >> 16 & 0xFF, g = op.colour >> 8 & 0xFF, b = op.colour & 0xFF;
        auto mix = [alpha](uint32_t over, uint32_t under) { return (over * alpha + under * (255 - alpha) + 127) / 255; };
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
            for (int x = x0; x < x1; ++x) {
                uint32_t p = row[x];
                row[x] = mix(r, p >> 16 & 0xFF) << 16 | mix(g, p >> 8 & 0xFF) << 8 | mix(b, p & 0xFF);
            }
        }
        return;
    }
    auto found = pictures.find(op.picture);
    if (found == pictures.end())
        return;
    cairo_surface_t* picture = found->second;
    // Within the picture too (a glyph rectangle is checked against its
    // texture when the font is read; a text picture is its own size).
    int sx = op.source_x - op.x, sy = op.source_y - op.y;
    x0 = std::max(x0, -sx);
    y0 = std::max(y0, -sy);
    x1 = std::min(x1, cairo_image_surface_get_width(picture) - sx);
    y1 = std::min(y1, cairo_image_surface_get_height(picture) - sy);
    auto const* source = cairo_image_surface_get_data(picture);
    int source_stride = cairo_image_surface_get_stride(picture);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        auto const* from = reinterpret_cast<uint32_t const*>(source + size_t(y + sy) * size_t(source_stride));
        for (int x = x0; x < x1; ++x) {
            uint32_t s = from[x + sx];
            uint32_t a = s >> 24;
            if (a == 0)
                continue;
            if (a == 255) {
                row[x] = s & 0xFFFFFF;
                continue;
            }
            // Premultiplied: the picture's colour plus what shows through.
            uint32_t p = row[x], keep = 255 - a;
            auto over = [&](int shift) { return ((s >> shift & 0xFF) + ((p >> shift & 0xFF) * keep + 127) / 255) << shift; };
            row[x] = over(16) | over(8) | over(0);
        }
    }
}

ErrorOr<void> BitmapFont::load(std::string const& xml_path)
{
    m_description = TRY(read_font_description(xml_path));
    return {};
}

}
