#pragma once

// A one-line text box. Its key filter sees every character typed into it
// before the box does (the classic KeyPress): it returns the character to
// insert, or 0 to drop the key. Control characters (Backspace is 8) reach the
// filter too; keys that type nothing (arrows, Tab) do not.

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <string>

namespace platform::ui {

class TextBox final : public Control {
public:
    TextBox(Form&, int left, int top, int width, int height, std::string const& text = {});
    ~TextBox() override;

    void set_text(std::string const&);
    std::string text() const;
    void set_alignment(Alignment);
    void set_font(Font const&);
    void set_max_length(int characters); // 0: no limit

    using KeyFilter = std::function<char32_t(char32_t)>;
    void on_key_press(KeyFilter);
    void on_change(std::function<void()>);
    void on_lost_focus(std::function<void()>);

    struct Handlers {
        KeyFilter key_press;
        std::function<void()> change;
        std::function<void()> lost_focus;
    };
    Handlers& handlers() { return m_handlers; }

private:
    Handlers m_handlers;
};

}
