// The back end's start and its event loop: one poll on the X connection (and
// a child's descriptor while a box is open) with the next timer's due time as
// its bound, so a program with no timer running sleeps until input comes.

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/x11/Internal.h"

#include <X11/XKBlib.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

namespace platform::ui {

static Connection s_connection;
static bool s_initialized = false;

Connection& connection() { return s_connection; }
Display* x11_display() { return s_initialized ? s_connection.display : nullptr; }

Atom Connection::atom(char const* name) { return XInternAtom(display, name, False); }

int64_t monotonic_us()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void load_theme_after_first_frame() { } // no theme to read: the back end draws no widgets
void prepare_text_while_starting() { } // no toolkit text or theme to prepare

ErrorOr<void> initialize(int, char**, Graphics)
{
    if (s_initialized)
        return {};
    // Window names go to WM_NAME as compound text through the character type
    // locale, which must be a UTF-8 one; numbers stay in the C locale.
    setlocale(LC_ALL, "");
    if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        setlocale(LC_CTYPE, "C.UTF-8");
    setlocale(LC_NUMERIC, "C");
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return Error { 1, "cannot open the X display (DISPLAY is unset or unreachable)" };
    auto& c = s_connection;
    c.display = display;
    c.xcb = XGetXCBConnection(display);
    c.screen = DefaultScreen(display);
    c.root = RootWindow(display, c.screen);
    c.visual = DefaultVisual(display, c.screen);
    c.depth = DefaultDepth(display, c.screen);
    c.raster_visual = c.depth == 24 && c.visual->red_mask == 0xFF0000 && c.visual->green_mask == 0x00FF00
        && c.visual->blue_mask == 0x0000FF;
    XGCValues values {};
    values.graphics_exposures = False;
    c.gc = XCreateGC(display, c.root, GCGraphicsExposures, &values);
    // Key releases of a held key come as releases, not release-press pairs.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    s_initialized = true;
    return {};
}

bool is_initialized() { return s_initialized; }

// The timers that are due, each at most once, the earliest due first; a
// handler may make, stop or destroy timers (its own included).
static bool run_due_timers(int64_t now)
{
    auto& c = s_connection;
    bool ran = false;
    auto due = c.timers;
    // A handful of timers: sorted in place, those due alike in the order made.
    for (size_t i = 1; i < due.size(); ++i)
        for (size_t j = i; j > 0 && due[j]->next_due() < due[j - 1]->next_due(); --j)
            std::swap(due[j], due[j - 1]);
    for (Timer::Impl* timer : due) {
        if (std::find(c.timers.begin(), c.timers.end(), timer) == c.timers.end())
            continue; // gone in an earlier handler
        if (timer->run_due(now))
            ran = true;
    }
    return ran;
}

static int64_t next_wake_up()
{
    int64_t fast = INT64_MAX;
    for (Timer::Impl* timer : s_connection.timers)
        if (timer->period <= timer_schedule::minimum_period_us)
            fast = std::min(fast, timer->next_due());
    int64_t next = INT64_MAX;
    for (Timer::Impl* timer : s_connection.timers)
        if (timer->armed)
            next = std::min(next, timer_schedule::wake_at(timer->due, timer->period, !timer->ticked, fast));
    return next;
}

// Xlib's own write of what it has buffered, without the read that XFlush adds.
extern "C" void _XSend(Display*, char const*, long);

// Sends what is buffered and reads what the server has sent, to the end of
// both the socket and the library's own buffers (events that come with a
// reply or during a write wait in those buffers, where poll does not see
// them).
static void flush_and_read()
{
    auto& c = s_connection;
    XEventsQueued(c.display, QueuedAfterFlush);
    c.drained = true;
    c.drained_at_bytes = xcb_total_read(c.xcb);
}

// Sends what is buffered. The write reads only when something has come
// (it waits for the socket to be writable or readable); then, and after
// any reply, the library's buffers are read to their end. A frame costs
// one write and no read.
static void flush()
{
    auto& c = s_connection;
    if (c.drained && xcb_total_read(c.xcb) == c.drained_at_bytes && XEventsQueued(c.display, QueuedAlready) == 0) {
        _XSend(c.display, nullptr, 0);
        if (xcb_total_read(c.xcb) == c.drained_at_bytes)
            return;
    }
    flush_and_read();
}

// Runs the X events already read; with ReadSocket::Yes it first reads what
// the server has sent (the loop reads again only once poll says the
// connection is readable).
enum class ReadSocket { No, Yes };

static bool dispatch_x_events(int64_t until, ReadSocket read)
{
    auto& c = s_connection;
    bool ran = false;
    if (read == ReadSocket::Yes)
        flush_and_read();
    while (XEventsQueued(c.display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(c.display, &event);
        if (XFilterEvent(&event, 0))
            continue;
        ran = true;
        if (c.popup) {
            auto popup = c.popup;
            if (popup(event))
                continue;
        }
        for (Form::Impl* form : c.forms) {
            if (form->window == event.xany.window) {
                // Motion that has a newer motion behind it is dropped, unless
                // the form follows the whole path.
                if (event.type == MotionNotify && form->motion != PointerMotion::Every
                    && XEventsQueued(c.display, QueuedAlready) > 0) {
                    XEvent next;
                    XPeekEvent(c.display, &next);
                    if (next.type == MotionNotify && next.xmotion.window == event.xmotion.window
                        && next.xmotion.state == event.xmotion.state)
                        break;
                }
                form->handle(event);
                break;
            }
        }
        if (monotonic_us() >= until)
            break;
    }
    return ran;
}

bool dispatch_pending(int64_t until)
{
    auto& c = s_connection;
    ReadSocket read = ReadSocket::Yes;
    if (c.looked_empty) {
        // Inside a tick run on an empty poll: only the tick's frame goes out.
        c.looked_empty = false;
        flush();
        read = ReadSocket::No;
    }
    bool ran = dispatch_x_events(until, read);
    if (run_due_timers(monotonic_us()))
        ran = true;
    return ran;
}

void wait_and_dispatch(int fd, int64_t until)
{
    auto& c = s_connection;
    ReadSocket read = ReadSocket::No;
    bool looked_empty = false;
    // The requests go out and what waits in the library's buffers runs
    // first; only then is the socket watched.
    flush();
    if (XEventsQueued(c.display, QueuedAlready) == 0) {
        int64_t next = std::min(next_wake_up(), until);
        int timeout = -1;
        if (next != INT64_MAX)
            timeout = int(std::max<int64_t>(0, (next - monotonic_us() + 999) / 1000));
        pollfd fds[2] = { { ConnectionNumber(c.display), POLLIN, 0 }, { fd, POLLIN, 0 } };
        if (poll(fds, fd >= 0 ? 2 : 1, timeout) > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            read = ReadSocket::Yes;
        else
            looked_empty = true;
    }
    dispatch_x_events(monotonic_us() + 10000, read);
    c.looked_empty = looked_empty;
    run_due_timers(monotonic_us());
    c.looked_empty = false;
}

void do_events()
{
    if (!s_initialized)
        return;
    // Bounded, so that a wait loop built on it always gets control back.
    dispatch_pending(monotonic_us() + 10000);
}

void wait_for_events()
{
    if (s_initialized)
        wait_and_dispatch();
}

void pause_with_events(int ms)
{
    if (!s_initialized) {
        usleep(useconds_t(std::max(ms, 0)) * 1000);
        return;
    }
    int64_t const end = monotonic_us() + int64_t(std::max(ms, 0)) * 1000;
    while (monotonic_us() < end)
        wait_and_dispatch(-1, end);
}

void run()
{
    if (!s_initialized)
        return;
    s_connection.quit = false;
    while (!s_connection.quit)
        wait_and_dispatch();
    s_connection.quit = false;
}

void quit() { s_connection.quit = true; }

void release_unused_memory() { malloc_trim(0); }

void end_program(int status)
{
    if (s_initialized)
        XSync(s_connection.display, False);
    _exit(status);
}

}
