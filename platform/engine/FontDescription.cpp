#include "platform/engine/FontDescription.h"

#include <glib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform::engine {

Glyph const* FontDescription::glyph(uint32_t id) const
{
    auto found = glyphs.find(id);
    return found == glyphs.end() ? nullptr : &found->second;
}

namespace {

struct ParseState {
    FontDescription font;
    bool in_font = false;
};

bool to_int(char const* text, int& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end || v < -1000000 || v > 1000000)
        return false;
    value = int(v);
    return true;
}

char const* attribute(char const** names, char const** values, char const* name)
{
    for (int i = 0; names[i]; ++i)
        if (std::strcmp(names[i], name) == 0)
            return values[i];
    return nullptr;
}

void fail(GError** error, GMarkupParseContext* context, std::string const& what)
{
    int line = 0, column = 0;
    g_markup_parse_context_get_position(context, &line, &column);
    g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, "line %d: %s", line, what.c_str());
}

void start_element(GMarkupParseContext* context, char const* element, char const** names, char const** values,
    gpointer data, GError** error)
{
    auto& state = *static_cast<ParseState*>(data);
    std::string name = element;
    if (name == "font") {
        state.in_font = true;
        return;
    }
    if (!state.in_font)
        return fail(error, context, "the description must begin with <font>");
    if (name == "info") {
        if (auto face = attribute(names, values, "face"))
            state.font.face = face;
        to_int(attribute(names, values, "size"), state.font.size);
    } else if (name == "common") {
        to_int(attribute(names, values, "lineHeight"), state.font.line_height);
        to_int(attribute(names, values, "scaleW"), state.font.texture_width);
        to_int(attribute(names, values, "scaleH"), state.font.texture_height);
    } else if (name == "page") {
        int id = 0;
        auto file = attribute(names, values, "file");
        if (!to_int(attribute(names, values, "id"), id) || !file || !*file)
            return fail(error, context, "a page needs an id and a file");
        if (id == 0)
            state.font.texture_file = file;
    } else if (name == "char") {
        int id = 0;
        Glyph g;
        bool ok = to_int(attribute(names, values, "id"), id) && id >= 0
            && to_int(attribute(names, values, "x"), g.x) && to_int(attribute(names, values, "y"), g.y)
            && to_int(attribute(names, values, "width"), g.width) && to_int(attribute(names, values, "height"), g.height)
            && g.x >= 0 && g.y >= 0 && g.width >= 0 && g.height >= 0;
        if (!ok)
            return fail(error, context, "a char needs id, x, y, width and height (whole numbers, not negative)");
        to_int(attribute(names, values, "xoffset"), g.xoffset);
        to_int(attribute(names, values, "yoffset"), g.yoffset);
        to_int(attribute(names, values, "xadvance"), g.xadvance);
        state.font.glyphs[uint32_t(id)] = g;
    }
    // Other elements (pages, chars, kernings) carry nothing the engine uses.
}

}

ErrorOr<FontDescription> parse_font_description(std::string const& xml)
{
    ParseState state;
    GMarkupParser parser {};
    parser.start_element = start_element;
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &state, nullptr);
    GError* error = nullptr;
    bool ok = g_markup_parse_context_parse(context, xml.data(), gssize(xml.size()), &error)
        && g_markup_parse_context_end_parse(context, &error);
    g_markup_parse_context_free(context);
    if (!ok) {
        std::string message = error ? error->message : "cannot parse";
        if (error)
            g_error_free(error);
        return Error { 1, "glyph description: " + message };
    }
    if (!state.in_font)
        return Error { 1, "glyph description: no <font>" };
    if (state.font.texture_file.empty())
        return Error { 1, "glyph description: no page 0 names a texture" };
    for (auto const& [id, g] : state.font.glyphs) {
        if (state.font.texture_width && (g.x + g.width > state.font.texture_width || g.y + g.height > state.font.texture_height))
            return Error { 1, "glyph description: char " + std::to_string(id) + " lies outside the texture" };
    }
    return state.font;
}

ErrorOr<FontDescription> read_font_description(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error { 2, path + ": cannot be read" };
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = parse_font_description(text.str());
    if (parsed.is_error())
        return Error { parsed.error().code, path + ": " + parsed.error().message };
    return parsed;
}

std::u32string code_points(std::string const& utf8)
{
    std::u32string out;
    char const* p = utf8.c_str();
    char const* end = p + utf8.size();
    while (p < end) {
        gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == gunichar(-1) || c == gunichar(-2)) {
            ++p;
            continue;
        }
        out.push_back(char32_t(c));
        p = g_utf8_next_char(p);
    }
    return out;
}

}
