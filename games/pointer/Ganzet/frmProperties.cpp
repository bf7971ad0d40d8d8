#include "games/pointer/Ganzet/frmProperties.h"

#include "platform/ui/TextRender.h"

#include <string>

namespace ganzet {

constexpr int inner_width = 242;
constexpr int inner_height = 142;
constexpr platform::Color back_colour = platform::rgb(0, 51, 102);

platform::ui::Font frmProperties::number_font()
{
    platform::ui::Font font;
    font.family = "Book Antiqua";
    font.size_points = 99.75;
    return font;
}

frmProperties::frmProperties()
    : m_form(platform::ui::BorderStyle::FixedSingle)
    , Command1(m_form, 0, 0, 25, 25) // covered by the picture box; Esc presses it
    , picMain(m_form, 0, 0, 243, 144, back_colour)
{
    m_form.set_caption("Ιδιότητες");
    m_form.resize(inner_width, inner_height);
    m_form.set_cancel_button(&Command1);
    Command1.on_click([this] { m_form.unload(); });
    mnuRightClick.add_item("Κρυμμένος αριθμός"); // no action
    mnuRightClick.add_separator();
    mnuRightClick.add_item("Ιδιότητες");
}

platform::Raster frmProperties::number_picture(int32_t number)
{
    // Placed by the window's inner size (the picture box's scale), drawn on the box.
    platform::Raster image(243, 144, back_colour);
    std::string text = std::to_string(number);
    auto font = number_font();
    auto size = platform::ui::measure_text(text, font);
    platform::ui::draw_text(image, (inner_width - size.width) / 3, (inner_height - size.height) / 2, text, font, 0xFFFFFF);
    return image;
}

void frmProperties::Show(platform::ui::Form& owner, int32_t number)
{
    picMain.set_image(number_picture(number));
    // Centred on its owner.
    m_form.move(owner.left() + (owner.width() - inner_width) / 2, owner.top() + (owner.height() - inner_height) / 2);
    m_form.show_modal(&owner);
}

}
