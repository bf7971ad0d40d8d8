#include "platform/ui/PictureBox.h"
#include "platform/ui/base/SharedImage.h"
#include "platform/ui/gtk/Internal.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// Xlib defines None, which our enums use.
#undef None

#include <algorithm>
#include <cstring>
#include <vector>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::ui {

static void paint_picture(cairo_t* cr, Raster const& image, Color background, int width, int height)
{
    set_source_color(cr, background);
    cairo_rectangle(cr, 0, 0, width, height);
    if (!image.is_empty()) {
        // Only what the image does not cover gets the background.
        cairo_rectangle(cr, 0, 0, std::min(width, image.width()), std::min(height, image.height()));
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    }
    cairo_fill(cr);
    if (image.is_empty())
        return;
    auto* data = reinterpret_cast<unsigned char*>(const_cast<Color*>(image.pixels()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        data, CAIRO_FORMAT_RGB24, image.width(), image.height(), image.width() * 4);
    cairo_surface_mark_dirty(surface);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 0, 0, std::min(width, image.width()), std::min(height, image.height()));
    cairo_fill(cr);
    cairo_surface_destroy(surface);
}

// One rectangle of the box: the image where it has pixels, else the background.
static void paint_part(cairo_t* cr, Raster const& image, Color background, cairo_rectangle_int_t const& r)
{
    int w = std::min(r.x + r.width, image.width()) - r.x;
    int h = std::min(r.y + r.height, image.height()) - r.y;
    if (w < r.width || h < r.height) {
        set_source_color(cr, background);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
    }
    if (w <= 0 || h <= 0)
        return;
    auto* data = reinterpret_cast<unsigned char*>(const_cast<Color*>(image.pixels() + size_t(r.y) * image.width() + r.x));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, w, h, image.width() * 4);
    cairo_surface_mark_dirty(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, r.x, r.y);
    cairo_rectangle(cr, r.x, r.y, w, h);
    cairo_fill(cr);
    cairo_surface_destroy(surface);
}

static gboolean on_picture_draw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* box = static_cast<PictureBox*>(data);
    paint_picture(cr, box->image(), box->background(), box->width(), box->height());
    return TRUE;
}

PictureBox::PictureBox(Form& form, int left, int top, int width, int height, Color background)
    : Control(form, make_control_impl(gtk_drawing_area_new(), left, top, width, height))
    , m_image(std::max(width, 0), std::max(height, 0), background)
    , m_background(background)
{
    g_signal_connect(m_impl->widget, "draw", G_CALLBACK(on_picture_draw), this);
}

// Straight X uploads of a picture box's parts: the raster's pixels sent as
// they are with XPutImage into the top-level X window, at the box's place and
// only where the box is visible (GDK's own clip of the box's window). Cairo
// would send them through shared memory and then wait for the server's echo,
// an extra X event and wake-up on every tick. Used where the window's pixel
// format is the raster's own (depth 24 true colour, 0xRRGGBB); otherwise
// cairo paints.
struct DirectUpload {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int x = 0; // the box's window in the top-level window
    int y = 0;
};

// The box's pixels in memory shared with a local X server (MIT-SHM): a
// changed part is copied there and the server reads it in place, instead of
// travelling through the socket. Made once per box and size; a display that
// refuses it (remote, no extension) gets plain uploads.
PictureBox::~PictureBox() = default;

// The shared copy is the server's own: the image is never read in place.
Raster& PictureBox::image() { return m_image; }

// From this many pixels (64 KB) on, a refresh goes through shared memory.
constexpr long shared_upload_min_pixels = 16384;

// Whether the display offers shared memory at all (asked once per display).
static bool display_shares_memory(Display* display)
{
    static Display* asked = nullptr;
    static bool answer = false;
    if (asked != display) {
        asked = display;
        answer = XShmQueryExtension(display);
    }
    return answer;
}

static bool direct_upload(GtkWidget* widget, DirectUpload& up)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window || !GDK_IS_X11_WINDOW(window))
        return false;
    GdkWindow* top = gdk_window_get_toplevel(window);
    if (!top || !gdk_window_has_native(top))
        return false;
    up.x = up.y = 0;
    for (GdkWindow* w = window; w && w != top; w = gdk_window_get_parent(w)) {
        if (gdk_window_has_native(w))
            return false; // a native child of its own: GDK clips it, not us
        int x, y;
        gdk_window_get_position(w, &x, &y);
        up.x += x;
        up.y += y;
    }
    GdkVisual* visual = gdk_window_get_visual(top);
    guint32 red, green, blue;
    gdk_visual_get_red_pixel_details(visual, &red, nullptr, nullptr);
    gdk_visual_get_green_pixel_details(visual, &green, nullptr, nullptr);
    gdk_visual_get_blue_pixel_details(visual, &blue, nullptr, nullptr);
    int depth = gdk_visual_get_depth(visual);
    // Depth 24 only: in a 32-bit (alpha) window the raster's zero top byte
    // would be transparent.
    if (red != 0xFF0000 || green != 0x00FF00 || blue != 0x0000FF || depth != 24)
        return false;
    up.display = GDK_WINDOW_XDISPLAY(top);
    up.window = GDK_WINDOW_XID(top);
    up.visual = gdk_x11_visual_get_xvisual(visual);
    up.depth = depth;
    static GC shared_gc = nullptr;
    static Display* gc_display = nullptr;
    if (!shared_gc || gc_display != up.display) {
        XGCValues values {};
        values.graphics_exposures = False;
        shared_gc = XCreateGC(up.display, up.window, GCGraphicsExposures, &values);
        gc_display = up.display;
    }
    up.gc = shared_gc;
    return true;
}

// Puts the region's parts of the image on the window through shared memory;
// false when the display does not allow it.
static bool put_shared(std::unique_ptr<PictureBox::SharedImage>& shared_image, void const*& refused,
    Raster const& image, DirectUpload const& up, cairo_region_t* region)
{
    if (shared_image && (shared_image->display != up.display || shared_image->width() != image.width()
            || shared_image->height() != image.height()))
        shared_image.reset();
    if (!shared_image) {
        if (refused == up.display || !display_shares_memory(up.display)) {
            refused = up.display;
            return false;
        }
        shared_image = std::make_unique<PictureBox::SharedImage>(up.display, up.visual, up.depth, image.width(), image.height());
    }
    if (!shared_image->usable()) {
        shared_image.reset();
        refused = up.display;
        return false;
    }
    auto* shared = reinterpret_cast<Color*>(shared_image->image->data);
    int parts = cairo_region_num_rectangles(region);
    for (int i = 0; i < parts; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        for (int y = r.y; y < r.y + r.height; ++y) {
            size_t at = size_t(y) * size_t(image.width()) + size_t(r.x);
            std::memcpy(shared + at, image.pixels() + at, size_t(r.width) * sizeof(Color));
        }
        XShmPutImage(up.display, up.window, up.gc, shared_image->image, r.x, r.y, up.x + r.x, up.y + r.y,
            unsigned(r.width), unsigned(r.height), False);
    }
    // The server has read the shared pixels before the next frame is copied there.
    if (parts > 0)
        XSync(up.display, False);
    return true;
}

void PictureBox::refresh(std::span<Rect const> areas)
{
    GtkWidget* widget = m_impl->widget;
    if (!m_impl->visible || !gtk_widget_is_drawable(widget))
        return;
    // Made at once from all the parts: adding them one by one costs the
    // square of their number.
    std::vector<cairo_rectangle_int_t> parts_in;
    parts_in.reserve(areas.size());
    for (auto const& area : areas) {
        cairo_rectangle_int_t r { std::max(area.x, 0), std::max(area.y, 0), 0, 0 };
        r.width = std::min(area.x + area.width, width()) - r.x;
        r.height = std::min(area.y + area.height, height()) - r.y;
        if (r.width > 0 && r.height > 0)
            parts_in.push_back(r);
    }
    cairo_region_t* region = cairo_region_create_rectangles(parts_in.data(), int(parts_in.size()));
    if (cairo_region_is_empty(region)) {
        cairo_region_destroy(region);
        return;
    }
    int parts = cairo_region_num_rectangles(region);
    // Painted now rather than queued: queued redraws are capped at the
    // monitor's frame rate, which a 64 Hz game would outrun. Straight onto the
    // window, without a double buffer: the image already is one. The main
    // loop sends the requests to the X server before it next waits.
    DirectUpload up;
    if (!m_image.is_empty() && m_image.width() >= width() && m_image.height() >= height() && direct_upload(widget, up)) {
        // Only where the box is visible: not under a window or widget above it.
        cairo_region_t* visible = gdk_window_get_visible_region(gtk_widget_get_window(widget));
        cairo_region_intersect(region, visible);
        cairo_region_destroy(visible);
        // Shared memory for large parts only: the server must have read
        // them before the next frame is copied there, a round trip that
        // costs more than sending a small part through the socket.
        long area = 0;
        for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            area += long(r.width) * r.height;
        }
        // ... and only once large parts come again and again (a game's
        // frames, not its one first frame): the shared copy of the picture
        // is memory the process keeps.
        m_large_in_row = area >= shared_upload_min_pixels ? m_large_in_row + 1 : 0;
        if (m_large_in_row >= 2 && put_shared(m_shared, m_no_shared_display, m_image, up, region)) {
            cairo_region_destroy(region);
            return;
        }
        XImage* image = XCreateImage(up.display, up.visual, up.depth, ZPixmap, 0,
            reinterpret_cast<char*>(m_image.pixels()), m_image.width(), m_image.height(), 32, m_image.width() * 4);
        if (image) {
            int visible_parts = cairo_region_num_rectangles(region);
            for (int i = 0; i < visible_parts; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(region, i, &r);
                XPutImage(up.display, up.window, up.gc, image, r.x, r.y, up.x + r.x, up.y + r.y, r.width, r.height);
            }
            image->data = nullptr; // the raster's pixels, not Xlib's
            XDestroyImage(image);
            cairo_region_destroy(region);
            return;
        }
    }
    GdkWindow* window = gtk_widget_get_window(widget);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    cairo_t* cr = gdk_cairo_create(window);
    G_GNUC_END_IGNORE_DEPRECATIONS
    // Each part from its own view of the image, so only its pixels travel.
    for (int i = 0; i < parts; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        paint_part(cr, m_image, m_background, r);
    }
    cairo_destroy(cr);
    cairo_region_destroy(region);
}
}
