#include "tests/support/XKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace testsupport {

static Display* dpy(void* p) { return static_cast<Display*>(p); }

std::unique_ptr<XKeys> XKeys::open(std::string const& display)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return nullptr;
    int event, error, major, minor;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        return nullptr;
    }
    auto keys = std::unique_ptr<XKeys>(new XKeys());
    keys->m_display = d;
    return keys;
}

XKeys::~XKeys()
{
    if (m_display)
        XCloseDisplay(dpy(m_display));
}

void XKeys::press(int keycode)
{
    XTestFakeKeyEvent(dpy(m_display), unsigned(keycode), True, CurrentTime);
    XSync(dpy(m_display), False);
}

void XKeys::release(int keycode)
{
    XTestFakeKeyEvent(dpy(m_display), unsigned(keycode), False, CurrentTime);
    XSync(dpy(m_display), False);
}

void XKeys::tap(int keycode, int hold_ms)
{
    press(keycode);
    std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
    release(keycode);
    std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
}

void XKeys::chord(int modifier, int key, int hold_ms)
{
    press(modifier);
    std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
    tap(key, hold_ms);
    release(modifier);
    std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
}

void XKeys::click(int button)
{
    XTestFakeButtonEvent(dpy(m_display), unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(dpy(m_display), unsigned(button), False, CurrentTime);
    XSync(dpy(m_display), False);
}

void XKeys::sweep(std::vector<std::pair<int, int>> const& points)
{
    for (auto [x, y] : points)
        XTestFakeMotionEvent(dpy(m_display), -1, x, y, CurrentTime);
    XSync(dpy(m_display), False);
}

void XKeys::move(int x, int y)
{
    XTestFakeMotionEvent(dpy(m_display), -1, x, y, CurrentTime);
    XFlush(dpy(m_display));
}

void XKeys::button(int button, bool down)
{
    XTestFakeButtonEvent(dpy(m_display), unsigned(button), down ? True : False, CurrentTime);
    XSync(dpy(m_display), False);
}

void XKeys::lock_group(int group)
{
    XkbLockGroup(dpy(m_display), XkbUseCoreKbd, unsigned(group));
    XSync(dpy(m_display), False);
}

int XKeys::group()
{
    XkbStateRec state {};
    XkbGetState(dpy(m_display), XkbUseCoreKbd, &state);
    return state.group;
}

bool XKeys::caps_lock()
{
    XkbStateRec state {};
    XkbGetState(dpy(m_display), XkbUseCoreKbd, &state);
    return state.locked_mods & LockMask;
}

std::vector<uint32_t> XKeys::pixels(int x, int y, int width, int height)
{
    Display* d = dpy(m_display);
    std::vector<uint32_t> out;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return out;
    out.reserve(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            out.push_back(uint32_t(XGetPixel(image, col, row)) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

std::optional<XKeys::ShownWindow> XKeys::shown_window(std::string const& caption)
{
    Display* d = dpy(m_display);
    Window root = DefaultRootWindow(d);
    Atom const list = XInternAtom(d, "_NET_CLIENT_LIST", False);
    Atom const name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom const utf8 = XInternAtom(d, "UTF8_STRING", False);
    auto property = [&](Window window, Atom atom, Atom type, long length, unsigned long& count) -> unsigned char* {
        Atom actual;
        int format;
        unsigned long after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, window, atom, 0, length, False, type, &actual, &format, &count, &after, &data) != Success)
            return nullptr;
        return data;
    };
    // A listed window may be destroyed before it is asked about: its
    // BadWindow is that window not counting, not the end of the program.
    XSync(d, False);
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    unsigned long count = 0;
    auto* windows = reinterpret_cast<Window*>(property(root, list, XA_WINDOW, 1024, count));
    std::optional<ShownWindow> found;
    for (unsigned long i = 0; windows && i < count && !found; ++i) {
        unsigned long length = 0;
        unsigned char* title = property(windows[i], name, utf8, 256, length);
        XWindowAttributes attributes;
        if (title && caption == std::string(reinterpret_cast<char*>(title), length)
            && XGetWindowAttributes(d, windows[i], &attributes) && attributes.map_state == IsViewable) {
            Window child;
            ShownWindow shown { windows[i], 0, 0 };
            if (XTranslateCoordinates(d, windows[i], root, 0, 0, &shown.x, &shown.y, &child))
                found = shown;
        }
        if (title)
            XFree(title);
    }
    if (windows)
        XFree(windows);
    XSync(d, False);
    XSetErrorHandler(previous);
    return found;
}

}
