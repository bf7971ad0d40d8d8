#pragma once

// A top-level window. Its size and position are in pixels and describe the
// inner (client) area; a window with no border is exactly that size.

#include "platform/ui/Forward.h"
#include "platform/ui/Input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform::ui {

enum class BorderStyle { None, FixedSingle, Sizable, FixedDialog };
enum class WindowState { Normal, Minimized, Maximized };
// Which GTK container platform/ui/gtk/Native.h hands to the layers that embed
// their own widgets: a GtkLayout by default, or a GtkFixed for a layer that
// places its widget in one (the video player).
enum class NativeContainer { Layout, Fixed };
// How pointer motion reaches the controls: the latest position whenever the
// program looks (motion that queued up behind a newer one is dropped), every
// position the pointer reported (for rules that follow its whole path), or
// the latest position only while a button is held (games that read motion
// for drags alone: a pointer merely passing costs them nothing).
enum class PointerMotion { Latest, Every, WhileButtonHeld };

class Form {
public:
    // initialize() must have succeeded. The window is made hidden.
    explicit Form(BorderStyle = BorderStyle::Sizable);
    ~Form();
    Form(Form const&) = delete;
    Form& operator=(Form const&) = delete;

    void set_caption(std::string const&);
    std::string const& caption() const;
    void set_border_style(BorderStyle);
    BorderStyle border_style() const;

    void set_bounds(int left, int top, int width, int height);
    void move(int left, int top);
    void resize(int width, int height);
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    // Puts the window in the middle of the screen (now, and when first shown).
    void center_on_screen();

    // A window outline of any shape: only the pixels inside the polygon
    // (points in pixels of the inner area, closed, filled by the winding
    // rule, pixel centres decide) are drawn, and only they take the mouse;
    // a click outside reaches the window below. An empty polygon makes the
    // window rectangular again.
    void set_outline(std::span<Point const> polygon);

    // Whether the title bar has its close button (the classic control box).
    void set_control_box(bool);

    void set_topmost(bool);
    void set_skip_taskbar(bool);
    void set_background(Color);
    // The picture the window manager and the task bar show for the window
    // (opaque, 0x00RRGGBB pixels). An empty raster gives the window back the
    // desktop's default icon.
    void set_icon(platform::Raster const&);

    void show();
    void hide();
    bool is_visible() const;
    void set_window_state(WindowState);
    WindowState window_state() const;
    void minimize() { set_window_state(WindowState::Minimized); }
    void maximize() { set_window_state(WindowState::Maximized); }
    // Brings the window to the front and gives it the keyboard.
    void activate();
    // Shows the window modally above `owner` (when given) and returns once it
    // is unloaded; meanwhile the program's other windows take no input, while
    // timers and painting go on.
    void show_modal(Form* owner = nullptr);

    // Key presses anywhere in the window. Esc goes first to the cancel button
    // and Return to the default button when the form has one.
    void on_key_down(std::function<void(KeyEvent const&)>);
    void on_key_up(std::function<void(KeyEvent const&)>);

    // The button whose click Esc performs (the classic Cancel property).
    void set_cancel_button(CommandButton*);
    // The button whose click Return performs (the classic Default property).
    void set_default_button(CommandButton*);

    // Unloading: by unload(), or when the window manager closes the window.
    // The handler runs first, then the window is hidden. A form can be shown
    // again after it was unloaded.
    void on_unload(std::function<void()>);
    // Runs `work` once from the main loop, as soon as the window's next
    // frame (its first, when set before show) is drawn and on the X server,
    // before any input that came meanwhile: for slow work that need not hold
    // up the window's first sight. Several run in the order given.
    void after_first_frame(std::function<void()> work);
    void unload();
    bool is_loaded() const;

    // The X11 window id of the top-level window (realised on first call), and
    // the same in decimal as the "/run" command line passes it.
    uint64_t x11_id();
    std::string x11_id_text();

    void set_native_container(NativeContainer);
    void set_pointer_motion(PointerMotion);

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

}
