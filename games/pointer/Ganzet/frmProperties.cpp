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

void frmProperties::Show(platform::ui::Form& owner, int32_t number)
{
    // The number in the middle of the window's inner area: a third of the
    // free width to its left, half the free height above it.
    auto& image = picMain.image();
    image.fill(back_colour);
    std::string text = std::to_string(number);
    auto font = number_font();
    auto size = platform::ui::measure_text(text, font);
    platform::ui::draw_text(image, (inner_width - size.width) / 3, (inner_height - size.height) / 2, text, font, 0xFFFFFF);
    // Centred on its owner.
    m_form.move(owner.left() + (owner.width() - inner_width) / 2, owner.top() + (owner.height() - inner_height) / 2);
    m_form.show_modal(&owner);
}

}
