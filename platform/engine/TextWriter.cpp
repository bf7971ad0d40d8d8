// The system-font text writer (the score line).

#include "platform/engine/gtk/EngineImpl.h"

#include <algorithm>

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
    m_impl->forget_text_layouts();
    m_impl->fonts[name] = font;
    return {};
}

void Engine::write_text(std::string const& text, float x, float y, Colour colour, std::string const& font_name)
{
    auto& d = *m_impl;
    auto font = d.fonts.find(font_name);
    if (!d.cr || font == d.fonts.end())
        return;
    // The same texts come every frame: each is laid out once.
    std::string key = font_name + '\n' + text;
    auto cached = d.text_layouts.find(key);
    if (cached == d.text_layouts.end()) {
        if (d.text_layouts.size() >= 16)
            d.forget_text_layouts();
        PangoLayout* layout = pango_cairo_create_layout(d.cr);
        // Points at 96 dots an inch, as the classic platform draws them.
        pango_cairo_context_set_resolution(pango_layout_get_context(layout), 96);
        pango_layout_set_font_description(layout, font->second);
        pango_layout_set_text(layout, text.c_str(), -1);
        cached = d.text_layouts.emplace(key, layout).first;
    }
    PangoLayout* layout = cached->second;
    set_source(d.cr, colour);
    cairo_move_to(d.cr, x, y);
    pango_cairo_show_layout(d.cr, layout);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Antialiasing may reach a pixel past the ink.
    d.damage(x + std::min(ink.x, logical.x) - 1, y + std::min(ink.y, logical.y) - 1,
        std::max(ink.width, logical.width) + 2, std::max(ink.height, logical.height) + 2);
}

}
