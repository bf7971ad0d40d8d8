#pragma once

// Velloc's properties window: the picture of the element of the photo whose
// context menu was used, and an OK button (also Esc). It also holds the four
// context menus, one per photo: "Φωτογραφία k", a separator, "Ιδιότητες".

#include "games/pointer/Velloc/VellocArt.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PictureBox.h"

#include <array>
#include <memory>

namespace velloc {

class frmInfo {
public:
    explicit frmInfo(Art const&);

    // The element (1 to 4) whose picture the window shows.
    int32_t myPhoto = 0;
    // mnuMenu(1) to mnuMenu(4); [0] is empty.
    std::array<std::unique_ptr<platform::ui::Menu>, 5> mnuMenu;
    // The index of "Ιδιότητες" (mnuProperties1 to 4) in each menu.
    static constexpr int mnuProperties = 2;

    // Shows the window modally over the game window until OK or Esc.
    void Show(platform::ui::Form& owner);
    void Command1_Click();

    platform::ui::Form& form() { return m_form; }
    platform::ui::PictureBox const& image() const { return Image1; }

private:
    Art const& m_art;
    platform::ui::Form m_form;
    platform::ui::PictureBox Image1;
    platform::ui::CommandButton Command1;
};

}
