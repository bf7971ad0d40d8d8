// How a frame reaches the window: shared memory with the X server where it
// allows it, else a plain image upload, else cairo; only the changed tiles.

#include "platform/engine/x11/EngineImpl.h"

#include <cairo-xlib.h>

#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::engine {

void Engine::Impl::release_shm()
{
    if (!shm_image)
        return;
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
static bool s_attach_failed = false;

static int on_attach_error(Display*, XErrorEvent*)
{
    s_attach_failed = true;
    return 0;
}

static XImage* make_shm_image(Display* display, Visual* visual, int width, int height, XShmSegmentInfo& shm)
{
    if (!XShmQueryExtension(display))
        return nullptr;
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
    // A display on another machine refuses the memory: an error, caught here.
    XSync(display, False);
    s_attach_failed = false;
    auto* previous = XSetErrorHandler(on_attach_error);
    XShmAttach(display, &shm);
    XSync(display, False);
    XSetErrorHandler(previous);
    bool failed = s_attach_failed;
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
        shm_image = make_shm_image(display, visual, width, height, shm);
    if (shm_image)
        frame = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(shm_image->data),
            CAIRO_FORMAT_RGB24, width, height, shm_image->bytes_per_line);
    else
        frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cr = cairo_create(frame);
}

void Engine::Impl::wait_until_frame_read()
{
    if (puts_read >= puts_sent || puts_synced >= puts_sent)
        return;
    // The server handles requests in order: after a round trip it has read them all.
    XSync(display, False);
    puts_synced = puts_sent;
}

void Engine::Impl::put(std::vector<TileRect> const& rectangles)
{
    if (rectangles.empty())
        return;
    Window xid = window;
    auto each = [&](auto&& f) {
        for (auto const& r : rectangles)
            f(r);
    };
    if (shm_image) {
        if (shm_event_base < 0)
            shm_event_base = XShmGetEventBase(display);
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
    cairo_surface_t* target = cairo_xlib_surface_create(display, xid, visual, window_width, window_height);
    cairo_t* cr = cairo_create(target);
    for (auto const& r : rectangles)
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    XFlush(display);
}

}
