#include "platform/engine/Engine.h"
#include "platform/ui/ScanCode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
    cairo_surface_t* frame = nullptr; // RGB24, the drawing area's size
    cairo_t* cr = nullptr;
    cairo_surface_t* background = nullptr;
    std::vector<cairo_surface_t*> textures;
    std::map<std::string, PangoFontDescription*> fonts;
    PangoLayout* layout = nullptr;
    GC gc = nullptr;
    bool direct = false; // the window takes the frame's pixels as they are
    std::chrono::steady_clock::time_point last_present {};
    bool presented = false;

    void make_frame(int width, int height);
};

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
    if (d.layout)
        g_object_unref(d.layout);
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

void Engine::Impl::make_frame(int width, int height)
{
    if (frame && cairo_image_surface_get_width(frame) == width && cairo_image_surface_get_height(frame) == height)
        return;
    if (cr)
        cairo_destroy(cr);
    if (frame)
        cairo_surface_destroy(frame);
    frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
    cr = cairo_create(frame);
    if (layout)
        g_object_unref(layout);
    layout = pango_cairo_create_layout(cr);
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
    cairo_set_operator(d.cr, CAIRO_OPERATOR_SOURCE);
    set_source(d.cr, colour | 0xFF000000u);
    cairo_paint(d.cr);
    cairo_set_operator(d.cr, CAIRO_OPERATOR_OVER);
    if (d.background) {
        cairo_set_source_surface(d.cr, d.background, 0, 0);
        cairo_paint(d.cr);
    }
}

void Engine::present()
{
    auto& d = *m_impl;
    auto now = std::chrono::steady_clock::now();
    m_elapsed_ms = d.presented ? std::chrono::duration<float, std::milli>(now - d.last_present).count() : 0;
    d.last_present = now;
    d.presented = true;
    if (!d.gdk_window || !d.frame || !gdk_window_is_viewable(d.gdk_window))
        return;
    cairo_surface_flush(d.frame);
    int w = cairo_image_surface_get_width(d.frame), h = cairo_image_surface_get_height(d.frame);
    if (d.direct) {
        // The frame's pixels go to the window as they are (0x00RRGGBB rows).
        Display* display = GDK_WINDOW_XDISPLAY(d.gdk_window);
        Visual* visual = gdk_x11_visual_get_xvisual(gdk_window_get_visual(d.gdk_window));
        XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0,
            reinterpret_cast<char*>(cairo_image_surface_get_data(d.frame)), unsigned(w), unsigned(h), 32,
            cairo_image_surface_get_stride(d.frame));
        if (image) {
            XPutImage(display, GDK_WINDOW_XID(d.gdk_window), d.gc, image, 0, 0, 0, 0, unsigned(w), unsigned(h));
            image->data = nullptr; // cairo's pixels, not Xlib's
            XDestroyImage(image);
            XFlush(display);
            return;
        }
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    cairo_t* cr = gdk_cairo_create(d.gdk_window);
    G_GNUC_END_IGNORE_DEPRECATIONS
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, d.frame, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    gdk_display_flush(gdk_window_get_display(d.gdk_window));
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
    auto surface = TRY(load_picture(path));
    if (m_impl->background)
        cairo_surface_destroy(m_impl->background);
    m_impl->background = surface;
    return {};
}

void Engine::filled_box(float x1, float y1, float x2, float y2, Colour colour)
{
    auto* cr = m_impl->cr;
    if (!cr)
        return;
    set_source(cr, colour);
    cairo_rectangle(cr, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    cairo_fill(cr);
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
    m_impl->fonts[name] = font;
    return {};
}

void Engine::write_text(std::string const& text, float x, float y, Colour colour, std::string const& font_name)
{
    auto& d = *m_impl;
    auto font = d.fonts.find(font_name);
    if (!d.cr || !d.layout || font == d.fonts.end())
        return;
    // Points at 96 dots an inch, as the classic platform draws them.
    pango_cairo_context_set_resolution(pango_layout_get_context(d.layout), 96);
    pango_layout_set_font_description(d.layout, font->second);
    pango_layout_set_text(d.layout, text.c_str(), -1);
    set_source(d.cr, colour);
    cairo_move_to(d.cr, x, y);
    pango_cairo_show_layout(d.cr, d.layout);
}

ErrorOr<void> BitmapFont::load(std::string const& xml_path)
{
    m_description = TRY(read_font_description(xml_path));
    return {};
}

}
