#include "platform/ui/Control.h"
#include "platform/ui/gtk/Internal.h"

#include <algorithm>

namespace platform::ui {

static MouseEvent mouse_event(GdkEventButton const* e)
{
    return { mouse_button_from_x(e->button), shift_from_gdk(e->state), int(e->x), int(e->y), int(e->x_root),
        int(e->y_root) };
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
    handler({ button, shift_from_gdk(event->state), int(event->x), int(event->y), int(event->x_root),
        int(event->y_root) });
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
    gtk_widget_set_visible(w, m_impl->visible && !m_impl->hidden_by_container);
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

Rect Control::shown_bounds() const
{
    // The form's layout gives every child its minimum size, which is at
    // least the size asked for.
    // GTK measures a hidden widget as empty: it is measured as if shown (no
    // frame is drawn in between).
    GtkWidget* w = m_impl->widget;
    bool const hidden = !gtk_widget_get_visible(w);
    if (hidden)
        gtk_widget_set_visible(w, TRUE);
    GtkRequisition minimum {};
    gtk_widget_get_preferred_size(w, &minimum, nullptr);
    if (hidden)
        gtk_widget_set_visible(w, FALSE);
    auto const& b = m_impl->bounds;
    return { b.x, b.y, std::max(b.width, minimum.width), std::max(b.height, minimum.height) };
}

void Control::set_visible(bool visible)
{
    m_impl->visible = visible;
    gtk_widget_set_visible(m_impl->widget, visible && !m_impl->hidden_by_container);
    visibility_changed();
}

void Control::set_hidden_by_container(bool hidden)
{
    m_impl->hidden_by_container = hidden;
    set_visible(m_impl->visible);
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

void Control::set_focus() { gtk_widget_grab_focus(m_impl->widget); }

bool Control::has_focus() const { return gtk_widget_has_focus(m_impl->widget); }

void Control::on_mouse_down(std::function<void(MouseEvent const&)> h) { m_impl->mouse_down = std::move(h); }
void Control::on_mouse_up(std::function<void(MouseEvent const&)> h) { m_impl->mouse_up = std::move(h); }
void Control::on_mouse_move(std::function<void(MouseEvent const&)> h) { m_impl->mouse_move = std::move(h); }
void Control::on_click(std::function<void()> h) { m_impl->click = std::move(h); }
void Control::on_double_click(std::function<void()> h) { m_impl->double_click = std::move(h); }

std::unique_ptr<Control::Impl> make_control_impl(GtkWidget* widget, int left, int top, int width, int height)
{
    auto impl = std::make_unique<Control::Impl>();
    impl->widget = widget;
    impl->bounds = { left, top, width, height };
    return impl;
}

void apply_font(GtkWidget* widget, Font const& font)
{
    // Each widget gets its own style: a CSS rule on the widget's own context.
    char size[32];
    g_ascii_formatd(size, sizeof size, "%.2f", font.size_points);
    std::string css = "* { font-family: \"" + font.family + "\"; font-size: " + size + "pt; font-weight: "
        + (font.bold ? "bold" : "normal") + "; font-style: " + (font.italic ? "italic" : "normal") + "; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

void set_source_color(cairo_t* cr, Color c)
{
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

}
