#pragma once

// The 2D engine of the typing game, a shared library of its own
// (libmorvane_engine.so) that the installer copies and registers. It draws
// into a window of the kit, painted straight from the game's frame loop,
// through an X connection of its own (so it needs no toolkit and works with
// either window back end); it keeps the keys that are down from the window's
// key press and release events, read there whenever the game asks. Only what the game uses is here:
//
//   Engine       initialise in a window, drawing area size, clear, present,
//                milliseconds elapsed since the previous frame
//   Textures     load a picture file (PNG, BMP, ...) as a texture index
//   Draw2D       background picture, 2D batch, filled box with alpha,
//                bitmap-font text at a top-left point
//   BitmapFont   a glyph description (BMFont XML) and its texture
//   Keyboard     the two lowest key codes down, is a key down
//   TextWriter   a system font ("Arial" = Liberation Sans) and text in it
//   rgba()       a colour from red, green, blue and alpha
//
// Key codes are the PC set-1 scan code of the key, plus 128 for extended
// keys (A 30, Esc 1, left Shift 42, AltGr 184). Colours are 0xAARRGGBB.
// All calls come from the one user-interface thread.

#include "platform/core/Error.h"
#include "platform/engine/FontDescription.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::engine {

using Colour = uint32_t; // 0xAARRGGBB

// Packs red, green, blue and alpha (each 0 to 1, clamped) into a colour.
Colour rgba(float red, float green, float blue, float alpha);

class Engine;

// A glyph description and the texture it draws from.
class BitmapFont {
public:
    ErrorOr<void> load(std::string const& xml_path);
    // The texture file the description names (relative to the description).
    std::string texture_file() const { return m_description.texture_file; }
    void set_texture(int texture) { m_texture = texture; }
    int texture() const { return m_texture; }
    FontDescription const& description() const { return m_description; }

private:
    FontDescription m_description;
    int m_texture = -1;
};

class Keyboard {
public:
    // The two lowest key codes among the keys that are down, lowest first;
    // 0 where there is none.
    void keys_down(int& first, int& second) const;
    bool is_key_down(int code) const;
    // Whether the key went down since the last call for it: a press and its
    // release between two frames still count once.
    bool take_press(int code);

    // The window's key events (the engine feeds them; tests may too).
    void press(int code);
    void release(int code);
    void release_all(); // the window lost the keyboard

private:
    // Bit per key code 1..255.
    uint64_t m_down[4] {};
    uint64_t m_pressed[4] {};
};

class Engine {
public:
    static ErrorOr<std::unique_ptr<Engine>> create();
    ~Engine();
    Engine(Engine const&) = delete;
    Engine& operator=(Engine const&) = delete;

    // Draws into the client area of the window with that X11 id (made and
    // sized, shown now or later). Its key events feed keyboard().
    ErrorOr<void> init(uint64_t window_id);
    // The drawing area in pixels.
    int width() const;
    int height() const;

    // Starts a frame: the whole area in the colour, then the background
    // picture over it when one is set.
    void clear(Colour);
    // Puts the frame on the window at once.
    void present();
    // Milliseconds between the last two presents (0 before the second).
    float elapsed_ms() const { return m_elapsed_ms; }

    // Textures: a picture file as a texture index.
    ErrorOr<int> load_texture(std::string const& path);

    // Draw2D.
    ErrorOr<void> set_background(std::string const& path);
    void begin_2d() { }
    void end_2d() { }
    // A box from (x1, y1) to (x2, y2) filled with the colour and its alpha.
    void filled_box(float x1, float y1, float x2, float y2, Colour);
    // The glyphs of the text with the top-left corner at (x, y).
    void draw_text(float x, float y, BitmapFont const&, std::string const& text);

    // TextWriter: a font under a name, text in it (top-left at x, y).
    ErrorOr<void> create_font(std::string const& name, std::string const& face, int size_points);
    void begin_text() { }
    void end_text() { }
    void write_text(std::string const& text, float x, float y, Colour, std::string const& font_name);

    // The keys as the window's events that have come so far leave them.
    Keyboard& keyboard();

    struct Impl;

private:
    Engine();
    std::unique_ptr<Impl> m_impl;
    Keyboard m_keyboard;
    float m_elapsed_ms = 0;
};

}
