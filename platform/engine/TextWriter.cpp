// The system-font text writer (the score line).

#include "platform/engine/x11/EngineImpl.h"

#include <algorithm>
#include <cmath>

namespace platform::engine {

ErrorOr<void> Engine::create_font(std::string const& name, std::string const& face, int size_points)
{
    // "Arial" is drawn with its metric twin.
    std::string family = face == "Arial" ? "Liberation Sans" : face;
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    pango_font_description_set_size(font, size_points * PANGO_SCALE);
    if (auto old = m_impl->fonts.find(name); old != m_impl->fonts.end())
        pango_font_description_free(old->second);
    m_impl->forget_texts();
    m_impl->fonts[name] = font;
    return {};
}

void Engine::write_text(std::string const& text, float x, float y, Colour colour, std::string const& font_name)
{
    auto& d = *m_impl;
    auto font = d.fonts.find(font_name);
    if (!d.cr || font == d.fonts.end())
        return;
    // The same texts come every frame: each is laid out and drawn once, in
    // its colour, into a picture of its own.
    std::string key = font_name + '\n' + std::to_string(colour) + '\n' + text;
    auto cached = d.texts.find(key);
    if (cached == d.texts.end()) {
        PangoLayout* layout = pango_cairo_create_layout(d.cr);
        // Points at 96 dots an inch, as the classic platform draws them.
        pango_cairo_context_set_resolution(pango_layout_get_context(layout), 96);
        pango_layout_set_font_description(layout, font->second);
        pango_layout_set_text(layout, text.c_str(), -1);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // Antialiasing may reach a pixel past the ink.
        int left = std::min(ink.x, logical.x) - 1, top = std::min(ink.y, logical.y) - 1;
        int width = std::max(ink.x + ink.width, logical.x + logical.width) + 1 - left;
        int height = std::max(ink.y + ink.height, logical.y + logical.height) + 1 - top;
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
        cairo_t* cr = cairo_create(picture);
        set_source(cr, colour);
        cairo_move_to(cr, -left, -top);
        pango_cairo_update_layout(cr, layout);
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        cairo_surface_flush(picture);
        g_object_unref(layout);
        uint64_t id = d.next_text_id++;
        d.pictures[id] = picture;
        cached = d.texts.emplace(key, Engine::Impl::TextPicture { id, left, top, width, height }).first;
    }
    auto const& picture = cached->second;
    d.ops.push_back({ DrawOp::Kind::Picture, int(std::floor(x)) + picture.x, int(std::floor(y)) + picture.y,
        picture.width, picture.height, 0, picture.id, 0, 0 });
}

}
