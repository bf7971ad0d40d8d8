// Text with pango and cairo drawn straight onto a Raster's pixels: the raster
// is 0x00RRGGBB with no row padding, which is cairo's RGB24 layout (its stride
// for any width is width * 4), so no copy is made.

#include "platform/ui/TextRender.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>

namespace platform::ui {

namespace {

std::string lower(std::string text)
{
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

PangoLayout* make_layout(cairo_t* cr, std::string_view text, Font const& font, int wrap_width = 0)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 96.0);
    pango_layout_context_changed(layout);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, resolve_font_family(font.family).c_str());
    pango_font_description_set_size(description, int(font.size_points * PANGO_SCALE + 0.5));
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    if (font.underline) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    if (wrap_width > 0) {
        pango_layout_set_width(layout, wrap_width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout, text.data(), int(text.size()));
    return layout;
}

}

std::string resolve_font_family(std::string const& family)
{
    std::string key = lower(family);
    if (key.empty() || key == "arial" || key == "ms sans serif" || key == "microsoft sans serif" || key == "tahoma"
        || key == "verdana")
        return "Liberation Sans";
    if (key == "times new roman")
        return "Liberation Serif";
    if (key == "courier new")
        return "Liberation Mono";
    if (key == "book antiqua")
        return "DejaVu Serif";
    return family;
}

Size measure_text(std::string_view text, Font const& font, int wrap_width)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = make_layout(cr, text, font, wrap_width);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return { width, height };
}

void draw_text(Raster& raster, int x, int y, std::string_view text, Font const& font, Color color, int wrap_width)
{
    if (raster.is_empty() || text.empty())
        return;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, raster.width());
    if (stride != raster.width() * 4)
        return; // cannot happen for RGB24; guards the shared-pixels assumption
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(raster.pixels()),
        CAIRO_FORMAT_RGB24, raster.width(), raster.height(), stride);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = make_layout(cr, text, font, wrap_width);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    PangoRectangle ink {};
    pango_layout_get_pixel_extents(layout, &ink, nullptr);

    cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    // cairo leaves the unused top byte of RGB24 pixels undefined; the raster
    // keeps it 0. Clear it wherever the text (logical or ink box) may have drawn.
    int left = std::max(0, x + std::min(0, ink.x) - 1);
    int top = std::max(0, y + std::min(0, ink.y) - 1);
    int right = std::min(raster.width(), x + std::max(width, ink.x + ink.width) + 1);
    int bottom = std::min(raster.height(), y + std::max(height, ink.y + ink.height) + 1);
    for (int row = top; row < bottom; ++row) {
        Color* p = raster.pixels() + size_t(row) * raster.width();
        for (int col = left; col < right; ++col)
            p[col] &= 0x00FFFFFF;
    }
}

TextMask make_text_mask(std::string_view text, Font const& font)
{
    TextMask mask;
    if (text.empty())
        return mask;
    // The layout's boxes first, on a scratch surface, then the text itself
    // onto an alpha surface that holds both.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    PangoLayout* layout = make_layout(cr, text, font);
    PangoRectangle ink {}, logical {};
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    mask.left = std::min(ink.x, logical.x) - 1;
    mask.top = std::min(ink.y, logical.y) - 1;
    mask.width = std::max(ink.x + ink.width, logical.x + logical.width) + 1 - mask.left;
    mask.height = std::max(ink.y + ink.height, logical.y + logical.height) + 1 - mask.top;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
    cr = cairo_create(surface);
    layout = make_layout(cr, text, font);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_move_to(cr, -mask.left, -mask.top);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    g_object_unref(layout);
    cairo_destroy(cr);
    unsigned char const* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    mask.coverage.resize(size_t(mask.width) * mask.height);
    for (int row = 0; row < mask.height; ++row)
        std::copy(data + size_t(row) * stride, data + size_t(row) * stride + mask.width,
            mask.coverage.begin() + long(row) * mask.width);
    cairo_surface_destroy(surface);
    return mask;
}

}
