#include "platform/ui/Screen.h"

#include <gdk/gdk.h>

namespace platform::ui {

static GdkMonitor* primary_monitor()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

Size screen_size()
{
    GdkMonitor* monitor = primary_monitor();
    if (!monitor)
        return {};
    GdkRectangle r;
    gdk_monitor_get_geometry(monitor, &r);
    return { r.width, r.height };
}

Rect screen_work_area()
{
    GdkMonitor* monitor = primary_monitor();
    if (!monitor)
        return {};
    GdkRectangle r;
    gdk_monitor_get_workarea(monitor, &r);
    return { r.x, r.y, r.width, r.height };
}

Point cursor_position()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return {};
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return { x, y };
}

}
