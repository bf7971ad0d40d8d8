#include "platform/ui/CommandButton.h"
#include "platform/ui/gtk/Internal.h"

namespace platform::ui {

static void on_button_clicked(GtkButton*, gpointer data)
{
    static_cast<CommandButton*>(data)->click();
}

CommandButton::CommandButton(Form& form, int left, int top, int width, int height, std::string const& caption)
    : Control(form,
          make_control_impl(caption.empty() ? gtk_button_new() : gtk_button_new_with_label(caption.c_str()), left, top, width,
              height))
    , m_caption(caption)
{
    m_impl->clicks_from_signal = true;
    // Keyboard focus stays with the form, so Return and Space never press a
    // button the user cannot see.
    gtk_widget_set_can_focus(m_impl->widget, FALSE);
    g_signal_connect(m_impl->widget, "clicked", G_CALLBACK(on_button_clicked), this);
}

CommandButton::~CommandButton() = default;

void CommandButton::set_caption(std::string const& caption)
{
    m_caption = caption;
    gtk_button_set_label(GTK_BUTTON(m_impl->widget), caption.c_str());
}

void CommandButton::click()
{
    if (!m_impl->enabled || !m_impl->click)
        return;
    auto handler = m_impl->click;
    handler();
}

}
