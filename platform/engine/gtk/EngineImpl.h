#pragma once

// The engine's state on GTK and X11, shared by the engine's own files (only
// they include this header).

#include "platform/engine/Damage.h"
#include "platform/engine/Engine.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace platform::engine {

inline void set_source(cairo_t* cr, Colour c)
{
    cairo_set_source_rgba(cr, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

struct Engine::Impl {
    GtkWidget* window = nullptr;
    GdkWindow* gdk_window = nullptr;
    gulong event_handler = 0;
    gulong draw_handler = 0;
    cairo_surface_t* frame = nullptr; // RGB24, the drawing area's size
    cairo_t* cr = nullptr;
    cairo_surface_t* background = nullptr;
    std::vector<cairo_surface_t*> textures;
    std::map<std::string, PangoFontDescription*> fonts;
    GC gc = nullptr;
    bool direct = false; // the window takes the frame's pixels as they are
    // With the shared-memory extension the frame lives in memory the X server
    // reads itself: no 1.2 MB copy through the socket every frame.
    XShmSegmentInfo shm {};
    XImage* shm_image = nullptr;

    void release_shm();
    std::chrono::steady_clock::time_point last_present {};
    bool presented = false;

    // Only what changed goes to the window: the parts drawn on in this frame
    // and in the last one (which clear() gives back their background). The
    // whole frame after a resize, a new background, a colour change or when
    // the window was painted over.
    Damage drawn;
    Damage previous;
    bool whole = true;
    Colour last_colour = 0;

    std::map<std::string, PangoLayout*> text_layouts;
    void forget_text_layouts()
    {
        for (auto& [key, layout] : text_layouts)
            g_object_unref(layout);
        text_layouts.clear();
    }

    void make_frame(int width, int height);
    void damage(double x, double y, double width, double height);
    void put(std::vector<TileRect> const&);
};

}
