// The engine core: a window to draw into, its key events, clear and present.

#include "platform/engine/gtk/EngineImpl.h"
#include "platform/ui/ScanCode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::engine {

Colour rgba(float red, float green, float blue, float alpha)
{
    auto channel = [](float v) { return Colour(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

void Engine::Impl::forget_texts()
{
    for (auto& [key, text] : texts) {
        cairo_surface_destroy(pictures[text.id]);
        pictures.erase(text.id);
    }
    texts.clear();
}

Engine::Engine() : m_impl(std::make_unique<Impl>()) { }

ErrorOr<std::unique_ptr<Engine>> Engine::create()
{
    return std::unique_ptr<Engine>(new Engine());
}

Engine::~Engine()
{
    auto& d = *m_impl;
    if (d.event_handler && d.window)
        g_signal_handler_disconnect(d.window, d.event_handler);
    if (d.draw_handler && d.window)
        g_signal_handler_disconnect(d.window, d.draw_handler);
    for (auto& [name, font] : d.fonts)
        pango_font_description_free(font);
    for (auto& [id, picture] : d.pictures)
        cairo_surface_destroy(picture);
    if (d.background)
        cairo_surface_destroy(d.background);
    if (d.cr)
        cairo_destroy(d.cr);
    if (d.frame)
        cairo_surface_destroy(d.frame);
    d.stop_filtering();
    d.release_shm();
    if (d.gc && d.gdk_window)
        XFreeGC(GDK_WINDOW_XDISPLAY(d.gdk_window), d.gc);
    if (d.window)
        g_object_unref(d.window);
}

// Key presses and releases of the window, before the window's own handlers
// (which may stop the signal): the engine only watches.
static gboolean on_window_event(GtkWidget*, GdkEvent* event, gpointer data)
{
    auto& keyboard = *static_cast<Keyboard*>(data);
    switch (event->type) {
    case GDK_KEY_PRESS:
        keyboard.press(platform::ui::set1_scan_code(event->key.hardware_keycode));
        break;
    case GDK_KEY_RELEASE:
        keyboard.release(platform::ui::set1_scan_code(event->key.hardware_keycode));
        break;
    case GDK_FOCUS_CHANGE:
        // Keys released while another window has the keyboard never come back.
        if (!event->focus_change.in)
            keyboard.release_all();
        break;
    default:
        break;
    }
    return FALSE;
}

// GTK painted the window (shown, uncovered): the next frame is put whole.
static gboolean on_window_draw(GtkWidget*, cairo_t*, gpointer data)
{
    static_cast<Engine::Impl*>(data)->whole = true;
    return FALSE;
}

ErrorOr<void> Engine::init(uint64_t window_id)
{
    auto& d = *m_impl;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return Error { 1, "the engine needs the program's X11 display" };
    GdkWindow* window = gdk_x11_window_lookup_for_display(display, Window(window_id));
    gpointer widget = nullptr;
    if (window)
        gdk_window_get_user_data(window, &widget);
    if (!widget || !GTK_IS_WINDOW(widget))
        return Error { 2, "window " + std::to_string(window_id) + " is not a window of this program" };
    d.gdk_window = window;
    d.window = GTK_WIDGET(g_object_ref(widget));
    gtk_widget_add_events(d.window, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    d.event_handler = g_signal_connect(d.window, "event", G_CALLBACK(on_window_event), &m_keyboard);
    d.draw_handler = g_signal_connect_after(d.window, "draw", G_CALLBACK(on_window_draw), &d);

    GdkVisual* visual = gdk_window_get_visual(window);
    guint32 red, green, blue;
    gdk_visual_get_red_pixel_details(visual, &red, nullptr, nullptr);
    gdk_visual_get_green_pixel_details(visual, &green, nullptr, nullptr);
    gdk_visual_get_blue_pixel_details(visual, &blue, nullptr, nullptr);
    d.direct = red == 0xFF0000 && green == 0x00FF00 && blue == 0x0000FF && gdk_visual_get_depth(visual) == 24;
    if (d.direct) {
        XGCValues values {};
        values.graphics_exposures = False;
        d.gc = XCreateGC(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), GCGraphicsExposures, &values);
    }
    d.make_frame(width(), height());
    return {};
}

int Engine::width() const
{
    int w = 0, h = 0;
    if (m_impl->window)
        gtk_window_get_size(GTK_WINDOW(m_impl->window), &w, &h);
    return w;
}

int Engine::height() const
{
    int w = 0, h = 0;
    if (m_impl->window)
        gtk_window_get_size(GTK_WINDOW(m_impl->window), &w, &h);
    return h;
}

void Engine::clear(Colour colour)
{
    auto& d = *m_impl;
    d.make_frame(width(), height());
    int w = cairo_image_surface_get_width(d.frame), h = cairo_image_surface_get_height(d.frame);
    bool covers = d.background && cairo_image_surface_get_width(d.background) >= w
        && cairo_image_surface_get_height(d.background) >= h;
    if (!covers || colour != d.last_colour)
        d.whole = true;
    d.last_colour = colour;
    d.ops.clear();
    // Texts kept from frame to frame: a score that keeps changing makes new
    // ones, and the old go between frames, when no operation names them.
    if (d.texts.size() > 16)
        d.forget_texts();
}

void Engine::Impl::restore(TileRect const& r)
{
    cairo_surface_flush(frame);
    auto* pixels = cairo_image_surface_get_data(frame);
    int stride = cairo_image_surface_get_stride(frame);
    int bw = 0, bh = 0, bstride = 0;
    unsigned char const* picture = nullptr;
    if (background) {
        picture = cairo_image_surface_get_data(background);
        bw = cairo_image_surface_get_width(background);
        bh = cairo_image_surface_get_height(background);
        bstride = cairo_image_surface_get_stride(background);
    }
    uint32_t fill = last_colour & 0xFFFFFF;
    // The background is opaque: its rows are copied, the rest is the colour.
    for (int y = r.y; y < r.y + r.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        int from = r.x;
        if (y < bh && r.x < bw) {
            int to = std::min(r.x + r.width, bw);
            std::memcpy(row + r.x, picture + size_t(y) * size_t(bstride) + size_t(r.x) * 4, size_t(to - r.x) * 4);
            from = to;
        }
        std::fill(row + from, row + r.x + r.width, fill);
    }
}

void Engine::present()
{
    auto& d = *m_impl;
    auto now = std::chrono::steady_clock::now();
    m_elapsed_ms = d.presented ? std::chrono::duration<float, std::milli>(now - d.last_present).count() : 0;
    d.last_present = now;
    d.presented = true;
    if (!d.gdk_window || !d.frame || !gdk_window_is_viewable(d.gdk_window)) {
        d.whole = true;
        d.previous_ops.clear();
        return;
    }
    int w = cairo_image_surface_get_width(d.frame), h = cairo_image_surface_get_height(d.frame);
    d.changed.resize(w, h);
    if (d.whole)
        d.changed.mark_all();
    else
        mark_changes(d.previous_ops, d.ops, d.changed);
    auto rectangles = d.changed.rectangles();
    if (!rectangles.empty())
        d.wait_until_frame_read();
    for (auto const& r : rectangles) {
        d.restore(r);
        for (auto const& op : d.ops)
            if (op.x < r.x + r.width && r.x < op.x + op.width && op.y < r.y + r.height && r.y < op.y + op.height)
                d.draw(op, r);
    }
    cairo_surface_mark_dirty(d.frame);
    d.put(rectangles);
    std::swap(d.previous_ops, d.ops);
    d.whole = false;
}

}
