#pragma once

// A push button. A form's cancel button is clicked by Esc, its default button
// by Return (Form::set_cancel_button / set_default_button); a button may lie
// outside the visible area and still answer Esc.

#include "platform/ui/Control.h"

#include <string>

namespace platform::ui {

// A button with no caption has no text at all (a hidden cancel button need
// not load fonts).
class CommandButton final : public Control {
public:
    CommandButton(Form&, int left, int top, int width, int height, std::string const& caption = {});
    ~CommandButton() override;

    void set_caption(std::string const&);
    std::string const& caption() const { return m_caption; }
    // Runs the click handler as if the user pressed the button.
    void click();

private:
    std::string m_caption;
};

}
