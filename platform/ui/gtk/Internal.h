#pragma once

#include <vector>

// The GTK side of Form and Control, shared by the toolkit's implementation files.

#include "platform/ui/CommandButton.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

#include <gtk/gtk.h>

namespace platform::ui {

// The desktop theme put off by load_theme_after_first_frame(): read now, or
// once the frame being drawn is out. Both do nothing when nothing is put off.
void load_pending_theme();
void load_pending_theme_soon();

struct Form::Impl {
    GtkWidget* window = nullptr;
    GtkWidget* layout = nullptr;
    GtkWidget* fixed = nullptr; // inside the layout, covering the form
    NativeContainer native = NativeContainer::Layout;
    std::string caption;
    BorderStyle border = BorderStyle::Sizable;
    int left = 0;
    int top = 0;
    int width = 320;
    int height = 240;
    bool center = false;
    bool loaded = false;
    bool visible = false;
    WindowState state = WindowState::Normal;
    Color background = 0xF0F0F0;
    CommandButton* cancel_button = nullptr;
    CommandButton* default_button = nullptr;
    std::function<void(KeyEvent const&)> key_down;
    std::function<void(KeyEvent const&)> key_up;
    std::function<void()> unload;
    std::vector<std::function<void()>> after_first_frame; // each runs once, in order

    void apply_border();
    void apply_geometry();
};

struct Control::Impl {
    GtkWidget* widget = nullptr; // placed in the form's layout, referenced while the control lives
    Rect bounds;
    bool visible = true;
    bool hidden_by_container = false; // the frame that holds it is hidden
    bool enabled = true;
    bool left_pressed = false;
    std::function<void(MouseEvent const&)> mouse_down;
    std::function<void(MouseEvent const&)> mouse_up;
    std::function<void(MouseEvent const&)> mouse_move;
    std::function<void()> click;
    std::function<void()> double_click;
    // Buttons deliver clicks through "clicked", not through press and release.
    bool clicks_from_signal = false;
};

int shift_from_gdk(unsigned state);
KeyEvent key_event_from_gdk(GdkEventKey const*);

// The record a control keeps for its widget, made by each control's constructor.
std::unique_ptr<Control::Impl> make_control_impl(GtkWidget* widget, int left, int top, int width, int height);
void set_source_color(cairo_t*, Color);
// The font of a GTK widget (and of the text widgets inside it).
void apply_font(GtkWidget*, Font const&);

}
