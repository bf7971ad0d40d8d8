#pragma once

// What a message box shows and how it answers, apart from its window: the
// icon, the text wrapped as a message box wraps it, the request's buttons in
// their order, which one has the focus, and the keys and clicks that move it
// or press a button. The box program puts it in a dialog window; tests draw
// and drive it without a display.

#include "platform/raster/Raster.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forward.h"

#include <optional>
#include <string>
#include <vector>

namespace morvane::box {

using platform::Raster;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::Rect;

class BoxView {
public:
    BoxView(std::string text, Icon, Buttons, Answer default_button);

    // The window's inner size.
    int width() const { return m_width; }
    int height() const { return m_height; }
    Rect icon_area() const { return m_icon; }
    Rect text_area() const { return m_text_area; }
    Rect button_area(int index) const { return m_buttons[size_t(index)].area; }
    int button_count() const { return int(m_buttons.size()); }
    std::string const& caption(int index) const { return m_buttons[size_t(index)].caption; }
    int focus() const { return m_focus; }
    int pressed() const { return m_pressed; }

    // The whole box at the window's size.
    Raster paint() const;

    // A key (KeyCode numbers, ShiftMask bits): Tab and the arrows move the
    // focus, Return and Space press the focused button, Esc closes. The
    // answer once a button is pressed or the box closed.
    std::optional<Answer> key(int key_code, int shift);
    // The left button goes down at (x, y): a button under it is held and
    // takes the focus. True when the picture changed.
    bool pointer_down(int x, int y);
    // The left button comes up: the held button answers when the pointer is
    // still on it.
    std::optional<Answer> pointer_up(int x, int y);
    // What the window's close button answers.
    Answer answer_on_close() const;

private:
    struct Button {
        std::string caption;
        Answer answer;
        Rect area;
    };
    int button_at(int x, int y) const;

    std::string m_text;
    Icon m_icon_kind;
    Buttons m_choice;
    std::vector<Button> m_buttons;
    Rect m_icon;
    Rect m_text_area;
    int m_width = 0;
    int m_height = 0;
    int m_focus = 0;
    int m_pressed = -1;
};

// The icon's picture (size x size), drawn onto the background colour.
Raster paint_icon(Icon, int size, platform::Color background);

}
