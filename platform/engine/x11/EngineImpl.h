#pragma once

// The engine's state on X11, shared by the engine's own files (only they
// include this header). The engine has an X connection of its own to the
// window's display: it draws into the window and reads the window's key,
// focus, map, size and expose events there, whichever toolkit made the
// window.

#include "platform/engine/Damage.h"
#include "platform/engine/DrawList.h"
#include "platform/engine/Engine.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace platform::engine {

inline void set_source(cairo_t* cr, Colour c)
{
    cairo_set_source_rgba(cr, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

struct Engine::Impl {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    Keyboard* keyboard = nullptr;
    int window_width = 0, window_height = 0;
    bool viewable = false;
    cairo_surface_t* frame = nullptr; // RGB24, the drawing area's size
    cairo_t* cr = nullptr;
    cairo_surface_t* background = nullptr;
    int texture_count = 0;
    std::map<std::string, PangoFontDescription*> fonts;
    GC gc = nullptr;
    bool direct = false; // the window takes the frame's pixels as they are
    // With the shared-memory extension the frame lives in memory the X server
    // reads itself: no 1.2 MB copy through the socket every frame.
    XShmSegmentInfo shm {};
    XImage* shm_image = nullptr;

    void release_shm();
    // Frames put through shared memory are not waited for: the server says
    // when it has read one (a completion event on the engine's connection),
    // and the next frame is drawn into the memory only after that, or after
    // a round trip when the event has not come yet.
    int shm_event_base = -1;
    uint64_t puts_sent = 0, puts_read = 0, puts_synced = 0;
    void wait_until_frame_read();
    std::chrono::steady_clock::time_point last_present {};
    bool presented = false;

    // Runs the window's events that have come, without waiting: when the
    // game asks for the keys or the size (one look at the socket each).
    void read_events();
    bool looked = false; // read_events() ran since the last present

    // A frame is a list of drawing operations, carried out at present():
    // only where it differs from the last frame's list is the background
    // given back, drawn on and sent to the window. The whole frame after a
    // resize, a new background, a colour change or when the window was
    // painted over.
    std::vector<DrawOp> ops;
    std::vector<DrawOp> previous_ops;
    Damage changed;
    bool whole = true;
    Colour last_colour = 0;

    // Ready pictures by id, premultiplied ARGB32: the textures (id = index
    // + 1) and every text of the text writer drawn once in its colour.
    std::unordered_map<uint64_t, cairo_surface_t*> pictures;
    struct TextPicture {
        uint64_t id;
        int x, y, width, height; // the picture's place relative to the text's point
    };
    std::map<std::string, TextPicture> texts;
    uint64_t next_text_id = uint64_t(1) << 32;
    void forget_texts();

    // Where a glyph's rectangle has ink (alpha above 0), found once: only
    // that part is drawn and compared, so a falling letter changes the tiles
    // of its strokes and not those of its whole cell. Pixels stay the same
    // (the rest draws nothing).
    struct Ink {
        int x = 0, y = 0, width = 0, height = 0; // relative to the rectangle; width 0: none
    };
    std::map<std::tuple<uint64_t, int, int, int, int>, Ink> inks;
    Ink const& ink_of(uint64_t picture, int x, int y, int width, int height);

    void make_frame(int width, int height);
    // The background (or the clear colour) back inside the rectangle.
    void restore(TileRect const&);
    void draw(DrawOp const&, TileRect const& clip);
    void put(std::vector<TileRect> const&);
};

}
