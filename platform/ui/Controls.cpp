#include "platform/ui/CommandButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/gtk/Internal.h"

#include <gdk/gdkx.h>
#include <pango/pangocairo.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib defines None, which our enums use.
#undef None

#include <algorithm>
#include <cstring>

namespace platform::ui {

static void set_source_color(cairo_t* cr, Color c)
{
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

static MouseEvent mouse_event(GdkEventButton const* e)
{
    return { mouse_button_from_x(e->button), shift_from_gdk(e->state), int(e->x), int(e->y) };
}

static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* impl = static_cast<Control::Impl*>(data);
    if (!impl->enabled)
        return FALSE;
    if (event->type == GDK_2BUTTON_PRESS) {
        if (event->button == 1 && impl->double_click) {
            auto handler = impl->double_click;
            handler();
        }
        return FALSE;
    }
    if (event->type != GDK_BUTTON_PRESS)
        return FALSE;
    if (event->button == 1)
        impl->left_pressed = true;
    if (impl->mouse_down) {
        auto handler = impl->mouse_down;
        handler(mouse_event(event));
    }
    return FALSE;
}

static gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* impl = static_cast<Control::Impl*>(data);
    if (!impl->enabled)
        return FALSE;
    bool was_pressed = impl->left_pressed && event->button == 1;
    if (event->button == 1)
        impl->left_pressed = false;
    bool inside = event->x >= 0 && event->y >= 0 && event->x < impl->bounds.width && event->y < impl->bounds.height;
    // The handlers may destroy the control: copy them first.
    auto up = impl->mouse_up;
    auto click = impl->clicks_from_signal ? nullptr : impl->click;
    if (up)
        up(mouse_event(event));
    if (was_pressed && inside && click)
        click();
    return FALSE;
}

static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    auto* impl = static_cast<Control::Impl*>(data);
    if (!impl->enabled || !impl->mouse_move)
        return FALSE;
    int button = 0;
    if (event->state & GDK_BUTTON1_MASK)
        button |= MouseButton::Left;
    if (event->state & GDK_BUTTON3_MASK)
        button |= MouseButton::Right;
    if (event->state & GDK_BUTTON2_MASK)
        button |= MouseButton::Middle;
    auto handler = impl->mouse_move;
    handler({ button, shift_from_gdk(event->state), int(event->x), int(event->y) });
    return FALSE;
}

Control::Control(Form& form, std::unique_ptr<Impl> impl)
    : m_form(form)
    , m_impl(std::move(impl))
{
    GtkWidget* w = m_impl->widget;
    g_object_ref_sink(w);
    gtk_widget_add_events(w, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(w, "button-press-event", G_CALLBACK(on_button_press), m_impl.get());
    g_signal_connect(w, "button-release-event", G_CALLBACK(on_button_release), m_impl.get());
    g_signal_connect(w, "motion-notify-event", G_CALLBACK(on_motion), m_impl.get());
    auto const& b = m_impl->bounds;
    gtk_widget_set_size_request(w, std::max(b.width, 0), std::max(b.height, 0));
    gtk_layout_put(GTK_LAYOUT(form.impl().layout), w, b.x, b.y);
    gtk_widget_set_visible(w, m_impl->visible);
}

Control::~Control()
{
    GtkWidget* w = m_impl->widget;
    g_signal_handlers_disconnect_by_data(w, m_impl.get());
    g_signal_handlers_disconnect_by_data(w, this);
    gtk_widget_destroy(w);
    g_object_unref(w);
}

void Control::set_bounds(int left, int top, int width, int height)
{
    bool resized = width != m_impl->bounds.width || height != m_impl->bounds.height;
    m_impl->bounds = { left, top, width, height };
    gtk_widget_set_size_request(m_impl->widget, std::max(width, 0), std::max(height, 0));
    if (GtkWidget* parent = gtk_widget_get_parent(m_impl->widget); parent && GTK_IS_LAYOUT(parent))
        gtk_layout_move(GTK_LAYOUT(parent), m_impl->widget, left, top);
    if (resized)
        size_changed();
}

void Control::move(int left, int top) { set_bounds(left, top, m_impl->bounds.width, m_impl->bounds.height); }
void Control::resize(int width, int height) { set_bounds(m_impl->bounds.x, m_impl->bounds.y, width, height); }
int Control::left() const { return m_impl->bounds.x; }
int Control::top() const { return m_impl->bounds.y; }
int Control::width() const { return m_impl->bounds.width; }
int Control::height() const { return m_impl->bounds.height; }
Rect Control::bounds() const { return m_impl->bounds; }

void Control::set_visible(bool visible)
{
    m_impl->visible = visible;
    gtk_widget_set_visible(m_impl->widget, visible);
}

bool Control::is_visible() const { return m_impl->visible; }

void Control::set_enabled(bool enabled)
{
    m_impl->enabled = enabled;
    gtk_widget_set_sensitive(m_impl->widget, enabled);
}

bool Control::is_enabled() const { return m_impl->enabled; }

void Control::set_tooltip(std::string const& text)
{
    gtk_widget_set_tooltip_text(m_impl->widget, text.empty() ? nullptr : text.c_str());
}

void Control::on_mouse_down(std::function<void(MouseEvent const&)> h) { m_impl->mouse_down = std::move(h); }
void Control::on_mouse_up(std::function<void(MouseEvent const&)> h) { m_impl->mouse_up = std::move(h); }
void Control::on_mouse_move(std::function<void(MouseEvent const&)> h) { m_impl->mouse_move = std::move(h); }
void Control::on_click(std::function<void()> h) { m_impl->click = std::move(h); }
void Control::on_double_click(std::function<void()> h) { m_impl->double_click = std::move(h); }

static std::unique_ptr<Control::Impl> make_impl(GtkWidget* widget, int left, int top, int width, int height)
{
    auto impl = std::make_unique<Control::Impl>();
    impl->widget = widget;
    impl->bounds = { left, top, width, height };
    return impl;
}

// Picture box ---------------------------------------------------------------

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
    : Control(form, make_impl(gtk_drawing_area_new(), left, top, width, height))
    , m_image(std::max(width, 0), std::max(height, 0), background)
    , m_background(background)
{
    g_signal_connect(m_impl->widget, "draw", G_CALLBACK(on_picture_draw), this);
}

PictureBox::~PictureBox() = default;

void PictureBox::set_image(Raster const& image)
{
    if (image.width() == m_image.width() && image.height() == m_image.height()) {
        m_image = image;
        return;
    }
    m_image.fill(m_background);
    int w = std::min(image.width(), m_image.width());
    int h = std::min(image.height(), m_image.height());
    for (int y = 0; y < h; ++y)
        std::memcpy(m_image.pixels() + size_t(y) * m_image.width(), image.pixels() + size_t(y) * image.width(),
            size_t(w) * sizeof(Color));
}

void PictureBox::set_background(Color color) { m_background = color; }

void PictureBox::size_changed()
{
    Raster old = std::move(m_image);
    m_image = Raster(std::max(width(), 0), std::max(height(), 0), m_background);
    set_image(old);
}

void PictureBox::refresh() { refresh({ 0, 0, width(), height() }); }

void PictureBox::refresh(Rect const& area) { refresh(std::span<Rect const>(&area, 1)); }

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

void PictureBox::refresh(std::span<Rect const> areas)
{
    GtkWidget* widget = m_impl->widget;
    if (!m_impl->visible || !gtk_widget_is_drawable(widget))
        return;
    cairo_region_t* region = cairo_region_create();
    for (auto const& area : areas) {
        cairo_rectangle_int_t r { std::max(area.x, 0), std::max(area.y, 0), 0, 0 };
        r.width = std::min(area.x + area.width, width()) - r.x;
        r.height = std::min(area.y + area.height, height()) - r.y;
        if (r.width > 0 && r.height > 0)
            cairo_region_union_rectangle(region, &r);
    }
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
        XImage* image = XCreateImage(up.display, up.visual, up.depth, ZPixmap, 0,
            reinterpret_cast<char*>(m_image.pixels()), m_image.width(), m_image.height(), 32, m_image.width() * 4);
        if (image) {
            // Only where the box is visible: not under a window or widget above it.
            cairo_region_t* visible = gdk_window_get_visible_region(gtk_widget_get_window(widget));
            cairo_region_intersect(region, visible);
            cairo_region_destroy(visible);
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

// Label ----------------------------------------------------------------------

static void paint_label(Label&, cairo_t*);

static gboolean on_label_draw(GtkWidget*, cairo_t* cr, gpointer data)
{
    paint_label(*static_cast<Label*>(data), cr);
    return TRUE;
}

static GtkWidget* make_label_widget()
{
    // An input-only event window over the control takes its mouse events; a
    // windowless drawing area inside paints the text, so a transparent label
    // shows what lies beneath it.
    GtkWidget* box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    gtk_event_box_set_above_child(GTK_EVENT_BOX(box), TRUE);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_has_window(area, FALSE);
    gtk_container_add(GTK_CONTAINER(box), area);
    gtk_widget_show(area);
    return box;
}

Label::Label(Form& form, int left, int top, int width, int height, std::string const& text)
    : Control(form, make_impl(make_label_widget(), left, top, width, height))
    , m_text(text)
{
    GtkWidget* area = gtk_bin_get_child(GTK_BIN(m_impl->widget));
    g_signal_connect(area, "draw", G_CALLBACK(on_label_draw), this);
}

Label::~Label()
{
    GtkWidget* area = gtk_bin_get_child(GTK_BIN(m_impl->widget));
    if (area)
        g_signal_handlers_disconnect_by_data(area, this);
}

static void paint_label(Label& label, cairo_t* cr)
{
    auto const& s = label.style();
    int w = label.width(), h = label.height();
    if (s.back_style == BackStyle::Opaque) {
        set_source_color(cr, s.background);
        cairo_paint(cr);
    }
    int inset = 0;
    if (s.border == LabelBorder::FixedSingle) {
        set_source_color(cr, 0x000000);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
        inset = 2;
    }
    if (label.text().empty())
        return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, s.font.family.c_str());
    pango_font_description_set_size(font, int(s.font.size_points * PANGO_SCALE));
    pango_font_description_set_weight(font, s.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, s.font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (s.font.underline) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, label.text().c_str(), -1);
    pango_layout_set_width(layout, std::max(w - 2 * inset, 1) * PANGO_SCALE);
    if (s.word_wrap)
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    else
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(layout, s.alignment == Alignment::Center ? PANGO_ALIGN_CENTER
            : s.alignment == Alignment::Right                         ? PANGO_ALIGN_RIGHT
                                                                      : PANGO_ALIGN_LEFT);
    cairo_rectangle(cr, inset, inset, w - 2 * inset, h - 2 * inset);
    cairo_clip(cr);
    set_source_color(cr, s.foreground);
    cairo_move_to(cr, inset, inset);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

void Label::changed() { gtk_widget_queue_draw(m_impl->widget); }
void Label::set_text(std::string const& text) { m_text = text; changed(); }
void Label::set_font(Font const& font) { m_style.font = font; changed(); }
void Label::set_alignment(Alignment a) { m_style.alignment = a; changed(); }
void Label::set_border(LabelBorder b) { m_style.border = b; changed(); }
void Label::set_back_style(BackStyle b) { m_style.back_style = b; changed(); }
void Label::set_foreground(Color c) { m_style.foreground = c; changed(); }
void Label::set_background(Color c) { m_style.background = c; changed(); }
void Label::set_word_wrap(bool on) { m_style.word_wrap = on; changed(); }

// Command button -------------------------------------------------------------

static void on_button_clicked(GtkButton*, gpointer data)
{
    static_cast<CommandButton*>(data)->click();
}

CommandButton::CommandButton(Form& form, int left, int top, int width, int height, std::string const& caption)
    : Control(form,
          make_impl(caption.empty() ? gtk_button_new() : gtk_button_new_with_label(caption.c_str()), left, top, width,
              height))
    , m_caption(caption)
{
    m_impl->clicks_from_signal = true;
    // Keyboard focus stays with the form, so Return and Space never press a
    // button the user cannot see.
    gtk_widget_set_can_focus(m_impl->widget, FALSE);
    g_signal_connect(m_impl->widget, "clicked", G_CALLBACK(on_button_clicked), this);
}

CommandButton::~CommandButton() = default;

void CommandButton::set_caption(std::string const& caption)
{
    m_caption = caption;
    gtk_button_set_label(GTK_BUTTON(m_impl->widget), caption.c_str());
}

void CommandButton::click()
{
    if (!m_impl->enabled || !m_impl->click)
        return;
    auto handler = m_impl->click;
    handler();
}

}
