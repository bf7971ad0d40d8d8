#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/gtk/Internal.h"
#include "platform/ui/gtk/Native.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
// Xlib defines None, which our enums use.
#undef None

namespace platform::ui {

static gboolean on_layout_draw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* impl = static_cast<Form::Impl*>(data);
    set_source_color(cr, impl->background);
    cairo_paint(cr);
    load_pending_theme_soon();
    if (!impl->after_first_frame.empty()) {
        // Once the frame being drawn has reached the X server, and before any
        // input that came meanwhile is handled.
        using Work = std::vector<std::function<void()>>;
        auto* work = new Work(std::move(impl->after_first_frame));
        impl->after_first_frame.clear();
        g_idle_add_full(G_PRIORITY_HIGH, [](gpointer data) -> gboolean {
            gdk_display_flush(gdk_display_get_default());
            for (auto& each : *static_cast<Work*>(data))
                each();
            return G_SOURCE_REMOVE;
        }, work, [](gpointer data) { delete static_cast<Work*>(data); });
    }
    return FALSE;
}

static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<Form*>(data)->unload();
    return TRUE;
}

static gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto& impl = static_cast<Form*>(data)->impl();
    if (event->keyval == GDK_KEY_Escape && impl.cancel_button && impl.cancel_button->is_enabled()) {
        impl.cancel_button->click();
        return TRUE;
    }
    if ((event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) && impl.default_button
        && impl.default_button->is_enabled()) {
        impl.default_button->click();
        return TRUE;
    }
    if (impl.key_down) {
        auto handler = impl.key_down;
        handler(key_event_from_gdk(event));
    }
    return FALSE;
}

static gboolean on_key_release(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto& impl = static_cast<Form*>(data)->impl();
    if (impl.key_up) {
        auto handler = impl.key_up;
        handler(key_event_from_gdk(event));
    }
    return FALSE;
}

static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    auto* impl = static_cast<Form::Impl*>(data);
    auto s = event->new_window_state;
    if (s & GDK_WINDOW_STATE_ICONIFIED)
        impl->state = WindowState::Minimized;
    else if (s & GDK_WINDOW_STATE_MAXIMIZED)
        impl->state = WindowState::Maximized;
    else
        impl->state = WindowState::Normal;
    return FALSE;
}

static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    auto* impl = static_cast<Form::Impl*>(data);
    if (impl->border == BorderStyle::Sizable) {
        impl->width = event->width;
        impl->height = event->height;
    }
    return FALSE;
}

Form::Form(BorderStyle border)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->border = border;
    m_impl->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(m_impl->window);
    m_impl->layout = gtk_layout_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(m_impl->window), m_impl->layout);
    gtk_widget_show(m_impl->layout);
    m_impl->fixed = gtk_fixed_new();
    gtk_layout_put(GTK_LAYOUT(m_impl->layout), m_impl->fixed, 0, 0);
    gtk_widget_show(m_impl->fixed);
    gtk_widget_set_app_paintable(m_impl->layout, TRUE);
    g_signal_connect(m_impl->layout, "draw", G_CALLBACK(on_layout_draw), m_impl.get());
    g_signal_connect(m_impl->window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(m_impl->window, "key-press-event", G_CALLBACK(on_key_press), this);
    g_signal_connect(m_impl->window, "key-release-event", G_CALLBACK(on_key_release), this);
    g_signal_connect(m_impl->window, "window-state-event", G_CALLBACK(on_window_state), m_impl.get());
    g_signal_connect(m_impl->window, "configure-event", G_CALLBACK(on_configure), m_impl.get());
    m_impl->apply_border();
    m_impl->apply_geometry();
}

Form::~Form()
{
    if (m_impl->window) {
        g_signal_handlers_disconnect_by_data(m_impl->window, this);
        g_signal_handlers_disconnect_by_data(m_impl->window, m_impl.get());
        gtk_widget_destroy(m_impl->window);
        g_object_unref(m_impl->window);
    }
}

void Form::Impl::apply_border()
{
    gtk_window_set_decorated(GTK_WINDOW(window), border != BorderStyle::None);
    gtk_window_set_resizable(GTK_WINDOW(window), border == BorderStyle::Sizable);
    if (border == BorderStyle::FixedDialog)
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
}

void Form::Impl::apply_geometry()
{
    if (center) {
        Size screen = screen_size();
        left = (screen.width - width) / 2;
        top = (screen.height - height) / 2;
    }
    gtk_widget_set_size_request(fixed, width, height);
    if (border == BorderStyle::Sizable) {
        gtk_widget_set_size_request(layout, 1, 1);
        gtk_window_set_default_size(GTK_WINDOW(window), width, height);
        gtk_window_resize(GTK_WINDOW(window), width, height);
    } else {
        // A fixed window is as large as its inner area asks.
        gtk_widget_set_size_request(layout, width, height);
        gtk_window_resize(GTK_WINDOW(window), width, height);
    }
    gtk_window_move(GTK_WINDOW(window), left, top);
}

void Form::set_caption(std::string const& caption)
{
    m_impl->caption = caption;
    gtk_window_set_title(GTK_WINDOW(m_impl->window), caption.c_str());
}

std::string const& Form::caption() const { return m_impl->caption; }

void Form::set_border_style(BorderStyle border)
{
    m_impl->border = border;
    m_impl->apply_border();
    m_impl->apply_geometry();
}

BorderStyle Form::border_style() const { return m_impl->border; }

void Form::set_bounds(int left, int top, int width, int height)
{
    m_impl->center = false;
    m_impl->left = left;
    m_impl->top = top;
    m_impl->width = std::max(width, 1);
    m_impl->height = std::max(height, 1);
    m_impl->apply_geometry();
}

void Form::move(int left, int top) { set_bounds(left, top, m_impl->width, m_impl->height); }

void Form::resize(int width, int height)
{
    m_impl->width = std::max(width, 1);
    m_impl->height = std::max(height, 1);
    m_impl->apply_geometry();
}

int Form::left() const { return m_impl->left; }
int Form::top() const { return m_impl->top; }
int Form::width() const { return m_impl->width; }
int Form::height() const { return m_impl->height; }

void Form::after_first_frame(std::function<void()> work)
{
    m_impl->after_first_frame.push_back(std::move(work));
}

void Form::center_on_screen()
{
    m_impl->center = true;
    m_impl->apply_geometry();
}

void Form::set_topmost(bool on) { gtk_window_set_keep_above(GTK_WINDOW(m_impl->window), on); }

void Form::set_skip_taskbar(bool on)
{
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m_impl->window), on);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(m_impl->window), on);
}

void Form::set_background(Color color)
{
    m_impl->background = color;
    gtk_widget_queue_draw(m_impl->layout);
}

void Form::set_icon(platform::Raster const& icon)
{
    auto* window = GTK_WINDOW(m_impl->window);
    if (icon.is_empty()) {
        gtk_window_set_icon(window, nullptr);
        return;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, icon.width(), icon.height());
    if (!pixbuf)
        return;
    guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < icon.height(); ++y) {
        guchar* out = rows + size_t(y) * size_t(stride);
        for (int x = 0; x < icon.width(); ++x) {
            Color c = icon.pixel(x, y);
            *out++ = guchar(c >> 16);
            *out++ = guchar(c >> 8);
            *out++ = guchar(c);
        }
    }
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
}

void Form::show()
{
    m_impl->loaded = true;
    m_impl->visible = true;
    gtk_widget_show(m_impl->window);
    gtk_window_move(GTK_WINDOW(m_impl->window), m_impl->left, m_impl->top);
}

void Form::hide()
{
    m_impl->visible = false;
    gtk_widget_hide(m_impl->window);
}

bool Form::is_visible() const { return m_impl->visible; }

void Form::set_window_state(WindowState state)
{
    auto* window = GTK_WINDOW(m_impl->window);
    switch (state) {
    case WindowState::Minimized:
        gtk_window_iconify(window);
        break;
    case WindowState::Maximized:
        gtk_window_deiconify(window);
        gtk_window_maximize(window);
        break;
    case WindowState::Normal:
        gtk_window_deiconify(window);
        gtk_window_unmaximize(window);
        break;
    }
}

WindowState Form::window_state() const { return m_impl->state; }

void Form::activate()
{
    GdkWindow* window = gtk_widget_get_window(m_impl->window);
    guint32 time = window ? gdk_x11_get_server_time(window) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(GTK_WINDOW(m_impl->window), time);
}

void Form::on_key_down(std::function<void(KeyEvent const&)> handler) { m_impl->key_down = std::move(handler); }
void Form::on_key_up(std::function<void(KeyEvent const&)> handler) { m_impl->key_up = std::move(handler); }
void Form::set_cancel_button(CommandButton* button) { m_impl->cancel_button = button; }
void Form::set_default_button(CommandButton* button) { m_impl->default_button = button; }
void Form::on_unload(std::function<void()> handler) { m_impl->unload = std::move(handler); }

void Form::unload()
{
    if (m_impl->unload) {
        // The handler may replace itself or destroy controls; keep our own copy.
        auto handler = m_impl->unload;
        handler();
    }
    m_impl->loaded = false;
    hide();
}

bool Form::is_loaded() const { return m_impl->loaded; }

uint64_t Form::x11_id()
{
    gtk_widget_realize(m_impl->window);
    return gdk_x11_window_get_xid(gtk_widget_get_window(m_impl->window));
}

std::string Form::x11_id_text() { return std::to_string(x11_id()); }

void Form::set_native_container(NativeContainer kind) { m_impl->native = kind; }

GtkWidget* native_container(Form& form)
{
    auto& impl = form.impl();
    return impl.native == NativeContainer::Fixed ? impl.fixed : impl.layout;
}
GtkWidget* native_window(Form& form) { return form.impl().window; }

}

namespace platform::ui {

void Form::set_pointer_motion(PointerMotion motion)
{
    // GDK drops motion that queued up behind a newer one unless told not to.
    gtk_widget_realize(m_impl->window);
    gdk_window_set_event_compression(gtk_widget_get_window(m_impl->window), motion != PointerMotion::Every);
}

}
