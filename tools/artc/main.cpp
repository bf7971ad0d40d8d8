// artc: renders SVG sources at exact pixel sizes into compiled-in art::Image
// values. Writes a header declaring the images, a pixel file, and a small C++
// file that embeds the pixel file with .incbin (fast to compile however big
// the pictures are). Optionally writes a PNG preview of every image.
//
// artc --namespace art::click --header OUT.h --include art/click/ClickArt.h
//      --source OUT.cpp --data OUT.bin [--preview DIR]
//      NAME SVG WIDTH HEIGHT KEY ...
//
// NAME is an identifier or an array element "name[index]"; array elements not
// given are empty (0 x 0). KEY is "none" (an opaque background) or the key
// colour as RRGGBB hex: transparent parts become exactly that colour.

#include "tools/artc/Keying.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;        // identifier
    int index = -1;          // array element index, -1 for a single image
    std::string svg;
    int width = 0;
    int height = 0;
    std::optional<uint32_t> key;
    size_t offset = 0;       // in pixels, into the data file
};

int fail(std::string const& message)
{
    std::fprintf(stderr, "artc: %s\n", message.c_str());
    return 1;
}

std::optional<uint32_t> parse_key(std::string text, bool& ok)
{
    ok = true;
    if (text == "none")
        return std::nullopt;
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)
        text = text.substr(2);
    else if (!text.empty() && text[0] == '#')
        text = text.substr(1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        ok = false;
        return std::nullopt;
    }
    return uint32_t(std::stoul(text, nullptr, 16));
}

bool parse_int(std::string const& text, int& value)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return true;
}

// Renders the SVG into premultiplied ARGB at exactly width x height.
bool render(Entry const& entry, std::vector<uint32_t>& pixels, std::string& error)
{
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(entry.svg.c_str(), &gerror);
    if (!handle) {
        error = entry.svg + ": " + (gerror ? gerror->message : "cannot read");
        if (gerror)
            g_error_free(gerror);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport { 0, 0, double(entry.width), double(entry.height) };
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    if (!ok) {
        error = entry.svg + ": " + (gerror ? gerror->message : "cannot render");
        if (gerror)
            g_error_free(gerror);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (ok) {
        auto* data = reinterpret_cast<uint32_t const*>(cairo_image_surface_get_data(surface));
        int stride = cairo_image_surface_get_stride(surface) / 4;
        pixels = artc::key_pixels(data, entry.width, entry.height, stride, entry.key);
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}

void write_preview(std::string const& path, std::vector<uint32_t> const& pixels, int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data[y * stride + x] = pixels[size_t(y) * size_t(width) + size_t(x)];
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// Always rewritten: the build compares the outputs' times with the sources'.
bool write_file(std::string const& path, std::string const& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out.flush());
}

}

int main(int argc, char** argv)
{
    std::string name_space, header, include, source, data, preview;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--namespace")
            ok = value(name_space);
        else if (arg == "--header")
            ok = value(header);
        else if (arg == "--include")
            ok = value(include);
        else if (arg == "--source")
            ok = value(source);
        else if (arg == "--data")
            ok = value(data);
        else if (arg == "--preview")
            ok = value(preview);
        else
            rest.push_back(arg);
        if (!ok)
            return fail(arg + " needs a value");
    }
    if (name_space.empty() || header.empty() || include.empty() || source.empty() || data.empty())
        return fail("--namespace, --header, --include, --source and --data are required");
    if (rest.empty() || rest.size() % 5 != 0)
        return fail("images come as NAME SVG WIDTH HEIGHT KEY");

    static std::regex const name_pattern(R"(([A-Za-z_][A-Za-z0-9_]*)(\[([0-9]{1,3})\])?)");
    std::vector<Entry> entries;
    std::map<std::string, int> array_sizes; // name -> highest index + 1; -1 for a single image
    std::vector<std::string> order;
    for (size_t i = 0; i < rest.size(); i += 5) {
        Entry entry;
        std::smatch match;
        if (!std::regex_match(rest[i], match, name_pattern))
            return fail("bad image name '" + rest[i] + "'");
        entry.name = match[1];
        entry.index = match[3].matched ? std::stoi(match[3]) : -1;
        entry.svg = rest[i + 1];
        if (!parse_int(rest[i + 2], entry.width) || !parse_int(rest[i + 3], entry.height) || entry.width == 0 || entry.height == 0)
            return fail(rest[i] + ": width and height must be positive whole numbers");
        bool key_ok;
        entry.key = parse_key(rest[i + 4], key_ok);
        if (!key_ok)
            return fail(rest[i] + ": key must be 'none' or RRGGBB");

        auto found = array_sizes.find(entry.name);
        if (found == array_sizes.end()) {
            order.push_back(entry.name);
            array_sizes[entry.name] = entry.index < 0 ? -1 : entry.index + 1;
        } else {
            if ((found->second < 0) != (entry.index < 0))
                return fail(entry.name + " is used both as an image and as an array");
            if (entry.index < 0)
                return fail(entry.name + " is given twice");
            if (entry.index + 1 > found->second)
                found->second = entry.index + 1;
        }
        for (auto const& other : entries)
            if (other.name == entry.name && other.index == entry.index && entry.index >= 0)
                return fail(rest[i] + " is given twice");
        entries.push_back(entry);
    }

    std::string symbol = "morvane_art_" + std::regex_replace(name_space, std::regex("[^A-Za-z0-9]+"), "_") + "_pixels";

    // Render everything into one pixel file.
    std::vector<uint32_t> all;
    for (auto& entry : entries) {
        std::vector<uint32_t> pixels;
        std::string error;
        if (!render(entry, pixels, error))
            return fail(error);
        entry.offset = all.size();
        all.insert(all.end(), pixels.begin(), pixels.end());
        if (!preview.empty()) {
            std::string file = preview + "/" + entry.name + (entry.index >= 0 ? "_" + std::to_string(entry.index) : "") + ".png";
            write_preview(file, pixels, entry.width, entry.height);
        }
    }
    if (all.empty())
        all.push_back(0);
    {
        std::string bytes(reinterpret_cast<char const*>(all.data()), all.size() * sizeof(uint32_t));
        if (!write_file(data, bytes))
            return fail("cannot write " + data);
    }

    std::ostringstream h;
    h << "#pragma once\n\n// Generated by artc from SVG sources. Do not edit.\n\n#include \"art/Image.h\"\n\nnamespace " << name_space << " {\n\n";
    for (auto const& name : order) {
        int size = array_sizes[name];
        if (size < 0) {
            for (auto const& e : entries)
                if (e.name == name)
                    h << "extern art::Image const " << name << "; // " << e.width << " x " << e.height << "\n";
        } else {
            h << "extern art::Image const " << name << "[" << size << "];\n";
            h << "inline constexpr int " << name << "_count = " << size << ";\n";
        }
    }
    h << "\n}\n";

    std::ostringstream s;
    s << "// Generated by artc. Do not edit.\n\n#include \"" << include << "\"\n\n#include <cstdint>\n\n";
    s << "extern \"C\" uint32_t const " << symbol << "[];\n\n";
    s << "__asm__(\".section .rodata\\n\"\n        \".balign 16\\n\"\n        \".global " << symbol << "\\n\"\n"
      << "        \".type " << symbol << ", @object\\n\"\n        \"" << symbol << ":\\n\"\n"
      << "        \".incbin \\\"" << data << "\\\"\\n\"\n"
      << "        \".size " << symbol << ", .-" << symbol << "\\n\"\n        \".previous\\n\");\n\n";
    s << "namespace " << name_space << " {\n\n";
    auto image = [&](Entry const& e) {
        std::ostringstream v;
        v << "{ " << e.width << ", " << e.height << ", " << symbol << " + " << e.offset << " }";
        return v.str();
    };
    for (auto const& name : order) {
        int size = array_sizes[name];
        if (size < 0) {
            for (auto const& e : entries)
                if (e.name == name)
                    s << "art::Image const " << name << " = " << image(e) << ";\n";
            continue;
        }
        s << "art::Image const " << name << "[" << size << "] = {\n";
        for (int index = 0; index < size; ++index) {
            std::string value = "{ 0, 0, nullptr }";
            for (auto const& e : entries)
                if (e.name == name && e.index == index)
                    value = image(e);
            s << "    " << value << ", // [" << index << "]\n";
        }
        s << "};\n";
    }
    s << "\n}\n";

    if (!write_file(header, h.str()))
        return fail("cannot write " + header);
    if (!write_file(source, s.str()))
        return fail("cannot write " + source);
    return 0;
}
