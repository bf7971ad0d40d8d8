#include "platform/engine/Engine.h"
#include "platform/engine/Damage.h"
#include "platform/ui/ScanCode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace platform::engine {

Colour rgba(float red, float green, float blue, float alpha)
{
    auto channel = [](float v) { return Colour(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

static void set_source(cairo_t* cr, Colour c)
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

void Engine::Impl::damage(double x, double y, double width, double height)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    drawn.mark(x0, y0, int(std::ceil(x + width)) - x0, int(std::ceil(y + height)) - y0);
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
    d.forget_text_layouts();
    for (auto& [name, font] : d.fonts)
        pango_font_description_free(font);
    for (auto* t : d.textures)
        cairo_surface_destroy(t);
    if (d.background)
        cairo_surface_destroy(d.background);
    if (d.cr)
        cairo_destroy(d.cr);
    if (d.frame)
        cairo_surface_destroy(d.frame);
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

void Engine::Impl::release_shm()
{
    if (!shm_image)
        return;
    Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
    XShmDetach(display, &shm);
    XSync(display, False);
    shm_image->data = nullptr;
    XDestroyImage(shm_image);
    shmdt(shm.shmaddr);
    shm_image = nullptr;
    shm = {};
}

// A frame in shared memory when the display is local and allows it; nullptr otherwise.
static XImage* make_shm_image(GdkWindow* window, int width, int height, XShmSegmentInfo& shm)
{
    Display* display = GDK_WINDOW_XDISPLAY(window);
    if (!XShmQueryExtension(display))
        return nullptr;
    Visual* visual = gdk_x11_visual_get_xvisual(gdk_window_get_visual(window));
    XImage* image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &shm, unsigned(width), unsigned(height));
    if (!image)
        return nullptr;
    if (image->bits_per_pixel != 32 || image->bytes_per_line != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)) {
        XDestroyImage(image);
        return nullptr;
    }
    shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (shm.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = True;
    if (image->data == reinterpret_cast<char*>(-1)) {
        shmctl(shm.shmid, IPC_RMID, nullptr);
        image->data = nullptr;
        XDestroyImage(image);
        shm = {};
        return nullptr;
    }
    GdkDisplay* gdk_display = gdk_window_get_display(window);
    gdk_x11_display_error_trap_push(gdk_display);
    XShmAttach(display, &shm);
    XSync(display, False);
    bool failed = gdk_x11_display_error_trap_pop(gdk_display) != 0;
    // Removed as soon as both sides have let go of it.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    if (failed) {
        shmdt(shm.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        shm = {};
        return nullptr;
    }
    return image;
}

void Engine::Impl::make_frame(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (frame && cairo_image_surface_get_width(frame) == width && cairo_image_surface_get_height(frame) == height)
        return;
    if (cr)
        cairo_destroy(cr);
    if (frame)
        cairo_surface_destroy(frame);
    release_shm();
    forget_text_layouts();
    whole = true;
    drawn.resize(width, height);
    previous.resize(width, height);
    if (direct)
        shm_image = make_shm_image(gdk_window, width, height, shm);
    if (shm_image)
        frame = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(shm_image->data),
            CAIRO_FORMAT_RGB24, width, height, shm_image->bytes_per_line);
    else
        frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cr = cairo_create(frame);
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
    cairo_surface_flush(d.frame);
    auto* pixels = cairo_image_surface_get_data(d.frame);
    int stride = cairo_image_surface_get_stride(d.frame);
    int w = cairo_image_surface_get_width(d.frame), h = cairo_image_surface_get_height(d.frame);
    int bw = 0, bh = 0, bstride = 0;
    unsigned char const* background = nullptr;
    if (d.background) {
        cairo_surface_flush(d.background);
        background = cairo_image_surface_get_data(d.background);
        bw = std::min(w, cairo_image_surface_get_width(d.background));
        bh = std::min(h, cairo_image_surface_get_height(d.background));
        bstride = cairo_image_surface_get_stride(d.background);
    }
    uint32_t fill = colour & 0xFFFFFF;
    if (!background || bw < w || bh < h || colour != d.last_colour)
        d.whole = true;
    d.last_colour = colour;
    // The background is opaque: its rows are copied, the rest is the colour.
    auto restore = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
            int from = x0;
            if (y < bh && x0 < bw) {
                int to = std::min(x1, bw);
                std::memcpy(row + x0, background + size_t(y) * size_t(bstride) + size_t(x0) * 4, size_t(to - x0) * 4);
                from = to;
            }
            std::fill(row + from, row + x1, fill);
        }
    };
    if (d.whole) {
        restore(0, 0, w, h);
    } else {
        // Everything else still shows the background: only the parts drawn
        // on last time get it back.
        for (auto const& r : d.previous.rectangles())
            restore(r.x, r.y, r.x + r.width, r.y + r.height);
    }
    cairo_surface_mark_dirty(d.frame);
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
        return;
    }
    cairo_surface_flush(d.frame);
    Damage changed = d.drawn;
    if (d.whole)
        changed.mark_all();
    changed.add(d.previous);
    d.put(changed.rectangles());
    std::swap(d.previous, d.drawn);
    d.drawn.clear();
    d.whole = false;
}

void Engine::Impl::put(std::vector<TileRect> const& rectangles)
{
    if (rectangles.empty())
        return;
    Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
    Window xid = GDK_WINDOW_XID(gdk_window);
    auto each = [&](auto&& f) {
        for (auto const& r : rectangles)
            f(r);
    };
    if (shm_image) {
        each([&](TileRect const& r) {
            XShmPutImage(display, xid, gc, shm_image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height), False);
        });
        // The server has read the frame before the next one is drawn into it.
        XSync(display, False);
        return;
    }
    if (direct) {
        // The frame's pixels go to the window as they are (0x00RRGGBB rows).
        Visual* visual = gdk_x11_visual_get_xvisual(gdk_window_get_visual(gdk_window));
        XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(frame)),
            unsigned(cairo_image_surface_get_width(frame)), unsigned(cairo_image_surface_get_height(frame)), 32,
            cairo_image_surface_get_stride(frame));
        if (image) {
            each([&](TileRect const& r) {
                XPutImage(display, xid, gc, image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height));
            });
            image->data = nullptr; // cairo's pixels, not Xlib's
            XDestroyImage(image);
            XFlush(display);
            return;
        }
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    cairo_t* cr = gdk_cairo_create(gdk_window);
    G_GNUC_END_IGNORE_DEPRECATIONS
    for (auto const& r : rectangles)
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    gdk_display_flush(gdk_window_get_display(gdk_window));
}

static ErrorOr<cairo_surface_t*> load_picture(std::string const& path)
{
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!pixbuf) {
        std::string message = path + ": " + (error ? error->message : "cannot be read");
        if (error)
            g_error_free(error);
        return Error { 2, message };
    }
    int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_object_unref(pixbuf);
    return surface;
}

ErrorOr<int> Engine::load_texture(std::string const& path)
{
    auto surface = TRY(load_picture(path));
    m_impl->textures.push_back(surface);
    return int(m_impl->textures.size()) - 1;
}

ErrorOr<void> Engine::set_background(std::string const& path)
{
    auto picture = TRY(load_picture(path));
    // Kept opaque, in the frame's own pixel format.
    int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    if (m_impl->background)
        cairo_surface_destroy(m_impl->background);
    m_impl->background = surface;
    m_impl->whole = true;
    return {};
}

void Engine::filled_box(float x1, float y1, float x2, float y2, Colour colour)
{
    auto& d = *m_impl;
    if (!d.frame)
        return;
    // Whole pixels, blended straight into the frame: an explosion draws
    // thousands of these a second.
    int w = cairo_image_surface_get_width(d.frame), h = cairo_image_surface_get_height(d.frame);
    int left = std::max(0, int(std::lround(std::min(x1, x2))));
    int right = std::min(w, int(std::lround(std::max(x1, x2))));
    int top = std::max(0, int(std::lround(std::min(y1, y2))));
    int bottom = std::min(h, int(std::lround(std::max(y1, y2))));
    uint32_t alpha = colour >> 24;
    if (left >= right || top >= bottom || alpha == 0)
        return;
    cairo_surface_flush(d.frame);
    auto* pixels = cairo_image_surface_get_data(d.frame);
    int stride = cairo_image_surface_get_stride(d.frame);
    uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        for (int x = left; x < right; ++x) {
            uint32_t p = row[x];
            auto mix = [&](uint32_t over, uint32_t under) { return (over * alpha + under * (255 - alpha) + 127) / 255; };
            row[x] = mix(r, p >> 16 & 0xFF) << 16 | mix(g, p >> 8 & 0xFF) << 8 | mix(b, p & 0xFF);
        }
    }
    cairo_surface_mark_dirty_rectangle(d.frame, left, top, right - left, bottom - top);
    d.damage(left, top, right - left, bottom - top);
}

void Engine::draw_text(float x, float y, BitmapFont const& font, std::string const& text)
{
    auto& d = *m_impl;
    if (!d.cr || font.texture() < 0 || font.texture() >= int(d.textures.size()))
        return;
    cairo_surface_t* texture = d.textures[size_t(font.texture())];
    // Whole pixels, as a sprite is drawn: no blur from a fractional place.
    double pen = std::floor(x);
    double top = std::floor(y);
    for (char32_t c : code_points(text)) {
        Glyph const* g = font.description().glyph(uint32_t(c));
        if (!g)
            continue;
        double gx = pen + g->xoffset, gy = top + g->yoffset;
        cairo_set_source_surface(d.cr, texture, gx - g->x, gy - g->y);
        cairo_rectangle(d.cr, gx, gy, g->width, g->height);
        cairo_fill(d.cr);
        d.damage(gx, gy, g->width, g->height);
        pen += g->xadvance;
    }
}

ErrorOr<void> Engine::create_font(std::string const& name, std::string const& face, int size_points)
{
    // "Arial" is drawn with its metric twin.
    std::string family = face == "Arial" ? "Liberation Sans" : face;
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    pango_font_description_set_size(font, size_points * PANGO_SCALE);
    if (auto old = m_impl->fonts.find(name); old != m_impl->fonts.end())
        pango_font_description_free(old->second);
    m_impl->forget_text_layouts();
    m_impl->fonts[name] = font;
    return {};
}

void Engine::write_text(std::string const& text, float x, float y, Colour colour, std::string const& font_name)
{
    auto& d = *m_impl;
    auto font = d.fonts.find(font_name);
    if (!d.cr || font == d.fonts.end())
        return;
    // The same texts come every frame: each is laid out once.
    std::string key = font_name + '\n' + text;
    auto cached = d.text_layouts.find(key);
    if (cached == d.text_layouts.end()) {
        if (d.text_layouts.size() >= 16)
            d.forget_text_layouts();
        PangoLayout* layout = pango_cairo_create_layout(d.cr);
        // Points at 96 dots an inch, as the classic platform draws them.
        pango_cairo_context_set_resolution(pango_layout_get_context(layout), 96);
        pango_layout_set_font_description(layout, font->second);
        pango_layout_set_text(layout, text.c_str(), -1);
        cached = d.text_layouts.emplace(key, layout).first;
    }
    PangoLayout* layout = cached->second;
    set_source(d.cr, colour);
    cairo_move_to(d.cr, x, y);
    pango_cairo_show_layout(d.cr, layout);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Antialiasing may reach a pixel past the ink.
    d.damage(x + std::min(ink.x, logical.x) - 1, y + std::min(ink.y, logical.y) - 1,
        std::max(ink.width, logical.width) + 2, std::max(ink.height, logical.height) + 2);
}

ErrorOr<void> BitmapFont::load(std::string const& xml_path)
{
    m_description = TRY(read_font_description(xml_path));
    return {};
}

}
