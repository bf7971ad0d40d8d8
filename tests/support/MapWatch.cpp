#include "tests/support/MapWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

namespace testsupport {

namespace {

// Windows go away between the notification and the question about them.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

std::string name_of(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
            XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after, &data)
            == Success
        && data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

}

std::unique_ptr<MapWatch> MapWatch::start(std::string const& display_name)
{
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display)
        return nullptr;
    XSetErrorHandler(ignore_errors);
    // New top-level windows are announced on the root; each is then watched
    // for its own map (a window manager maps it inside its frame).
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::unique_ptr<MapWatch> watch(new MapWatch);
    watch->m_display = display;
    watch->m_thread = std::thread([w = watch.get()] { w->run(); });
    return watch;
}

MapWatch::~MapWatch()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    XCloseDisplay(static_cast<Display*>(m_display));
}

bool MapWatch::saw(std::string const& name)
{
    std::lock_guard guard(m_lock);
    return m_names.count(name) > 0;
}

void MapWatch::run()
{
    auto* display = static_cast<Display*>(m_display);
    auto record = [&](Window window) {
        std::string name = name_of(display, window);
        std::lock_guard guard(m_lock);
        m_names.insert(name);
    };
    while (!m_stop) {
        if (!XPending(display)) {
            pollfd ready { ConnectionNumber(display), POLLIN, 0 };
            poll(&ready, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
            Window window = event.xcreatewindow.window;
            XSelectInput(display, window, StructureNotifyMask);
            // Mapped before it could be watched.
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped)
                record(window);
        } else if (event.type == MapNotify) {
            record(event.xmap.window);
        }
    }
}

}
