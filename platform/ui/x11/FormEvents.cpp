// What a top-level window does with its X events: paints exposed parts from
// its controls, hands the pointer to the control under it (or to the one a
// button went down on, until every button is up), keys to the form.

#include "platform/ui/Input.h"
#include "platform/ui/x11/Internal.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#undef None
// X's Control bit; the name ShiftMask is the toolkit's own shift mask.
constexpr unsigned x_control_bit = ControlMask;
#undef ShiftMask

#include <cstdlib>

namespace platform::ui {

// Double clicks as the desktop counts them: the second press of a button
// within 400 ms and 5 pixels of the first.
static constexpr Time double_click_ms = 400;
static constexpr int double_click_distance = 5;

static std::string utf8(uint32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

static KeyEvent key_event_from_x(XKeyEvent const& e)
{
    KeyEvent key;
    KeySym keysym = 0;
    unsigned consumed = 0;
    // The symbol of the key in the event's keyboard group and level.
    XkbLookupKeySym(connection().display, static_cast<::KeyCode>(e.keycode), e.state, &consumed, &keysym);
    key.keyval = uint32_t(keysym);
    key.key_code = key_code_from_keysym(uint32_t(keysym), uint16_t(e.keycode));
    key.scan_code = scan_code_from_x_keycode(uint16_t(e.keycode));
    key.shift = shift_after_key(shift_from_x(e.state), key.key_code, e.type == KeyPress);
    if (!(e.state & x_control_bit)) {
        uint32_t c = unicode_from_keysym(uint32_t(keysym));
        if (c >= 32 && c != 127)
            key.text = utf8(c);
    }
    return key;
}

Control::Impl* Form::Impl::control_at(int x, int y) const
{
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if ((*it)->shown() && (*it)->bounds.contains(x, y))
            return *it;
    return nullptr;
}

void Form::Impl::paint(Rect area)
{
    auto& c = connection();
    area = intersect(area, { 0, 0, width, height });
    if (area.is_empty() || !mapped)
        return;
    for (Control::Impl* control : controls) {
        if (!control->shown() || !control->paints())
            continue;
        Rect part = intersect(area, control->bounds);
        if (part.is_empty())
            continue;
        if (control->kind == ControlKind::Picture) {
            Rect local { part.x - control->bounds.x, part.y - control->bounds.y, part.width, part.height };
            upload_picture(static_cast<PictureBox&>(*control->owner), *control, std::span<Rect const>(&local, 1));
        } else if (control->kind == ControlKind::Button) {
            Raster face(control->bounds.width, control->bounds.height, 0xE1E1E1);
            paint_button_face(face, control->caption);
            put_raster(window, face, { part.x - control->bounds.x, part.y - control->bounds.y, part.width, part.height },
                part.x, part.y);
        } else {
            XSetForeground(c.display, c.gc, control->fill & 0xFFFFFF);
            XFillRectangle(c.display, window, c.gc, part.x, part.y, unsigned(part.width), unsigned(part.height));
        }
    }
}

static MouseEvent mouse_event(Control::Impl const& control, int button, unsigned state, int x, int y, int x_root,
    int y_root)
{
    return { button, shift_from_x(state), x - control.bounds.x, y - control.bounds.y, x_root, y_root };
}

static void button_press(Form::Impl& form, XButtonEvent const& e)
{
    Control::Impl* control = form.pressed ? form.pressed : form.control_at(e.x, e.y);
    form.buttons_down |= 1u << e.button;
    form.pressed = control;
    bool const second = !form.last_press_was_double && control == form.last_press_control
        && e.button == form.last_press_button && e.time - form.last_press_time <= double_click_ms
        && std::abs(e.x - form.last_press_x) <= double_click_distance
        && std::abs(e.y - form.last_press_y) <= double_click_distance;
    form.last_press_control = control;
    form.last_press_button = e.button;
    form.last_press_time = e.time;
    form.last_press_x = e.x;
    form.last_press_y = e.y;
    form.last_press_was_double = second;
    if (!control || !control->enabled)
        return;
    int button = mouse_button_from_x(e.button);
    if (button == 0)
        return; // wheel steps
    if (e.button == 1)
        control->left_pressed = true;
    if (control->mouse_down) {
        auto handler = control->mouse_down;
        handler(mouse_event(*control, button, e.state, e.x, e.y, e.x_root, e.y_root));
    }
    // The handler may have taken the control away with its form.
    if (second && e.button == 1 && form.pressed == control && control->double_click) {
        auto handler = control->double_click;
        handler();
    }
}

static void button_release(Form::Impl& form, XButtonEvent const& e)
{
    Control::Impl* control = form.pressed;
    form.buttons_down &= ~(1u << e.button);
    if (form.buttons_down == 0)
        form.pressed = nullptr;
    if (!control || !control->enabled)
        return;
    int button = mouse_button_from_x(e.button);
    if (button == 0)
        return;
    bool const was_pressed = control->left_pressed && e.button == 1;
    if (e.button == 1)
        control->left_pressed = false;
    bool const inside = control->bounds.contains(e.x, e.y);
    auto up = control->mouse_up;
    auto click = control->kind == ControlKind::Button ? nullptr : control->click;
    auto button_click = control->kind == ControlKind::Button && was_pressed && inside;
    auto* owner = control->owner;
    if (up)
        up(mouse_event(*control, button, e.state, e.x, e.y, e.x_root, e.y_root));
    if (was_pressed && inside && click)
        click();
    if (button_click)
        static_cast<CommandButton*>(owner)->click();
}

static void pointer_motion(Form::Impl& form, XMotionEvent const& e)
{
    Control::Impl* control = form.pressed ? form.pressed : form.control_at(e.x, e.y);
    if (!control || !control->enabled || !control->mouse_move)
        return;
    int button = 0;
    if (e.state & Button1Mask)
        button |= MouseButton::Left;
    if (e.state & Button3Mask)
        button |= MouseButton::Right;
    if (e.state & Button2Mask)
        button |= MouseButton::Middle;
    auto handler = control->mouse_move;
    handler(mouse_event(*control, button, e.state, e.x, e.y, e.x_root, e.y_root));
}

static void key(Form::Impl& form, XKeyEvent const& e)
{
    KeyEvent key = key_event_from_x(e);
    if (e.type == KeyPress) {
        if (key.keyval == XK_Escape && form.cancel_button && form.cancel_button->is_enabled()) {
            form.cancel_button->click();
            return;
        }
        if ((key.keyval == XK_Return || key.keyval == XK_KP_Enter) && form.default_button
            && form.default_button->is_enabled()) {
            form.default_button->click();
            return;
        }
        if (form.key_down) {
            auto handler = form.key_down;
            handler(key);
        }
    } else if (form.key_up) {
        auto handler = form.key_up;
        handler(key);
    }
}

void Form::Impl::handle(XEvent const& event)
{
    auto& c = connection();
    switch (event.type) {
    case Expose:
        paint({ event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height });
        return;
    case MapNotify:
        mapped = true;
        return;
    case UnmapNotify:
        mapped = false;
        return;
    case ConfigureNotify:
        // The window manager's own notice has the place on the screen.
        if (event.xconfigure.send_event) {
            left = event.xconfigure.x;
            top = event.xconfigure.y;
        }
        return;
    case ClientMessage:
        if (Atom(event.xclient.data.l[0]) == c.atom("WM_DELETE_WINDOW"))
            owner->unload();
        return;
    default:
        break;
    }
    // While a box is open the windows take no input; while a form is shown
    // modally, only that form does.
    if (c.modal > 0 || (!c.modal_forms.empty() && c.modal_forms.back() != this))
        return;
    switch (event.type) {
    case ButtonPress:
        c.last_event_time = event.xbutton.time;
        button_press(*this, event.xbutton);
        break;
    case ButtonRelease:
        c.last_event_time = event.xbutton.time;
        button_release(*this, event.xbutton);
        break;
    case MotionNotify:
        c.last_event_time = event.xmotion.time;
        pointer_motion(*this, event.xmotion);
        break;
    case KeyPress:
    case KeyRelease:
        c.last_event_time = event.xkey.time;
        key(*this, event.xkey);
        break;
    default:
        break;
    }
}

}
