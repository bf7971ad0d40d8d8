#pragma once

// What every control on a form has: a place on it (pixels, relative to the
// form's inner area, negative places allowed to keep a control out of sight),
// visibility, a tool tip and mouse events.

#include "platform/ui/Forward.h"
#include "platform/ui/Input.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

class Control {
public:
    virtual ~Control();
    Control(Control const&) = delete;
    Control& operator=(Control const&) = delete;

    void set_bounds(int left, int top, int width, int height);
    void move(int left, int top);
    void resize(int width, int height);
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    Rect bounds() const;
    // Where the control really shows on the form: its place, grown where its
    // content needs more than its size (a button's caption, a label's text).
    virtual Rect shown_bounds() const;

    void set_visible(bool);
    bool is_visible() const; // the control's own setting, whatever its frame shows
    // A frame that holds the control hides it while the frame is hidden.
    void set_hidden_by_container(bool);
    void set_enabled(bool);
    bool is_enabled() const;
    void set_tooltip(std::string const&);
    // Keyboard focus (text boxes, lists and option buttons take it).
    void set_focus();
    bool has_focus() const;

    void on_mouse_down(std::function<void(MouseEvent const&)>);
    void on_mouse_up(std::function<void(MouseEvent const&)>);
    void on_mouse_move(std::function<void(MouseEvent const&)>);
    void on_click(std::function<void()>);
    void on_double_click(std::function<void()>);

    Form& form() { return m_form; }

    struct Impl;
    Impl& impl() { return *m_impl; }

protected:
    Control(Form&, std::unique_ptr<Impl>);
    Form& m_form;
    std::unique_ptr<Impl> m_impl;
    virtual void size_changed() { }
    virtual void visibility_changed() { }
};

}
