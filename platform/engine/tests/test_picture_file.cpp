// The engine's picture files: the game's own textures and background come out
// pixel for pixel as the desktop toolkit's image loader gave them, and the
// BMP reader takes both row orders and the row padding and refuses what it
// cannot read.

#include "platform/engine/PictureFile.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::engine::load_picture;
using platform::engine::picture_from_bmp;

// The pixels as the engine read them before: the toolkit's loader, drawn
// into a premultiplied surface.
cairo_surface_t* toolkit_picture(std::string const& path)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    if (!pixbuf)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    cairo_t* cr = cairo_create(surface);
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_object_unref(pixbuf);
    cairo_surface_flush(surface);
    return surface;
}

std::vector<uint32_t> pixels_of(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[size_t(y) * size_t(w)], cairo_image_surface_get_data(surface) + size_t(y) * size_t(stride),
            size_t(w) * 4);
    return out;
}

TEST(PictureFile, TheGamesPicturesReadAsTheToolkitReadThem)
{
    int compared = 0;
    for (auto const& entry : std::filesystem::directory_iterator(LETTERS_FONT_DIR)) {
        auto name = entry.path().filename().string();
        if (entry.path().extension() == ".xml")
            continue;
        auto ours = load_picture(entry.path().string());
        ASSERT_FALSE(ours.is_error()) << ours.error().message;
        cairo_surface_t* theirs = toolkit_picture(entry.path().string());
        ASSERT_TRUE(theirs) << name;
        EXPECT_EQ(cairo_image_surface_get_width(ours.value()), cairo_image_surface_get_width(theirs)) << name;
        EXPECT_EQ(cairo_image_surface_get_height(ours.value()), cairo_image_surface_get_height(theirs)) << name;
        EXPECT_TRUE(pixels_of(ours.value()) == pixels_of(theirs)) << name;
        cairo_surface_destroy(ours.value());
        cairo_surface_destroy(theirs);
        ++compared;
    }
    EXPECT_EQ(compared, 6) << "five glyph textures and the background";
}

// A 2 x 2 BMP of 24 bits: rows of 6 bytes padded to 8.
std::string bmp(int height, std::vector<uint8_t> rows)
{
    std::string b = "BM";
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b += char(v >> (8 * i) & 0xFF);
    };
    put(uint32_t(54 + rows.size()), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(2, 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(uint32_t(rows.size()), 4);
    put(0, 16);
    b.append(rows.begin(), rows.end());
    return b;
}

TEST(PictureFile, BmpRowsEitherWayUpWithTheirPadding)
{
    // Stored first: blue, green (then 2 padding bytes); second: red, white.
    std::vector<uint8_t> rows { 255, 0, 0, 0, 255, 0, 9, 9, 0, 0, 255, 255, 255, 255, 9, 9 };
    auto bottom_up = picture_from_bmp(bmp(2, rows), "up");
    ASSERT_FALSE(bottom_up.is_error()) << bottom_up.error().message;
    EXPECT_EQ(pixels_of(bottom_up.value()), (std::vector<uint32_t> { 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00 }));
    cairo_surface_destroy(bottom_up.value());
    auto top_down = picture_from_bmp(bmp(-2, rows), "down");
    ASSERT_FALSE(top_down.is_error());
    EXPECT_EQ(pixels_of(top_down.value()), (std::vector<uint32_t> { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF }));
    cairo_surface_destroy(top_down.value());

    rows.pop_back();
    EXPECT_TRUE(picture_from_bmp(bmp(2, rows), "short").is_error()) << "a row cut short";
    EXPECT_TRUE(picture_from_bmp("BM", "tiny").is_error());
    EXPECT_TRUE(picture_from_bmp(bmp(INT32_MIN, rows), "most negative height").is_error());
    EXPECT_TRUE(load_picture(std::string(LETTERS_FONT_DIR) + "english.xml").is_error()) << "not a picture";
    EXPECT_TRUE(load_picture(std::string(LETTERS_FONT_DIR) + "absent.png").is_error());
}

}
