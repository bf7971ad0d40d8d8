// Controls are rectangles of their form's window: a picture box paints its
// raster there, an opaque label its background; a transparent label and a
// button only take the pointer. Moving or hiding a control that paints has
// the window repaint the parts it left and covers.

#include "platform/ui/x11/Internal.h"

#include <algorithm>

namespace platform::ui {

std::unique_ptr<Control::Impl> make_control_impl(ControlKind kind, int left, int top, int width, int height)
{
    auto impl = std::make_unique<Control::Impl>();
    impl->kind = kind;
    impl->bounds = { left, top, width, height };
    return impl;
}

// Has the server repaint that part of the window (an Expose follows).
static void expose(Form::Impl const& form, Rect r)
{
    r = intersect(r, { 0, 0, form.width, form.height });
    if (form.mapped && !r.is_empty())
        XClearArea(connection().display, form.window, r.x, r.y, unsigned(r.width), unsigned(r.height), True);
}

Control::Control(Form& form, std::unique_ptr<Impl> impl)
    : m_form(form)
    , m_impl(std::move(impl))
{
    m_impl->owner = this;
    m_impl->form = &form.impl();
    m_impl->form->controls.push_back(m_impl.get());
}

void Control::Impl::place_pointer_window()
{
    if (!pointer_window)
        return;
    Display* display = connection().display;
    if (shown() && !bounds.is_empty()) {
        XMoveResizeWindow(display, pointer_window, bounds.x, bounds.y, unsigned(bounds.width), unsigned(bounds.height));
        XMapWindow(display, pointer_window);
    } else {
        XUnmapWindow(display, pointer_window);
    }
}

Control::~Control()
{
    auto& form = *m_impl->form;
    if (m_impl->pointer_window)
        XDestroyWindow(connection().display, m_impl->pointer_window);
    form.controls.erase(std::remove(form.controls.begin(), form.controls.end(), m_impl.get()), form.controls.end());
    if (m_impl->mouse_move)
        form.update_event_mask();
    if (form.pressed == m_impl.get())
        form.pressed = nullptr;
    if (form.last_press_control == m_impl.get())
        form.last_press_control = nullptr;
    if (m_impl->shown() && m_impl->paints())
        expose(form, m_impl->bounds);
}

void Control::set_bounds(int left, int top, int width, int height)
{
    Rect before = m_impl->bounds;
    bool resized = width != before.width || height != before.height;
    m_impl->bounds = { left, top, width, height };
    if (resized)
        size_changed();
    if (before != m_impl->bounds)
        m_impl->place_pointer_window();
    if (m_impl->shown() && m_impl->paints() && before != m_impl->bounds) {
        expose(*m_impl->form, before);
        expose(*m_impl->form, m_impl->bounds);
    }
}

void Control::move(int left, int top) { set_bounds(left, top, m_impl->bounds.width, m_impl->bounds.height); }
void Control::resize(int width, int height) { set_bounds(m_impl->bounds.x, m_impl->bounds.y, width, height); }
int Control::left() const { return m_impl->bounds.x; }
int Control::top() const { return m_impl->bounds.y; }
int Control::width() const { return m_impl->bounds.width; }
int Control::height() const { return m_impl->bounds.height; }
Rect Control::bounds() const { return m_impl->bounds; }
// Nothing here grows past its place: captions and texts are cut to it.
Rect Control::shown_bounds() const { return m_impl->bounds; }

void Control::set_visible(bool visible)
{
    bool before = m_impl->shown();
    m_impl->visible = visible;
    if (before != m_impl->shown() && m_impl->paints())
        expose(*m_impl->form, m_impl->bounds);
    if (before != m_impl->shown())
        m_impl->place_pointer_window();
    visibility_changed();
}

void Control::set_hidden_by_container(bool hidden)
{
    m_impl->hidden_by_container = hidden;
    set_visible(m_impl->visible);
}

bool Control::is_visible() const { return m_impl->visible; }
void Control::set_enabled(bool enabled) { m_impl->enabled = enabled; }
bool Control::is_enabled() const { return m_impl->enabled; }
void Control::set_tooltip(std::string const&) { } // the games show none
void Control::set_focus() { }
bool Control::has_focus() const { return false; }
void Control::on_mouse_down(std::function<void(MouseEvent const&)> h) { m_impl->mouse_down = std::move(h); }
void Control::on_mouse_up(std::function<void(MouseEvent const&)> h) { m_impl->mouse_up = std::move(h); }
void Control::on_mouse_move(std::function<void(MouseEvent const&)> h)
{
    m_impl->mouse_move = std::move(h);
    m_impl->form->update_event_mask();
}
void Control::on_click(std::function<void()> h) { m_impl->click = std::move(h); }
void Control::on_double_click(std::function<void()> h) { m_impl->double_click = std::move(h); }

// Labels here draw no text: the games' labels are hot-spots; an opaque one
// shows its background colour.
Label::Label(Form& form, int left, int top, int width, int height, std::string const& text)
    : Control(form, make_control_impl(ControlKind::Label, left, top, width, height))
    , m_text(text)
{
    changed();
}

Label::~Label() = default;

Rect Label::shown_bounds() const { return m_impl->bounds; }

void Label::changed()
{
    bool before = m_impl->shown() && m_impl->paints();
    m_impl->opaque = m_style.back_style == BackStyle::Opaque;
    m_impl->fill = m_style.background;
    if (before || (m_impl->shown() && m_impl->paints()))
        expose(*m_impl->form, m_impl->bounds);
}

void Label::set_text(std::string const& text)
{
    m_text = text;
    changed();
}

void Label::set_font(Font const& font) { m_style.font = font; }
void Label::set_alignment(Alignment alignment) { m_style.alignment = alignment; }
void Label::set_border(LabelBorder border) { m_style.border = border; }

void Label::set_back_style(BackStyle style)
{
    m_style.back_style = style;
    changed();
}

void Label::set_foreground(Color color) { m_style.foreground = color; }

void Label::set_background(Color color)
{
    m_style.background = color;
    changed();
}

void Label::set_word_wrap(bool wrap) { m_style.word_wrap = wrap; }

// A button: the form's hidden cancel or default button (no caption, never
// drawn) or, with a caption, a plain face with its text (paint_button_face).
CommandButton::CommandButton(Form& form, int left, int top, int width, int height, std::string const& caption)
    : Control(form, make_control_impl(ControlKind::Button, left, top, width, height))
    , m_caption(caption)
{
    m_impl->caption = caption;
}

CommandButton::~CommandButton() = default;

void CommandButton::set_caption(std::string const& caption)
{
    m_caption = caption;
    m_impl->caption = caption;
    if (m_impl->shown() && m_impl->paints())
        expose(*m_impl->form, m_impl->bounds);
}

void CommandButton::click()
{
    if (!m_impl->enabled || !m_impl->click)
        return;
    auto handler = m_impl->click;
    handler();
}

}
