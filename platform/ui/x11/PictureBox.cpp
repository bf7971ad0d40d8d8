// Picture boxes: the raster's pixels go to the form's window as they are
// (XPutImage of just the parts asked for, straight from the raster); a box
// whose large parts come again and again (a game's frames) keeps its image in
// memory shared with the X server (MIT-SHM), which reads the parts in place:
// nothing is copied per frame. A remote display or a refusal turns that off.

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
// one first frame): the shared image is memory the process keeps, and the
// next frame waits until the server has read the last one, which a small
// part sent through the socket never does.
constexpr long shared_upload_min_pixels = 16384;

PictureBox::PictureBox(Form& form, int left, int top, int width, int height, Color background)
    : Control(form, make_control_impl(ControlKind::Picture, left, top, width, height))
    , m_image(std::max(width, 0), std::max(height, 0), background)
    , m_background(background)
{
}

PictureBox::~PictureBox() = default;

static Color* shared_pixels(PictureBox::SharedImage const& shared)
{
    return reinterpret_cast<Color*>(shared.image->data);
}

Raster& PictureBox::image()
{
    // The server reads the shared pixels when it runs the put, so it must
    // have run the last one before they are drawn on again. Its completion
    // notice has nearly always come in with the loop's last read by then;
    // otherwise a round trip waits for it.
    if (m_shown_request != 0 && m_shared && m_image.pixels() == shared_pixels(*m_shared)) {
        if (LastKnownRequestProcessed(m_shared->display) < m_shown_request)
            XSync(m_shared->display, False);
    }
    m_shown_request = 0;
    return m_image;
}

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
            Color* shared = shared_pixels(*m_shared);
            if (m_image.pixels() != shared) {
                // From now on the image is drawn where the server reads it.
                std::memcpy(shared, m_image.pixels(), size_t(width()) * size_t(height()) * sizeof(Color));
                m_image = Raster::over(width(), height(), shared);
            }
            // Only the last put asks for a completion notice: the server runs them in order.
            for (size_t i = 0; i < parts.size(); ++i) {
                Rect const& r = parts[i];
                bool const last = i + 1 == parts.size();
                if (last)
                    m_shown_request = NextRequest(c.display);
                XShmPutImage(c.display, m_impl->form->window, c.gc, m_shared->image, r.x, r.y, left() + r.x,
                    top() + r.y, unsigned(r.width), unsigned(r.height), last ? True : False);
            }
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
