// mkfont: renders a bitmap font for the typing game from a system font: a
// texture picture (PNG, white-on-transparent cells with an outline) and its
// glyph description (BMFont XML, see platform/engine/FontDescription.h).
//
// mkfont --family FAMILY --size PIXELS --colour RRGGBB --map MAP --png OUT.png
//        --xml OUT.xml --texture NAME
//
// MAP is a text file, one glyph a line: the character the game's text holds
// (the key), a blank, and what is shown for it ("a α"). Lines starting with
// "#" are comments. Every glyph gets a 64 x 64 cell and is centred in it.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int cell = 64;
constexpr int columns = 8;

int fail(std::string const& message)
{
    std::fprintf(stderr, "mkfont: %s\n", message.c_str());
    return 1;
}

struct Row {
    uint32_t id;       // the key's Unicode number
    std::string shown; // UTF-8
};

std::string xml_escape(std::string const& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

}

int main(int argc, char** argv)
{
    std::string family, map, png, xml, texture;
    int size = 0;
    unsigned colour = 0xFFFFFF;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--family") family = value;
        else if (arg == "--size") size = std::atoi(value.c_str());
        else if (arg == "--colour") colour = unsigned(std::stoul(value, nullptr, 16));
        else if (arg == "--map") map = value;
        else if (arg == "--png") png = value;
        else if (arg == "--xml") xml = value;
        else if (arg == "--texture") texture = value;
        else return fail("unknown option " + arg);
    }
    if (family.empty() || size <= 0 || size > cell || map.empty() || png.empty() || xml.empty() || texture.empty())
        return fail("--family, --size (1-64), --map, --png, --xml and --texture are required");

    std::ifstream in(map);
    if (!in)
        return fail(map + ": cannot be read");
    std::vector<Row> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        // The key is one UTF-8 character, then a blank, then the shown text.
        gunichar key = g_utf8_get_char_validated(line.c_str(), gssize(line.size()));
        char const* after = g_utf8_next_char(line.c_str());
        if (key == gunichar(-1) || key == gunichar(-2) || *after != ' ' || !after[1])
            return fail(map + ":" + std::to_string(number) + ": expected \"KEY SHOWN\"");
        rows.push_back({ uint32_t(key), std::string(after + 1) });
    }
    if (rows.empty())
        return fail(map + ": no glyphs");

    int width = columns * cell;
    int height = int((rows.size() + columns - 1) / columns) * cell;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n"
        << "  <info face=\"" << xml_escape(family) << "\" size=\"" << size << "\" bold=\"1\"/>\n"
        << "  <common lineHeight=\"" << cell << "\" base=\"" << cell << "\" scaleW=\"" << width << "\" scaleH=\""
        << height << "\" pages=\"1\"/>\n"
        << "  <pages>\n    <page id=\"0\" file=\"" << xml_escape(texture) << "\"/>\n  </pages>\n"
        << "  <chars count=\"" << rows.size() << "\">\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        int x = int(i % columns) * cell, y = int(i / columns) * cell;
        pango_layout_set_text(layout, rows[i].shown.c_str(), -1);
        PangoRectangle ink;
        pango_layout_get_pixel_extents(layout, &ink, nullptr);
        // Centred on its ink, so accents and descenders stay inside the cell.
        double left = x + (cell - ink.width) / 2.0 - ink.x;
        double top = y + (cell - ink.height) / 2.0 - ink.y;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, cell, cell);
        cairo_clip(cr);
        cairo_move_to(cr, left, top);
        pango_cairo_layout_path(cr, layout);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 5);
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.15);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, (colour >> 16 & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
        cairo_fill(cr);
        cairo_restore(cr);
        out << "    <char id=\"" << rows[i].id << "\" x=\"" << x << "\" y=\"" << y << "\" width=\"" << cell
            << "\" height=\"" << cell << "\" xoffset=\"0\" yoffset=\"0\" xadvance=\"" << cell
            << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    out << "  </chars>\n</font>\n";

    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        return fail(png + ": cannot be written");
    std::ofstream description(xml, std::ios::binary | std::ios::trunc);
    description << out.str();
    if (!description.flush())
        return fail(xml + ": cannot be written");
    return 0;
}
