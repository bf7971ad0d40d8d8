#include "platform/ui/TextBox.h"
#include "platform/ui/gtk/Internal.h"

namespace platform::ui {

static gboolean on_entry_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data)
{
    auto& handlers = static_cast<TextBox*>(data)->handlers();
    if (!handlers.key_press)
        return FALSE;
    char32_t typed = 0;
    switch (event->keyval) {
    case GDK_KEY_BackSpace:
        typed = 8;
        break;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        typed = 13;
        break;
    default:
        if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))
            return FALSE; // shortcuts (copy, paste) are the box's own
        typed = gdk_keyval_to_unicode(event->keyval);
    }
    if (typed == 0)
        return FALSE;
    auto filter = handlers.key_press;
    char32_t kept = filter(typed);
    if (kept == 0)
        return TRUE;
    if (kept == typed || kept < 32)
        return FALSE;
    // The filter changed the character: type its choice instead.
    char text[8] {};
    g_unichar_to_utf8(kept, text);
    int position = gtk_editable_get_position(GTK_EDITABLE(widget));
    gtk_editable_delete_selection(GTK_EDITABLE(widget));
    position = gtk_editable_get_position(GTK_EDITABLE(widget));
    gtk_editable_insert_text(GTK_EDITABLE(widget), text, -1, &position);
    gtk_editable_set_position(GTK_EDITABLE(widget), position);
    return TRUE;
}

static void on_entry_changed(GtkEditable*, gpointer data)
{
    auto& handlers = static_cast<TextBox*>(data)->handlers();
    if (auto handler = handlers.change)
        handler();
}

static gboolean on_entry_focus_out(GtkWidget*, GdkEventFocus*, gpointer data)
{
    auto& handlers = static_cast<TextBox*>(data)->handlers();
    if (auto handler = handlers.lost_focus)
        handler();
    return FALSE;
}

TextBox::TextBox(Form& form, int left, int top, int width, int height, std::string const& text)
    : Control(form, make_control_impl(gtk_entry_new(), left, top, width, height))
{
    GtkWidget* entry = m_impl->widget;
    // The box takes the size it is given, not the width of its default text.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
    g_signal_connect(entry, "key-press-event", G_CALLBACK(on_entry_key_press), this);
    g_signal_connect(entry, "changed", G_CALLBACK(on_entry_changed), this);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(on_entry_focus_out), this);
}

TextBox::~TextBox() = default;

void TextBox::set_text(std::string const& text) { gtk_entry_set_text(GTK_ENTRY(m_impl->widget), text.c_str()); }

std::string TextBox::text() const { return gtk_entry_get_text(GTK_ENTRY(m_impl->widget)); }

void TextBox::set_alignment(Alignment a)
{
    gtk_entry_set_alignment(GTK_ENTRY(m_impl->widget), a == Alignment::Left ? 0.0f : a == Alignment::Center ? 0.5f : 1.0f);
}

void TextBox::set_font(Font const& font) { apply_font(m_impl->widget, font); }

void TextBox::set_max_length(int characters) { gtk_entry_set_max_length(GTK_ENTRY(m_impl->widget), characters); }

void TextBox::on_key_press(KeyFilter filter) { m_handlers.key_press = std::move(filter); }
void TextBox::on_change(std::function<void()> handler) { m_handlers.change = std::move(handler); }
void TextBox::on_lost_focus(std::function<void()> handler) { m_handlers.lost_focus = std::move(handler); }

}
