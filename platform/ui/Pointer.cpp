#include "platform/ui/Pointer.h"

#include <gdk/gdk.h>

namespace platform::ui {

static GdkDevice* seat_pointer(GdkScreen** screen)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    if (!seat)
        return nullptr;
    if (screen)
        *screen = gdk_display_get_default_screen(display);
    return gdk_seat_get_pointer(seat);
}

Point pointer_position()
{
    GdkDevice* pointer = seat_pointer(nullptr);
    if (!pointer)
        return {};
    Point p;
    gdk_device_get_position(pointer, nullptr, &p.x, &p.y);
    return p;
}

void move_pointer(int x, int y)
{
    GdkScreen* screen = nullptr;
    if (GdkDevice* pointer = seat_pointer(&screen))
        gdk_device_warp(pointer, screen, x, y);
}

}
