#include "platform/ui/MousePointer.h"
#include "platform/ui/gtk/Internal.h"

namespace platform::ui {

static gboolean on_enter(GtkWidget* widget, GdkEventCrossing*, gpointer cursor)
{
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_window_set_cursor(window, GDK_CURSOR(cursor));
    return FALSE;
}

static gboolean on_leave(GtkWidget* widget, GdkEventCrossing*, gpointer)
{
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_window_set_cursor(window, nullptr);
    return FALSE;
}

void set_mouse_icon(Control& control, Raster const& picture, Color key, int hot_x, int hot_y)
{
    if (picture.is_empty())
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width(), picture.height());
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            Color c = picture.pixel(x, y);
            data[y * stride + x] = c == key ? 0 : (0xFF000000u | c);
        }
    cairo_surface_mark_dirty(surface);
    GtkWidget* widget = control.impl().widget;
    GdkCursor* cursor = gdk_cursor_new_from_surface(gtk_widget_get_display(widget), surface, hot_x, hot_y);
    cairo_surface_destroy(surface);
    gtk_widget_add_events(widget, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    // The widget keeps the cursor for as long as it lives.
    g_object_set_data_full(G_OBJECT(widget), "morvane-mouse-icon", cursor, g_object_unref);
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(on_enter), cursor);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(on_leave), nullptr);
}

}
