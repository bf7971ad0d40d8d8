#pragma once

// The games' window back end on Xlib: one connection, top-level windows
// whose controls are rectangles of them (no X window per control), timers
// and the event loop. Shared by the back end's implementation files.

#include "platform/ui/CommandButton.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"
#include "platform/ui/base/X11Display.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#undef None

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

struct Connection {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    bool raster_visual = false; // depth 24 true colour 0xRRGGBB: rasters go up as they are
    GC gc = nullptr;
    Time last_event_time = 0; // CurrentTime
    std::vector<Form::Impl*> forms;
    std::vector<Timer::Impl*> timers;
    int modal = 0;       // a box is open: the windows take no input
    std::vector<Form::Impl*> modal_forms; // shown modally: only the last takes input
    // An open popup menu sees every event first; true when it took it.
    std::function<bool(XEvent const&)> popup;
    bool quit = false;
    xcb_connection_t* xcb = nullptr; // under the display
    // The connection was last read to its end when the connection had read
    // this many bytes: while that holds, and the library's queue is empty,
    // anything new can only come through the socket, which poll sees.
    bool drained = false;
    uint64_t drained_at_bytes = 0;
    // The loop's poll has just found nothing to read; the tick it runs then
    // need not look again (what comes meanwhile runs right after it).
    bool looked_empty = false;

    Atom atom(char const* name);
};

// Valid once initialize() has succeeded.
Connection& connection();

int64_t monotonic_us();

// Runs the X events that are queued and the timers that are due; true when
// anything ran. Stops early once `until` (monotonic microseconds) has passed.
bool dispatch_pending(int64_t until);
// Blocks until an X event arrives, a timer is due, `fd` (when >= 0) becomes
// readable or `until` (monotonic microseconds) has come, then runs what is
// pending.
void wait_and_dispatch(int fd = -1, int64_t until = INT64_MAX);

struct Timer::Impl {
    int64_t due = 0;
    int64_t period = 0;
    bool armed = false;
    bool ticked = false; // since it was last started
    bool in_tick = false;
    std::function<void()> tick;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    int64_t next_due() const { return armed ? due : INT64_MAX; }
    // Runs the tick when it is due (and not already running); true when it ran.
    bool run_due(int64_t now);
};

// Draws a button's face with its caption (the text comes from the text
// layer, linked only into games that have captioned buttons or menus: see
// Menu.cpp). Weak: without it buttons are not drawn.
[[gnu::weak]] void paint_button_face(Raster&, std::string const& caption);

enum class ControlKind { Picture, Label, Button };

struct Control::Impl {
    Control* owner = nullptr;
    Form::Impl* form = nullptr;
    ControlKind kind = ControlKind::Picture;
    Rect bounds;
    bool visible = true;
    bool hidden_by_container = false;
    bool enabled = true;
    bool left_pressed = false;
    Color fill = 0;          // an opaque label's background
    bool opaque = false;     // an opaque label paints its background
    std::string caption;     // a button's caption
    std::function<void(MouseEvent const&)> mouse_down;
    std::function<void(MouseEvent const&)> mouse_up;
    std::function<void(MouseEvent const&)> mouse_move;
    std::function<void()> click;
    std::function<void()> double_click;
    // A control with a pointer picture of its own: an input-only window over
    // it that shows the picture and lets every event through to the form.
    Window pointer_window = 0;
    void place_pointer_window();

    bool shown() const { return visible && !hidden_by_container; }
    bool paints() const
    {
        return kind == ControlKind::Picture || opaque
            || (kind == ControlKind::Button && !caption.empty() && paint_button_face);
    }
};

std::unique_ptr<Control::Impl> make_control_impl(ControlKind, int left, int top, int width, int height);

struct Form::Impl {
    Form* owner = nullptr;
    Window window = 0;
    std::string caption;
    BorderStyle border = BorderStyle::Sizable;
    int left = 0;
    int top = 0;
    int width = 320;
    int height = 240;
    bool center = false;
    bool loaded = false;
    bool visible = false;
    bool mapped = false;
    bool topmost = false;
    bool skip_taskbar = false;
    WindowState state = WindowState::Normal;
    PointerMotion motion = PointerMotion::Latest;
    Color background = 0xF0F0F0;
    CommandButton* cancel_button = nullptr;
    CommandButton* default_button = nullptr;
    std::function<void(KeyEvent const&)> key_down;
    std::function<void(KeyEvent const&)> key_up;
    std::function<void()> unload;
    std::vector<Control::Impl*> controls; // in the order made: later ones lie above

    // The pointer: the control a button went down on (it keeps the pointer
    // until every button is up), and the last press for double clicks.
    Control::Impl* pressed = nullptr;
    unsigned buttons_down = 0;
    Control::Impl* last_press_control = nullptr;
    unsigned last_press_button = 0;
    Time last_press_time = 0;
    int last_press_x = 0, last_press_y = 0;
    bool last_press_was_double = false;

    long event_mask = 0;

    void apply_hints();
    // Pointer motion is asked of the server only when a control reads it.
    void update_event_mask();
    void apply_state_property();
    // Repaints that part of the window from its controls (window pixels).
    void paint(Rect area);
    void handle(XEvent const&);
    Control::Impl* control_at(int x, int y) const;
};

// Puts that part of the raster on the window with its corner at (x, y).
void put_raster(Window, Raster const&, Rect part, int x, int y);

// Puts the parts (box pixels) of the picture on its form's window.
void upload_picture(PictureBox&, Control::Impl const&, std::span<Rect const>);

// A client message to the root window, as EWMH asks of requests to the window manager.
void send_to_root(Window window, Atom type, long a0, long a1, long a2, long a3 = 0);

Rect intersect(Rect const&, Rect const&);

}
