// Popup menus of the games' back end: an override-redirect window at the
// pointer that takes the pointer and keyboard until it closes. Its texts,
// and the captions of buttons, come from the text layer (pango): this file
// is linked only into a game that makes a menu, and with it the button faces
// (paint_button_face), so the other games load no font library.

#include "platform/ui/Menu.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/TextRender.h"
#include "platform/ui/x11/Internal.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#undef None

#include <algorithm>

namespace platform::ui {

namespace {

constexpr int item_height = 24;
constexpr int separator_height = 9;
constexpr int text_left = 12;
constexpr int text_right = 24;
constexpr Color menu_background = 0xFFFFFF;
constexpr Color menu_border = 0xA0A0A0;
constexpr Color hover_background = 0xDADADA;

Font menu_font()
{
    Font font;
    font.size_points = 9;
    return font;
}

}

void paint_button_face(Raster& face, std::string const& caption)
{
    int w = face.width(), h = face.height();
    face.fill(0xE1E1E1);
    fill_rect(face, { 0, 0, w, 1 }, 0xADADAD);
    fill_rect(face, { 0, h - 1, w, 1 }, 0xADADAD);
    fill_rect(face, { 0, 0, 1, h }, 0xADADAD);
    fill_rect(face, { w - 1, 0, 1, h }, 0xADADAD);
    auto size = measure_text(caption, menu_font());
    draw_text(face, (w - size.width) / 2, (h - size.height) / 2, caption, menu_font(), 0x000000);
}

struct Menu::Impl {
    Window window = 0;
    int width = 0, height = 0;
    int hover = -1;
    bool closed = false;
    bool moved = false; // the pointer has moved since the menu opened
    int start_x = 0, start_y = 0;
    std::optional<int> chosen;
};

Menu::Menu()
    : m_impl(std::make_unique<Impl>())
{
}

Menu::~Menu() = default;

int Menu::add_item(std::string const& caption)
{
    m_items.push_back({ caption, false });
    return int(m_items.size()) - 1;
}

int Menu::add_separator()
{
    m_items.push_back({ {}, true });
    return int(m_items.size()) - 1;
}

// The item at that height in the menu, or -1 (a separator, outside).
static int item_at(std::vector<int> const& tops, int count, int height, int y, auto is_separator)
{
    for (int i = 0; i < count; ++i) {
        int bottom = i + 1 < count ? tops[size_t(i) + 1] : height - 1;
        if (y >= tops[size_t(i)] && y < bottom)
            return is_separator(i) ? -1 : i;
    }
    return -1;
}

std::optional<int> Menu::popup()
{
    auto& c = connection();
    auto& m = *m_impl;
    m = Impl {};
    std::vector<int> tops;
    int y = 1, widest = 0;
    for (auto const& item : m_items) {
        tops.push_back(y);
        if (item.separator) {
            y += separator_height;
        } else {
            y += item_height;
            widest = std::max(widest, measure_text(item.caption, menu_font()).width);
        }
    }
    m.width = text_left + widest + text_right + 2;
    m.height = y + 1;
    Point at = pointer_position();
    // On the screen, as close to the pointer as it fits.
    int left = std::clamp(at.x, 0, std::max(0, DisplayWidth(c.display, c.screen) - m.width));
    int top = std::clamp(at.y, 0, std::max(0, DisplayHeight(c.display, c.screen) - m.height));
    m.start_x = at.x - left;
    m.start_y = at.y - top;

    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixel = menu_background;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
    m.window = XCreateWindow(c.display, c.root, left, top, unsigned(m.width), unsigned(m.height), 0, CopyFromParent,
        InputOutput, CopyFromParent, CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWEventMask, &attributes);
    Atom type = c.atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    XChangeProperty(c.display, m.window, c.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&type), 1);
    XStoreName(c.display, m.window, "");
    XMapRaised(c.display, m.window);

    auto paint = [&] {
        Raster picture(m.width, m.height, menu_background);
        fill_rect(picture, { 0, 0, m.width, m.height }, menu_border);
        fill_rect(picture, { 1, 1, m.width - 2, m.height - 2 }, menu_background);
        for (int i = 0; i < count(); ++i) {
            int top_of = tops[size_t(i)];
            if (m_items[size_t(i)].separator) {
                fill_rect(picture, { 1, top_of + separator_height / 2, m.width - 2, 1 }, 0xD0D0D0);
                continue;
            }
            if (i == m.hover)
                fill_rect(picture, { 1, top_of, m.width - 2, item_height }, hover_background);
            auto size = measure_text(m_items[size_t(i)].caption, menu_font());
            draw_text(picture, 1 + text_left, top_of + (item_height - size.height) / 2, m_items[size_t(i)].caption,
                menu_font(), 0x000000);
        }
        put_raster(m.window, picture, { 0, 0, m.width, m.height }, 0, 0);
    };
    auto separator = [&](int i) { return m_items[size_t(i)].separator; };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < m.width && y < m.height; };

    c.popup = [&](XEvent const& event) {
        switch (event.type) {
        case Expose:
            if (event.xexpose.window != m.window)
                return false;
            if (event.xexpose.count == 0)
                paint();
            return true;
        case MotionNotify: {
            int x = event.xmotion.x, y = event.xmotion.y;
            if (std::abs(x - m.start_x) > 3 || std::abs(y - m.start_y) > 3)
                m.moved = true;
            int hover = inside(x, y) ? item_at(tops, count(), m.height, y, separator) : -1;
            if (hover != m.hover) {
                m.hover = hover;
                paint();
            }
            return true;
        }
        case ButtonPress:
            c.last_event_time = event.xbutton.time;
            if (!inside(event.xbutton.x, event.xbutton.y))
                m.closed = true;
            return true;
        case ButtonRelease: {
            c.last_event_time = event.xbutton.time;
            // The release of the button that opened the menu chooses only
            // after the pointer went on to an item.
            if (event.xbutton.button != 1 && !m.moved)
                return true;
            if (inside(event.xbutton.x, event.xbutton.y)) {
                int item = item_at(tops, count(), m.height, event.xbutton.y, separator);
                if (item >= 0) {
                    m.chosen = item;
                    m.closed = true;
                }
            }
            return true;
        }
        case KeyPress: {
            KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
            if (key == XK_Escape) {
                m.closed = true;
            } else if ((key == XK_Return || key == XK_KP_Enter) && m.hover >= 0) {
                m.chosen = m.hover;
                m.closed = true;
            } else if (key == XK_Down || key == XK_Up) {
                // The next item that is not a separator, round the menu.
                int step = key == XK_Down ? 1 : count() - 1;
                int i = m.hover;
                for (int tries = 0; tries < count(); ++tries) {
                    i = i < 0 ? (key == XK_Down ? 0 : count() - 1) : (i + step) % count();
                    if (!separator(i))
                        break;
                }
                if (i >= 0 && !separator(i) && i != m.hover) {
                    m.hover = i;
                    paint();
                }
            }
            return true;
        }
        case KeyRelease:
            return true;
        default:
            return false;
        }
    };
    // The pointer and keyboard go to the menu, reported in its coordinates.
    XGrabPointer(c.display, m.window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
        GrabModeAsync, 0, 0, CurrentTime);
    XGrabKeyboard(c.display, m.window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    m_open = true;
    while (!m.closed)
        wait_and_dispatch();
    m_open = false;
    c.popup = nullptr;
    XUngrabPointer(c.display, CurrentTime);
    XUngrabKeyboard(c.display, CurrentTime);
    XDestroyWindow(c.display, m.window);
    XFlush(c.display);
    // The windows saw the press that opened the menu but not its release.
    for (Form::Impl* form : c.forms) {
        if (form->pressed)
            form->pressed->left_pressed = false;
        form->pressed = nullptr;
        form->buttons_down = 0;
    }
    return m.chosen;
}

}
