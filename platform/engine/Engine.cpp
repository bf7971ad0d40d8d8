// The engine core: a window to draw into, its key events, clear and present.

#include "platform/engine/x11/EngineImpl.h"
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
    d.release_shm();
    if (d.display) {
        if (d.gc)
            XFreeGC(d.display, d.gc);
        XCloseDisplay(d.display);
    }
}

void Engine::Impl::read_events()
{
    if (!display)
        return;
    looked = true;
    while (XEventsQueued(display, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (shm_event_base >= 0 && event.type == shm_event_base + ShmCompletion) {
            ++puts_read;
            continue;
        }
        switch (event.type) {
        case KeyPress:
            keyboard->press(platform::ui::set1_scan_code(uint16_t(event.xkey.keycode)));
            break;
        case KeyRelease:
            keyboard->release(platform::ui::set1_scan_code(uint16_t(event.xkey.keycode)));
            break;
        case FocusOut:
            // Keys released while another window has the keyboard never come
            // back. A grab of the window's own keyboard (a menu) is not a loss.
            if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab
                && event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer)
                keyboard->release_all();
            break;
        case MapNotify:
            viewable = true;
            break;
        case UnmapNotify:
            viewable = false;
            break;
        case ConfigureNotify:
            window_width = event.xconfigure.width;
            window_height = event.xconfigure.height;
            break;
        case Expose:
            // Painted over or uncovered: the next frame is put whole.
            whole = true;
            break;
        default:
            break;
        }
    }
}

Keyboard& Engine::keyboard()
{
    m_impl->read_events();
    return m_keyboard;
}

ErrorOr<void> Engine::init(uint64_t window_id)
{
    auto& d = *m_impl;
    if (d.display)
        return Error { 3, "the engine already draws into a window" };
    d.keyboard = &m_keyboard;
    d.display = XOpenDisplay(nullptr);
    if (!d.display)
        return Error { 1, "the engine cannot reach the X display" };
    d.window = Window(window_id);
    // The window's toolkit may not have sent its last changes (a resize)
    // yet: whatever the server does after this selection comes as events.
    XSelectInput(d.display, d.window,
        KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | ExposureMask);
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(d.display, d.window, &attributes)) {
        XCloseDisplay(d.display);
        d.display = nullptr;
        return Error { 2, "window " + std::to_string(window_id) + " is not a window on the display" };
    }
    d.window_width = attributes.width;
    d.window_height = attributes.height;
    d.viewable = attributes.map_state == IsViewable;
    d.visual = attributes.visual;
    d.direct = d.visual->red_mask == 0xFF0000 && d.visual->green_mask == 0x00FF00 && d.visual->blue_mask == 0x0000FF
        && attributes.depth == 24;
    if (d.direct) {
        XGCValues values {};
        values.graphics_exposures = False;
        d.gc = XCreateGC(d.display, d.window, GCGraphicsExposures, &values);
    }
    d.make_frame(d.window_width, d.window_height);
    return {};
}

int Engine::width() const
{
    m_impl->read_events();
    return m_impl->window_width;
}

int Engine::height() const
{
    m_impl->read_events();
    return m_impl->window_height;
}

void Engine::clear(Colour colour)
{
    auto& d = *m_impl;
    // The size as the last look at the window's events left it (the game
    // looks once a frame, for the keys).
    d.make_frame(d.window_width, d.window_height);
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
    // A frame that did not look at the window's events (no keys read) looks
    // now: the window may have been shown, uncovered or resized.
    if (!d.looked)
        d.read_events();
    d.looked = false;
    if (!d.display || !d.frame || !d.viewable) {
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
