#pragma once

// Ganzet's properties window: the number of the icon whose context menu was
// used, large, white on dark blue; Esc closes it. It also holds the icons'
// context menu: a first item with no action, a separator, "Ιδιότητες".

#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PictureBox.h"

#include <cstdint>

namespace ganzet {

class frmProperties {
public:
    frmProperties();

    // The icon (1 to 4) whose number the window shows.
    int32_t myIndex = 0;
    platform::ui::Menu mnuRightClick;
    static constexpr int mnuProperties = 2; // the index of "Ιδιότητες" in the menu

    // Shows `number` modally over the game window until Esc.
    void Show(platform::ui::Form& owner, int32_t number);

    platform::ui::Form& form() { return m_form; }
    platform::ui::PictureBox const& picture() const { return picMain; }
    // The number's font: Book Antiqua 99.75 point (a Greek-capable serif).
    static platform::ui::Font number_font();
    // What the window shows for a number: white on dark blue, a third of the
    // free width to its left and half the free height above it.
    static platform::Raster number_picture(int32_t number);

private:
    platform::ui::Form m_form;
    platform::ui::CommandButton Command1;
    platform::ui::PictureBox picMain;
};

}
