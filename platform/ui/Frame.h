#pragma once

// A frame groups controls: hiding it hides them (they keep their own
// setting and show again with it). With a caption it is drawn as a group box
// with an etched border and the caption at its top left; without one it
// draws nothing (a wizard page). Controls keep places on the form, not in
// the frame.

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

namespace platform::ui {

class Frame final : public Control {
public:
    Frame(Form&, int left, int top, int width, int height, std::string const& caption = {});
    ~Frame() override;

    void add(Control&);
    void set_caption(std::string const&);
    std::string const& caption() const { return m_caption; }
    void set_font(Font const& font) { m_font = font; }
    Font const& font() const { return m_font; }
    bool shows_members() const;
    std::vector<Control*> const& members() const { return m_members; }

private:
    void visibility_changed() override;
    std::vector<Control*> m_members;
    std::string m_caption;
    Font m_font;
};

}
