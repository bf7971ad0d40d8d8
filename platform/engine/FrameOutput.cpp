// How a frame reaches the window: shared memory with the X server where it
// allows it, else a plain image upload, else cairo; only the changed tiles.

#include "platform/engine/gtk/EngineImpl.h"

#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::engine {

void Engine::Impl::release_shm()
{
    if (!shm_image)
        return;
    Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
    XShmDetach(display, &shm);
    XSync(display, False);
    puts_synced = puts_sent;
    shm_image->data = nullptr;
    XDestroyImage(shm_image);
    shmdt(shm.shmaddr);
    shm_image = nullptr;
    shm = {};
}

// A frame in shared memory when the display is local and allows it; nullptr otherwise.
static XImage* make_shm_image(GdkWindow* window, int width, int height, XShmSegmentInfo& shm)
{
    Display* display = GDK_WINDOW_XDISPLAY(window);
    if (!XShmQueryExtension(display))
        return nullptr;
    Visual* visual = gdk_x11_visual_get_xvisual(gdk_window_get_visual(window));
    XImage* image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &shm, unsigned(width), unsigned(height));
    if (!image)
        return nullptr;
    if (image->bits_per_pixel != 32 || image->bytes_per_line != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)) {
        XDestroyImage(image);
        return nullptr;
    }
    shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (shm.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = True;
    if (image->data == reinterpret_cast<char*>(-1)) {
        shmctl(shm.shmid, IPC_RMID, nullptr);
        image->data = nullptr;
        XDestroyImage(image);
        shm = {};
        return nullptr;
    }
    GdkDisplay* gdk_display = gdk_window_get_display(window);
    gdk_x11_display_error_trap_push(gdk_display);
    XShmAttach(display, &shm);
    XSync(display, False);
    bool failed = gdk_x11_display_error_trap_pop(gdk_display) != 0;
    // Removed as soon as both sides have let go of it.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    if (failed) {
        shmdt(shm.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        shm = {};
        return nullptr;
    }
    return image;
}

void Engine::Impl::make_frame(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (frame && cairo_image_surface_get_width(frame) == width && cairo_image_surface_get_height(frame) == height)
        return;
    if (cr)
        cairo_destroy(cr);
    if (frame)
        cairo_surface_destroy(frame);
    release_shm();
    forget_texts();
    whole = true;
    previous_ops.clear();
    if (direct)
        shm_image = make_shm_image(gdk_window, width, height, shm);
    if (shm_image)
        frame = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(shm_image->data),
            CAIRO_FORMAT_RGB24, width, height, shm_image->bytes_per_line);
    else
        frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cr = cairo_create(frame);
}

static GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer data)
{
    auto& d = *static_cast<Engine::Impl*>(data);
    auto* event = static_cast<XEvent*>(native);
    if (d.shm_event_base < 0 || event->type != d.shm_event_base + ShmCompletion)
        return GDK_FILTER_CONTINUE;
    ++d.puts_read;
    return GDK_FILTER_REMOVE;
}

void Engine::Impl::wait_until_frame_read()
{
    if (puts_read >= puts_sent || puts_synced >= puts_sent)
        return;
    // The server handles requests in order: after a round trip it has read them all.
    XSync(GDK_WINDOW_XDISPLAY(gdk_window), False);
    puts_synced = puts_sent;
}

void Engine::Impl::stop_filtering()
{
    if (filtering)
        gdk_window_remove_filter(nullptr, on_x_event, this);
    filtering = false;
}

void Engine::Impl::put(std::vector<TileRect> const& rectangles)
{
    if (rectangles.empty())
        return;
    Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
    Window xid = GDK_WINDOW_XID(gdk_window);
    auto each = [&](auto&& f) {
        for (auto const& r : rectangles)
            f(r);
    };
    if (shm_image) {
        if (!filtering) {
            shm_event_base = XShmGetEventBase(display);
            gdk_window_add_filter(nullptr, on_x_event, this);
            filtering = true;
        }
        for (size_t i = 0; i < rectangles.size(); ++i) {
            auto const& r = rectangles[i];
            bool last = i + 1 == rectangles.size();
            XShmPutImage(display, xid, gc, shm_image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height),
                last ? True : False);
        }
        ++puts_sent;
        XFlush(display);
        return;
    }
    if (direct) {
        // The frame's pixels go to the window as they are (0x00RRGGBB rows).
        Visual* visual = gdk_x11_visual_get_xvisual(gdk_window_get_visual(gdk_window));
        XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(frame)),
            unsigned(cairo_image_surface_get_width(frame)), unsigned(cairo_image_surface_get_height(frame)), 32,
            cairo_image_surface_get_stride(frame));
        if (image) {
            each([&](TileRect const& r) {
                XPutImage(display, xid, gc, image, r.x, r.y, r.x, r.y, unsigned(r.width), unsigned(r.height));
            });
            image->data = nullptr; // cairo's pixels, not Xlib's
            XDestroyImage(image);
            XFlush(display);
            return;
        }
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    cairo_t* cr = gdk_cairo_create(gdk_window);
    G_GNUC_END_IGNORE_DEPRECATIONS
    for (auto const& r : rectangles)
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    gdk_display_flush(gdk_window_get_display(gdk_window));
}

}
