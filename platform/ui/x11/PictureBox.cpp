// Picture boxes: the raster's pixels go to the form's window as they are
// (XPutImage of just the parts asked for, straight from the raster); parts of
// a large size that come again and again go through memory shared with the
// X server (MIT-SHM), which a remote display or a refusal turns off.

#include "platform/ui/PictureBox.h"
#include "platform/ui/x11/Internal.h"

#include "platform/ui/base/SharedImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::ui {

// From this many pixels (64 KB) on, a refresh goes through shared memory,
// once two such refreshes come one after the other (a game's frames, not its
// one first frame): the server must have read the shared pixels before the
// next frame is copied there, a round trip that costs more than sending a
// small part through the socket.
constexpr long shared_upload_min_pixels = 16384;

PictureBox::PictureBox(Form& form, int left, int top, int width, int height, Color background)
    : Control(form, make_control_impl(ControlKind::Picture, left, top, width, height))
    , m_image(std::max(width, 0), std::max(height, 0), background)
    , m_background(background)
{
}

PictureBox::~PictureBox() = default;

void PictureBox::refresh(std::span<Rect const> areas)
{
    if (!m_impl->shown() || !m_impl->form->mapped)
        return;
    // Within the box and the window.
    Rect const window_in_box { -left(), -top(), m_impl->form->width, m_impl->form->height };
    Rect const box = intersect({ 0, 0, width(), height() }, window_in_box);
    std::vector<Rect> parts;
    parts.reserve(areas.size());
    long pixels = 0;
    for (auto const& area : areas) {
        Rect r = intersect(area, box);
        if (r.is_empty())
            continue;
        parts.push_back(r);
        pixels += long(r.width) * r.height;
    }
    if (parts.empty())
        return;
    m_large_in_row = pixels >= shared_upload_min_pixels ? m_large_in_row + 1 : 0;
    auto& c = connection();
    if (m_large_in_row >= 2 && c.raster_visual && m_image.width() == width() && m_image.height() == height()
        && m_no_shared_display != c.display) {
        if (!m_shared) {
            if (XShmQueryExtension(c.display))
                m_shared = std::make_unique<SharedImage>(c.display, c.visual, c.depth, width(), height());
            if (!m_shared || !m_shared->usable()) {
                m_shared.reset();
                m_no_shared_display = c.display;
            }
        }
        if (m_shared) {
            auto* shared = reinterpret_cast<Color*>(m_shared->image->data);
            for (auto const& r : parts) {
                for (int y = r.y; y < r.y + r.height; ++y) {
                    size_t at = size_t(y) * size_t(m_image.width()) + size_t(r.x);
                    std::memcpy(shared + at, m_image.pixels() + at, size_t(r.width) * sizeof(Color));
                }
                XShmPutImage(c.display, m_impl->form->window, c.gc, m_shared->image, r.x, r.y, left() + r.x,
                    top() + r.y, unsigned(r.width), unsigned(r.height), False);
            }
            // The server has read the shared pixels before the next frame is copied there.
            XSync(c.display, False);
            return;
        }
    }
    // Sent by the loop before it next waits (or by do_events).
    upload_picture(*this, *m_impl, parts);
}

// An 8-bit channel placed in a visual's mask for it.
static unsigned long scale_to_mask(unsigned channel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long top = mask >> shift;
    return ((channel * top + 127) / 255) << shift;
}

void put_raster(Window window, Raster const& image, Rect part, int x, int y)
{
    auto& c = connection();
    part = intersect(part, { 0, 0, image.width(), image.height() });
    if (part.is_empty())
        return;
    if (c.raster_visual) {
        // A view of the raster, so Xlib sends only that part's pixels.
        XImage* view = XCreateImage(c.display, c.visual, unsigned(c.depth), ZPixmap, 0,
            reinterpret_cast<char*>(const_cast<Color*>(image.pixels())), unsigned(image.width()),
            unsigned(image.height()), 32, image.width() * 4);
        if (!view)
            return;
        XPutImage(c.display, window, c.gc, view, part.x, part.y, x, y, unsigned(part.width), unsigned(part.height));
        view->data = nullptr; // the raster's pixels, not Xlib's
        XDestroyImage(view);
        return;
    }
    // Another true-colour format: each pixel placed by the visual's masks.
    XImage* converted = XCreateImage(c.display, c.visual, unsigned(c.depth), ZPixmap, 0, nullptr,
        unsigned(part.width), unsigned(part.height), 32, 0);
    if (!converted)
        return;
    converted->data = static_cast<char*>(malloc(size_t(converted->bytes_per_line) * size_t(part.height)));
    for (int row = 0; row < part.height; ++row)
        for (int col = 0; col < part.width; ++col) {
            Color p = image.pixels()[size_t(part.y + row) * size_t(image.width()) + size_t(part.x + col)];
            XPutPixel(converted, col, row, scale_to_mask((p >> 16) & 0xFF, c.visual->red_mask)
                    | scale_to_mask((p >> 8) & 0xFF, c.visual->green_mask) | scale_to_mask(p & 0xFF, c.visual->blue_mask));
        }
    XPutImage(c.display, window, c.gc, converted, 0, 0, x, y, unsigned(part.width), unsigned(part.height));
    XDestroyImage(converted);
}

void upload_picture(PictureBox& box, Control::Impl const& control, std::span<Rect const> parts)
{
    auto& c = connection();
    Form::Impl const& form = *control.form;
    Raster const& image = box.image();
    for (auto const& part : parts) {
        // The image where it has pixels, the background beyond it.
        Rect inside = intersect(part, { 0, 0, image.width(), image.height() });
        if (inside != part) {
            XSetForeground(c.display, c.gc, box.background() & 0xFFFFFF);
            XFillRectangle(c.display, form.window, c.gc, control.bounds.x + part.x, control.bounds.y + part.y,
                unsigned(part.width), unsigned(part.height));
        }
        put_raster(form.window, image, inside, control.bounds.x + inside.x, control.bounds.y + inside.y);
    }
}

}
