#include "platform/ui/OptionButton.h"
#include "platform/ui/gtk/Internal.h"

namespace platform::ui {

static void on_toggled(GtkToggleButton* button, gpointer data)
{
    // The classic Click of an option button comes when it becomes chosen.
    auto* impl = static_cast<Control::Impl*>(data);
    if (gtk_toggle_button_get_active(button) && impl->click) {
        auto handler = impl->click;
        handler();
    }
}

// The theme's mark of a chosen option is an SVG picture: the first one shown
// loads librsvg and its libraries on the main thread (about 3.5 ms of a
// first frame). The same dot, in the mark's own colour, drawn by CSS alone;
// the theme still gives the circle, its border and its colours.
static void draw_dot_without_picture(GtkWidget* widget)
{
    static GtkCssProvider* const provider = [] {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_css_provider_load_from_data(made,
            "radio:checked { -gtk-icon-source: radial-gradient(circle, currentColor 3px, alpha(currentColor, 0) 3.5px); }", -1,
            nullptr);
        return made;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

static GtkWidget* make_radio(std::string const& caption, OptionButton* group)
{
    GtkWidget* first = group ? group->impl().widget : nullptr;
    GtkWidget* radio = first ? gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(first), caption.c_str())
                             : gtk_radio_button_new_with_label(nullptr, caption.c_str());
    draw_dot_without_picture(radio);
    return radio;
}

OptionButton::OptionButton(Form& form, int left, int top, int width, int height, std::string const& caption,
    OptionButton* group)
    : Control(form, make_control_impl(make_radio(caption, group), left, top, width, height))
{
    m_impl->clicks_from_signal = true;
    g_signal_connect(m_impl->widget, "toggled", G_CALLBACK(on_toggled), m_impl.get());
    // A long caption wraps inside the button's width.
    if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(m_impl->widget)); label && GTK_IS_LABEL(label))
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
}

OptionButton::~OptionButton() = default;

void OptionButton::set_value(bool chosen) { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m_impl->widget), chosen); }

bool OptionButton::value() const { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(m_impl->widget)); }

void OptionButton::set_font(Font const& font) { apply_font(m_impl->widget, font); }

}
