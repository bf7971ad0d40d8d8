// The engine in a real window: what it draws reaches the screen where it
// should (a box blended with its alpha, a glyph at its top-left point, the
// text writer), what it stops drawing gives the background back, and its key
// state follows real key presses and releases (two keys: lowest code first;
// the window losing the keyboard releases everything).

#include "platform/engine/Engine.h"
#include "platform/engine/PictureFile.h"
#include "platform/ui/Form.h"
#include "tests/support/WindowTest.h"
#include "tests/support/XKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform;
using engine::rgba;

class EngineWindow : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_keys = testsupport::XKeys::open(m_session->display());
        ASSERT_TRUE(m_keys);
    }

    // The window's client area on the screen.
    void find_origin(std::string const& caption)
    {
        auto id = xdotool({ "search", "--onlyvisible", "--name", "^" + caption + "$" }).output;
        auto geometry = xdotool({ "getwindowgeometry", "--shell", id.substr(0, id.find('\n')) }).output;
        m_x = std::atoi(geometry.substr(geometry.find("X=") + 2).c_str());
        m_y = std::atoi(geometry.substr(geometry.find("Y=") + 2).c_str());
    }

    // Shown and given the keyboard.
    void show_and_focus(ui::Form& form)
    {
        show_and_wait(form);
        form.activate();
        xdotool({ "windowfocus", "--sync", form.x11_id_text() });
    }

    uint32_t pixel(int x, int y) { return m_keys->pixels(m_x + x, m_y + y, 1, 1).at(0); }

    std::unique_ptr<testsupport::XKeys> m_keys;
    int m_x = 0, m_y = 0;
};

TEST_F(EngineWindow, DrawsWhereAskedAndGivesTheBackgroundBack)
{
    ui::Form form(ui::BorderStyle::None);
    form.set_caption("Engine");
    form.resize(240, 160);
    auto made = engine::Engine::create();
    ASSERT_FALSE(made.is_error());
    auto& e = *made.value();
    ASSERT_FALSE(e.init(form.x11_id()).is_error());
    show_and_wait(form);
    find_origin("Engine");
    EXPECT_EQ(e.width(), 240);
    EXPECT_EQ(e.height(), 160);

    engine::BitmapFont numbers;
    ASSERT_FALSE(numbers.load(std::string(LETTERS_FONT_DIR) + "numbers.xml").is_error());
    auto texture = e.load_texture(std::string(LETTERS_FONT_DIR) + numbers.texture_file());
    ASSERT_FALSE(texture.is_error()) << texture.error().message;
    numbers.set_texture(texture.value());
    ASSERT_FALSE(e.create_font("font", "Arial", 16).is_error());

    e.clear(0);
    e.begin_2d();
    e.filled_box(10, 10, 14, 14, rgba(1, 1, 0, 0.5f));
    e.draw_text(100, 50, numbers, "1");
    e.end_2d();
    e.begin_text();
    e.write_text("Score", 10, 120, 0xFFFFFFFF, "font");
    e.end_text();
    e.present();
    pump_until([] { return false; }, std::chrono::milliseconds(100));

    EXPECT_EQ(pixel(11, 11), 0x808000u) << "yellow at half its alpha over black";
    EXPECT_EQ(pixel(14, 14), 0u) << "the box ends at x2, y2";
    // The glyph: the font's green inside its 64 x 64 cell, nothing of it outside.
    auto cell = m_keys->pixels(m_x + 90, m_y + 40, 90, 90);
    int inside = 0, outside = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) {
            uint32_t p = cell[size_t(y) * 90 + size_t(x)];
            bool green = (p >> 8 & 0xFF) > 0xC0 && (p >> 16 & 0xFF) > 0x80 && (p & 0xFF) > 0x60;
            bool in_cell = x >= 10 && x < 74 && y >= 10 && y < 74;
            (in_cell ? inside : outside) += green ? 1 : 0;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    auto text = m_keys->pixels(m_x + 10, m_y + 120, 60, 24);
    EXPECT_GT(std::count_if(text.begin(), text.end(), [](uint32_t p) { return p == 0xFFFFFF; }), 20) << "the score line";

    // The next frame draws nothing there: the window shows black again.
    e.clear(0);
    e.present();
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(pixel(11, 11), 0u);
    EXPECT_EQ(pixel(120, 80), 0u);
    auto again = m_keys->pixels(m_x + 10, m_y + 120, 60, 24);
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [](uint32_t p) { return p != 0; }), 0);
}

// Letters falling over the real background, frame after frame: every pixel of
// the window is the background with each glyph's whole cell laid over it, as
// if the frame were drawn whole (only changed tiles, and only the glyphs'
// inked parts, are drawn and sent).
TEST_F(EngineWindow, FallingGlyphsShowAsTheWholeFrameWould)
{
    constexpr int w = 240, h = 200;
    ui::Form form(ui::BorderStyle::None);
    form.set_caption("Falling");
    form.resize(w, h);
    auto made = engine::Engine::create();
    ASSERT_FALSE(made.is_error());
    auto& e = *made.value();
    ASSERT_FALSE(e.init(form.x11_id()).is_error());
    show_and_wait(form);
    find_origin("Falling");
    std::string const folder = LETTERS_FONT_DIR;
    engine::BitmapFont font;
    ASSERT_FALSE(font.load(folder + "english.xml").is_error());
    font.set_texture(e.load_texture(folder + font.texture_file()).value());
    ASSERT_FALSE(e.set_background(folder + "background.bmp").is_error());
    auto texture = engine::load_picture(folder + font.texture_file()).value();
    auto background = engine::load_picture(folder + "background.bmp").value();
    auto at = [](cairo_surface_t* s, int x, int y) {
        return reinterpret_cast<uint32_t const*>(
            cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s)))[x];
    };

    std::string const text = "AWg";
    for (int frame = 0; frame < 8; ++frame) {
        int const top = 20 + frame * 7, left = 10 + frame;
        e.clear(0);
        e.draw_text(float(left), float(top), font, text);
        e.keyboard();
        e.present();
        // The whole frame by hand: the background, each glyph's cell over it.
        std::vector<uint32_t> expected(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                expected[size_t(y) * w + size_t(x)] = at(background, x, y) & 0xFFFFFF;
        int pen = left;
        for (char32_t c : text) {
            auto const* g = font.description().glyph(uint32_t(c));
            ASSERT_TRUE(g);
            for (int y = 0; y < g->height; ++y)
                for (int x = 0; x < g->width; ++x) {
                    int fx = pen + g->xoffset + x, fy = top + g->yoffset + y;
                    if (fx < 0 || fy < 0 || fx >= w || fy >= h)
                        continue;
                    uint32_t s = at(texture, g->x + x, g->y + y), a = s >> 24;
                    uint32_t& p = expected[size_t(fy) * w + size_t(fx)];
                    auto over = [&](int shift) { return ((s >> shift & 0xFF) + ((p >> shift & 0xFF) * (255 - a) + 127) / 255) << shift; };
                    if (a == 255)
                        p = s & 0xFFFFFF;
                    else if (a)
                        p = over(16) | over(8) | over(0);
                }
            pen += g->xadvance;
        }
        std::vector<uint32_t> shown;
        bool same = pump_until([&] {
            shown = m_keys->pixels(m_x, m_y, w, h);
            for (auto& p : shown)
                p &= 0xFFFFFF;
            return shown == expected;
        }, std::chrono::seconds(3));
        size_t differing = 0;
        for (size_t i = 0; i < shown.size() && i < expected.size(); ++i)
            differing += shown[i] != expected[i];
        EXPECT_TRUE(same) << "frame " << frame << ": " << differing << " pixels differ";
    }
    cairo_surface_destroy(texture);
    cairo_surface_destroy(background);
}

TEST_F(EngineWindow, KeyStateFollowsThePressesAndReleases)
{
    ui::Form form(ui::BorderStyle::None);
    form.set_caption("Keys");
    form.resize(100, 100);
    auto made = engine::Engine::create();
    ASSERT_FALSE(made.is_error());
    auto& e = *made.value();
    ASSERT_FALSE(e.init(form.x11_id()).is_error());
    show_and_focus(form);

    auto pair = [&] {
        int first = -1, second = -1;
        e.keyboard().keys_down(first, second);
        return std::pair { first, second };
    };
    using testsupport::xkey::A;
    using testsupport::xkey::B;
    m_keys->press(B);
    m_keys->press(A);
    EXPECT_TRUE(pump_until([&] { return pair() == std::pair { 30, 48 }; }, std::chrono::seconds(3)))
        << "A and B down: " << pair().first << ", " << pair().second;
    m_keys->release(A);
    EXPECT_TRUE(pump_until([&] { return pair() == std::pair { 48, 0 }; }, std::chrono::seconds(3)));
    m_keys->press(testsupport::xkey::Escape);
    EXPECT_TRUE(pump_until([&] { return e.keyboard().is_key_down(1); }, std::chrono::seconds(3)));
    m_keys->release(testsupport::xkey::Escape);
    m_keys->release(B);
    EXPECT_TRUE(pump_until([&] { return pair() == std::pair { 0, 0 }; }, std::chrono::seconds(3)));

    // Another window takes the keyboard while A is held: A counts as released.
    m_keys->press(A);
    ASSERT_TRUE(pump_until([&] { return e.keyboard().is_key_down(30); }, std::chrono::seconds(3)));
    ui::Form other(ui::BorderStyle::None);
    other.set_caption("Other");
    other.resize(50, 50);
    show_and_focus(other);
    EXPECT_TRUE(pump_until([&] { return !e.keyboard().is_key_down(30); }, std::chrono::seconds(3)));
    m_keys->release(A);
}

}
