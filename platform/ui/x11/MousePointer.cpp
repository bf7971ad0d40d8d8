// A control's own pointer picture: a full-colour cursor (XRender) on an
// input-only child window over the control. The window selects no events,
// so presses, releases and motion reach the form's window as before.

#include "platform/ui/MousePointer.h"
#include "platform/ui/x11/Internal.h"

#include <X11/extensions/Xrender.h>

#include <vector>

namespace platform::ui {

static Cursor make_cursor(Display* display, Window root, Raster const& picture, Color key, int hot_x, int hot_y)
{
    int w = picture.width(), h = picture.height();
    XRenderPictFormat* format = XRenderFindStandardFormat(display, PictStandardARGB32);
    if (!format)
        return 0;
    // Premultiplied ARGB: the key colour see-through, the rest opaque.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = picture.pixel(x, y);
            pixels[size_t(y) * size_t(w) + size_t(x)] = c == key ? 0 : (0xFF000000u | c);
        }
    Pixmap pixmap = XCreatePixmap(display, root, unsigned(w), unsigned(h), 32);
    XImage* image = XCreateImage(display, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), unsigned(w),
        unsigned(h), 32, w * 4);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, unsigned(w), unsigned(h));
    image->data = nullptr; // the vector's
    XDestroyImage(image);
    XFreeGC(display, gc);
    Picture source = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
    Cursor cursor = XRenderCreateCursor(display, source, unsigned(hot_x), unsigned(hot_y));
    XRenderFreePicture(display, source);
    XFreePixmap(display, pixmap);
    return cursor;
}

void set_mouse_icon(Control& control, Raster const& picture, Color key, int hot_x, int hot_y)
{
    if (picture.is_empty())
        return;
    auto& c = connection();
    auto& impl = control.impl();
    int event_base = 0, error_base = 0;
    if (!XRenderQueryExtension(c.display, &event_base, &error_base))
        return; // the desktop's pointer stays
    Cursor cursor = make_cursor(c.display, c.root, picture, key, hot_x, hot_y);
    if (!cursor)
        return;
    if (!impl.pointer_window) {
        XSetWindowAttributes attributes {};
        impl.pointer_window = XCreateWindow(c.display, impl.form->window, 0, 0, 1, 1, 0, 0, InputOnly,
            CopyFromParent, 0, &attributes);
    }
    // The window keeps the cursor; the server frees it with the window.
    XDefineCursor(c.display, impl.pointer_window, cursor);
    XFreeCursor(c.display, cursor);
    impl.place_pointer_window();
}

}
