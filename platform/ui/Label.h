#pragma once

// A label: text in a font with an alignment, optional single border and
// colours; or, made transparent with no text, an invisible hot-spot that only
// receives the mouse (on_mouse_down etc. of Control).

#include "platform/ui/Control.h"

#include <string>

namespace platform::ui {

enum class Alignment { Left, Right, Center };
enum class LabelBorder { None, FixedSingle };
enum class BackStyle { Transparent, Opaque };

struct Font {
    std::string family = "Liberation Sans"; // "Arial" on the classic platform
    double size_points = 8.25;              // points at 96 dpi
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class Label final : public Control {
public:
    Label(Form&, int left, int top, int width, int height, std::string const& text = {});
    ~Label() override;

    void set_text(std::string const&);
    std::string const& text() const { return m_text; }
    void set_font(Font const&);
    void set_alignment(Alignment);
    void set_border(LabelBorder);
    void set_back_style(BackStyle);
    void set_foreground(Color);
    void set_background(Color);
    void set_word_wrap(bool);

    struct Style {
        Font font;
        Alignment alignment = Alignment::Left;
        LabelBorder border = LabelBorder::None;
        BackStyle back_style = BackStyle::Opaque;
        Color foreground = 0x000000;
        Color background = 0xF0F0F0;
        bool word_wrap = true;
    };
    Style const& style() const { return m_style; }
    // Grown to the whole text where it needs more room than the label has
    // (the part outside is cut off on screen).
    Rect shown_bounds() const override;

private:
    void changed();
    std::string m_text;
    Style m_style;
};

}
