#include "platform/ui/Application.h"
#include "platform/ui/ForeignWindow.h"
#include "platform/ui/base/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::ui {

static void send_to_root(Display* display, Window window, char const* type, long a0, long a1, long a2, long a3)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a0;
    event.xclient.data.l[1] = a1;
    event.xclient.data.l[2] = a2;
    event.xclient.data.l[3] = a3;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

static int ignore_errors(Display*, XErrorEvent*) { return 0; }

ErrorOr<void> show_foreign_window(uint64_t x11_id, ShowCommand command)
{
    bool own = !is_initialized();
    Display* display = own ? XOpenDisplay(nullptr) : x11_display();
    if (!display)
        return Error { 1, "cannot open the X display" };
    Window window = Window(x11_id);

    XSync(display, False);
    auto* previous = XSetErrorHandler(ignore_errors);
    XWindowAttributes attributes;
    bool exists = x11_id != 0 && XGetWindowAttributes(display, window, &attributes) != 0;
    if (exists) {
        long constexpr remove = 0, add = 1;
        long constexpr from_pager = 2; // so the window manager does not refuse the request
        Atom vert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        Atom horz = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        switch (command) {
        case ShowCommand::Hide:
            XWithdrawWindow(display, window, DefaultScreen(display));
            break;
        case ShowCommand::Minimized:
            XIconifyWindow(display, window, DefaultScreen(display));
            break;
        case ShowCommand::Normal:
        case ShowCommand::Maximized:
            // Mapping an iconic window asks the window manager to deiconify it.
            XMapRaised(display, window);
            send_to_root(display, window, "_NET_WM_STATE", command == ShowCommand::Maximized ? add : remove,
                long(vert), long(horz), from_pager);
            send_to_root(display, window, "_NET_ACTIVE_WINDOW", from_pager, CurrentTime, 0, 0);
            break;
        }
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (own)
        XCloseDisplay(display);
    if (!exists)
        return Error { 2, "no window with id " + std::to_string(x11_id) };
    return {};
}

}
