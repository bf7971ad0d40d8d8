// The screen, its work area and the pointer, straight from the X server.

#include "platform/ui/Pointer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/x11/Internal.h"

#include <X11/Xatom.h>
#undef None

namespace platform::ui {

Size screen_size()
{
    auto& c = connection();
    return { DisplayWidth(c.display, c.screen), DisplayHeight(c.display, c.screen) };
}

Rect screen_work_area()
{
    auto& c = connection();
    Size size = screen_size();
    Rect area { 0, 0, size.width, size.height };
    // The window manager's _NET_WORKAREA of the first desktop, when it says one.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c.display, c.root, c.atom("_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type, &format, &count,
            &after, &data) == Success && data) {
        if (format == 32 && count >= 4) {
            auto* v = reinterpret_cast<long*>(data);
            area = { int(v[0]), int(v[1]), int(v[2]), int(v[3]) };
        }
        XFree(data);
    }
    return area;
}

Point pointer_position()
{
    auto& c = connection();
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(c.display, c.root, &root, &child, &x, &y, &wx, &wy, &mask);
    return { x, y };
}

Point cursor_position() { return pointer_position(); }

void move_pointer(int x, int y)
{
    auto& c = connection();
    XWarpPointer(c.display, 0, c.root, 0, 0, 0, 0, x, y);
    XFlush(c.display);
}

}
