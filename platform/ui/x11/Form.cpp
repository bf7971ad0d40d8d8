// Top-level windows on Xlib. The window manager is told what GTK would tell
// it (no decorations through the Motif hints, fixed sizes, EWMH states), so
// the games' windows behave as before on the desktop.

#include "platform/ui/Form.h"
#include "platform/raster/Raster.h"
#include "platform/ui/x11/Internal.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#undef None

#include <algorithm>
#include <unistd.h>

namespace platform::ui {

static constexpr long NoneAtom = 0L;

void send_to_root(Window window, Atom type, long a0, long a1, long a2, long a3)
{
    auto& c = connection();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a0;
    event.xclient.data.l[1] = a1;
    event.xclient.data.l[2] = a2;
    event.xclient.data.l[3] = a3;
    XSendEvent(c.display, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

Rect intersect(Rect const& a, Rect const& b)
{
    int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    int r = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (r <= x || bottom <= y)
        return {};
    return { x, y, r - x, bottom - y };
}

Form::Form(BorderStyle border)
    : m_impl(std::make_unique<Impl>())
{
    auto& c = connection();
    m_impl->owner = this;
    m_impl->border = border;
    XSetWindowAttributes attributes {};
    attributes.background_pixel = 0xF0F0F0;
    // Motion comes only once a control reads it (update_event_mask).
    m_impl->event_mask = attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask
        | KeyReleaseMask | StructureNotifyMask;
    attributes.bit_gravity = NorthWestGravity;
    m_impl->window = XCreateWindow(c.display, c.root, 0, 0, unsigned(m_impl->width), unsigned(m_impl->height), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask | CWBitGravity, &attributes);
    Atom protocols[] = { c.atom("WM_DELETE_WINDOW") };
    XSetWMProtocols(c.display, m_impl->window, protocols, 1);
    long pid = long(getpid());
    XChangeProperty(c.display, m_impl->window, c.atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&pid), 1);
    XWMHints hints {};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(c.display, m_impl->window, &hints);
    c.forms.push_back(m_impl.get());
    m_impl->apply_hints();
}

Form::~Form()
{
    auto& c = connection();
    c.forms.erase(std::remove(c.forms.begin(), c.forms.end(), m_impl.get()), c.forms.end());
    XDestroyWindow(c.display, m_impl->window);
}

void Form::Impl::apply_hints()
{
    auto& c = connection();
    // Decorations through the Motif hints, as every toolkit asks for them.
    struct { unsigned long flags, functions, decorations; long input_mode; unsigned long status; } motif {};
    motif.flags = 2; // decorations
    motif.decorations = border == BorderStyle::None ? 0 : 1;
    XChangeProperty(c.display, window, c.atom("_MOTIF_WM_HINTS"), c.atom("_MOTIF_WM_HINTS"), 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&motif), 5);
    XSizeHints size {};
    size.flags = PPosition | PSize | USPosition;
    size.x = left;
    size.y = top;
    size.width = width;
    size.height = height;
    if (border != BorderStyle::Sizable) {
        size.flags |= PMinSize | PMaxSize;
        size.min_width = size.max_width = width;
        size.min_height = size.max_height = height;
    }
    XSetWMNormalHints(c.display, window, &size);
    Atom type = c.atom(border == BorderStyle::FixedDialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    XChangeProperty(c.display, window, c.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&type), 1);
}

// The states the window manager reads when the window is mapped.
void Form::Impl::apply_state_property()
{
    auto& c = connection();
    std::vector<Atom> states;
    if (topmost)
        states.push_back(c.atom("_NET_WM_STATE_ABOVE"));
    if (skip_taskbar)
        states.push_back(c.atom("_NET_WM_STATE_SKIP_TASKBAR"));
    if (state == WindowState::Maximized) {
        states.push_back(c.atom("_NET_WM_STATE_MAXIMIZED_VERT"));
        states.push_back(c.atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }
    XChangeProperty(c.display, window, c.atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(states.data()), int(states.size()));
}

void Form::set_caption(std::string const& caption)
{
    auto& c = connection();
    m_impl->caption = caption;
    // WM_NAME in the locale's encoding (tools such as xdotool search it),
    // _NET_WM_NAME in UTF-8.
    char* list[] = { const_cast<char*>(caption.c_str()) };
    XTextProperty text {};
    if (Xutf8TextListToTextProperty(c.display, list, 1, XStdICCTextStyle, &text) >= Success) {
        XSetWMName(c.display, m_impl->window, &text);
        XFree(text.value);
    }
    XChangeProperty(c.display, m_impl->window, c.atom("_NET_WM_NAME"), c.atom("UTF8_STRING"), 8, PropModeReplace,
        reinterpret_cast<unsigned char const*>(caption.data()), int(caption.size()));
    XClassHint hint { const_cast<char*>("morvane"), const_cast<char*>("Morvane") };
    XSetClassHint(c.display, m_impl->window, &hint);
}

std::string const& Form::caption() const { return m_impl->caption; }

void Form::set_border_style(BorderStyle border)
{
    m_impl->border = border;
    m_impl->apply_hints();
}

BorderStyle Form::border_style() const { return m_impl->border; }

void Form::set_bounds(int left, int top, int width, int height)
{
    m_impl->left = left;
    m_impl->top = top;
    m_impl->width = std::max(width, 1);
    m_impl->height = std::max(height, 1);
    m_impl->center = false;
    m_impl->apply_hints();
    XMoveResizeWindow(connection().display, m_impl->window, left, top, unsigned(m_impl->width), unsigned(m_impl->height));
}

void Form::move(int left, int top) { set_bounds(left, top, m_impl->width, m_impl->height); }

void Form::resize(int width, int height)
{
    bool center = m_impl->center;
    set_bounds(m_impl->left, m_impl->top, width, height);
    if (center)
        center_on_screen();
}

int Form::left() const { return m_impl->left; }
int Form::top() const { return m_impl->top; }
int Form::width() const { return m_impl->width; }
int Form::height() const { return m_impl->height; }

void Form::center_on_screen()
{
    auto& c = connection();
    int sw = DisplayWidth(c.display, c.screen), sh = DisplayHeight(c.display, c.screen);
    set_bounds((sw - m_impl->width) / 2, (sh - m_impl->height) / 2, m_impl->width, m_impl->height);
    m_impl->center = true;
}

void Form::set_outline(std::span<Point const> polygon)
{
    auto& c = connection();
    if (polygon.empty()) {
        XShapeCombineMask(c.display, m_impl->window, ShapeBounding, 0, 0, 0, ShapeSet);
        XShapeCombineMask(c.display, m_impl->window, ShapeInput, 0, 0, 0, ShapeSet);
        return;
    }
    std::vector<XPoint> points;
    points.reserve(polygon.size());
    for (auto const& p : polygon)
        points.push_back({ short(p.x), short(p.y) });
    // Xlib's polygon region keeps the pixels whose centres lie inside, as the
    // classic polygon region does (right and bottom edges outside).
    Region region = XPolygonRegion(points.data(), int(points.size()), WindingRule);
    XShapeCombineRegion(c.display, m_impl->window, ShapeBounding, 0, 0, region, ShapeSet);
    XShapeCombineRegion(c.display, m_impl->window, ShapeInput, 0, 0, region, ShapeSet);
    XDestroyRegion(region);
}

void Form::set_control_box(bool) { } // the games' windows have no title bar

// A state the window manager keeps (_NET_WM_STATE): in the property before
// the window is mapped, by a request once it is.
static void set_wm_state(Form::Impl& form, bool& flag, bool on, char const* state)
{
    flag = on;
    if (form.mapped)
        send_to_root(form.window, connection().atom("_NET_WM_STATE"), on ? 1 : 0, long(connection().atom(state)), 0, 1);
    else
        form.apply_state_property();
}

void Form::set_topmost(bool topmost) { set_wm_state(*m_impl, m_impl->topmost, topmost, "_NET_WM_STATE_ABOVE"); }

void Form::set_skip_taskbar(bool skip)
{
    set_wm_state(*m_impl, m_impl->skip_taskbar, skip, "_NET_WM_STATE_SKIP_TASKBAR");
}

void Form::set_background(Color color)
{
    m_impl->background = color;
    XSetWindowBackground(connection().display, m_impl->window, color & 0xFFFFFF);
    if (m_impl->mapped)
        XClearArea(connection().display, m_impl->window, 0, 0, 0, 0, True);
}

void Form::set_icon(Raster const& picture)
{
    auto& c = connection();
    Atom icon = c.atom("_NET_WM_ICON");
    if (picture.is_empty()) {
        XDeleteProperty(c.display, m_impl->window, icon);
        return;
    }
    // CARDINALs are longs to Xlib: width, height, then ARGB pixels.
    std::vector<long> data;
    data.reserve(2 + size_t(picture.width()) * size_t(picture.height()));
    data.push_back(picture.width());
    data.push_back(picture.height());
    for (int i = 0, n = picture.width() * picture.height(); i < n; ++i)
        data.push_back(long(0xFF000000u | (picture.pixels()[i] & 0xFFFFFF)));
    XChangeProperty(c.display, m_impl->window, icon, XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(data.data()), int(data.size()));
}

void Form::show()
{
    auto& c = connection();
    m_impl->loaded = true;
    if (m_impl->visible)
        return;
    m_impl->visible = true;
    m_impl->apply_hints();
    m_impl->apply_state_property();
    XMoveResizeWindow(c.display, m_impl->window, m_impl->left, m_impl->top, unsigned(m_impl->width),
        unsigned(m_impl->height));
    XMapRaised(c.display, m_impl->window);
    if (m_impl->state == WindowState::Minimized)
        XIconifyWindow(c.display, m_impl->window, c.screen);
}

void Form::hide()
{
    if (!m_impl->visible)
        return;
    m_impl->visible = false;
    m_impl->mapped = false;
    m_impl->pressed = nullptr;
    m_impl->buttons_down = 0;
    XWithdrawWindow(connection().display, m_impl->window, connection().screen);
}

bool Form::is_visible() const { return m_impl->visible; }

void Form::set_window_state(WindowState state)
{
    auto& c = connection();
    WindowState before = m_impl->state;
    m_impl->state = state;
    if (!m_impl->visible) {
        m_impl->apply_state_property();
        return;
    }
    if (state == WindowState::Minimized) {
        XIconifyWindow(c.display, m_impl->window, c.screen);
        return;
    }
    if (before == WindowState::Minimized)
        XMapRaised(c.display, m_impl->window);
    send_to_root(m_impl->window, c.atom("_NET_WM_STATE"), state == WindowState::Maximized ? 1 : 0,
        long(c.atom("_NET_WM_STATE_MAXIMIZED_VERT")), long(c.atom("_NET_WM_STATE_MAXIMIZED_HORZ")), 1);
}

WindowState Form::window_state() const { return m_impl->state; }

void Form::activate()
{
    auto& c = connection();
    if (!m_impl->visible)
        return;
    XRaiseWindow(c.display, m_impl->window);
    // As a pager asks: the window manager does not refuse it for want of a
    // user action's time stamp.
    send_to_root(m_impl->window, c.atom("_NET_ACTIVE_WINDOW"), 2, long(c.last_event_time), 0);
}

void Form::show_modal(Form* owner)
{
    auto& c = connection();
    if (owner)
        XSetTransientForHint(c.display, m_impl->window, owner->m_impl->window);
    show();
    activate();
    c.modal_forms.push_back(m_impl.get());
    while (m_impl->loaded)
        wait_and_dispatch();
    c.modal_forms.erase(std::find(c.modal_forms.begin(), c.modal_forms.end(), m_impl.get()));
}

void Form::on_key_down(std::function<void(KeyEvent const&)> handler) { m_impl->key_down = std::move(handler); }
void Form::on_key_up(std::function<void(KeyEvent const&)> handler) { m_impl->key_up = std::move(handler); }
void Form::set_cancel_button(CommandButton* button) { m_impl->cancel_button = button; }
void Form::set_default_button(CommandButton* button) { m_impl->default_button = button; }
void Form::on_unload(std::function<void()> handler) { m_impl->unload = std::move(handler); }

void Form::unload()
{
    if (m_impl->loaded && m_impl->unload) {
        auto handler = m_impl->unload;
        handler();
    }
    m_impl->loaded = false;
    hide();
}

bool Form::is_loaded() const { return m_impl->loaded; }

uint64_t Form::x11_id()
{
    // The id goes to another X client (the typing game's engine, the
    // launcher): what was asked of the window so far is on the server first.
    XSync(connection().display, False);
    return m_impl->window;
}
std::string Form::x11_id_text() { return std::to_string(x11_id()); }

void Form::set_native_container(NativeContainer) { } // no toolkit widgets are embedded here
void Form::set_pointer_motion(PointerMotion motion)
{
    m_impl->motion = motion;
    m_impl->update_event_mask();
}

void Form::Impl::update_event_mask()
{
    bool const read = std::any_of(controls.begin(), controls.end(), [](auto* c) { return bool(c->mouse_move); });
    long mask = event_mask & ~(PointerMotionMask | ButtonMotionMask);
    if (read)
        mask |= motion == PointerMotion::WhileButtonHeld ? ButtonMotionMask : PointerMotionMask;
    if (mask != event_mask) {
        event_mask = mask;
        XSelectInput(connection().display, window, mask);
    }
}

}
