#include "games/pointer/Velloc/frmInfo.h"

namespace velloc {

// The window's inner area is 257 x 296 so that the OK button (184, 264,
// 65 x 25) lies inside it with the same margin as beside the picture.
frmInfo::frmInfo(Art const& art)
    : m_art(art)
    , m_form(platform::ui::BorderStyle::FixedSingle)
    , Image1(m_form, 0, 0, 250, 250, 0xFFFFFF)
    , Command1(m_form, 184, 264, 65, 25, "OK")
{
    m_form.set_caption("Ιδιότητες");
    m_form.set_control_box(false);
    m_form.set_background(0xFFFFFF);
    m_form.resize(257, 296);
    m_form.center_on_screen();
    // The only control: Enter closes the window as Esc does.
    m_form.set_cancel_button(&Command1);
    m_form.set_default_button(&Command1);
    Command1.on_click([this] { Command1_Click(); });
    for (int k = 1; k <= photo_count; ++k) {
        auto menu = std::make_unique<platform::ui::Menu>();
        menu->add_item(menu_caption(k)); // no action
        menu->add_separator();
        menu->add_item("Ιδιότητες");
        mnuMenu[size_t(k)] = std::move(menu);
    }
}

void frmInfo::Show(platform::ui::Form& owner)
{
    // Image1 stretches its picture to 250 x 250; the pictures are made at that size.
    if (myPhoto >= 1 && myPhoto <= 4)
        Image1.set_image(m_art.Image2[size_t(myPhoto)].to_raster());
    else
        Image1.image().fill(0xFFFFFF);
    m_form.center_on_screen();
    m_form.show_modal(&owner);
}

void frmInfo::Command1_Click() { m_form.unload(); }

}
