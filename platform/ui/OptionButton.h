#pragma once

// An option button: of the buttons of one group exactly one is chosen. A
// button joins the group of the button it is given (or starts a new one).

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <string>

namespace platform::ui {

class OptionButton final : public Control {
public:
    OptionButton(Form&, int left, int top, int width, int height, std::string const& caption,
        OptionButton* group = nullptr);
    ~OptionButton() override;

    void set_value(bool chosen); // choosing one clears the others of its group
    bool value() const;
    void set_font(Font const&);
};

}
