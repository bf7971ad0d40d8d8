#include "platform/ui/ListBox.h"
#include "platform/ui/gtk/Internal.h"

namespace platform::ui {

struct ListBox::Rows {
    GtkWidget* list = nullptr; // the GtkListBox inside the scrolled frame
};

// A list selects its first row as soon as it gets the keyboard focus; the
// classic list starts with no selection. So rows become selectable only once
// the user presses a button or a key in the list (or the program selects).
static void allow_selection(GtkWidget* list)
{
    if (gtk_list_box_get_selection_mode(GTK_LIST_BOX(list)) != GTK_SELECTION_SINGLE)
        gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_SINGLE);
}

static gboolean on_list_input(GtkWidget* list, GdkEvent*, gpointer)
{
    allow_selection(list);
    return FALSE;
}

static GtkWidget* make_scrolled_list()
{
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    GtkWidget* list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_NONE);
    gtk_widget_add_events(list, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
    g_signal_connect(list, "button-press-event", G_CALLBACK(on_list_input), nullptr);
    g_signal_connect(list, "key-press-event", G_CALLBACK(on_list_input), nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), list); // inside a viewport the window adds
    gtk_widget_show_all(scrolled);
    return scrolled;
}

ListBox::ListBox(Form& form, int left, int top, int width, int height)
    : Control(form, make_control_impl(make_scrolled_list(), left, top, width, height))
    , m_rows(std::make_unique<Rows>())
{
    GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(m_impl->widget));
    m_rows->list = gtk_bin_get_child(GTK_BIN(viewport));
}

ListBox::~ListBox() = default;

void ListBox::add_item(std::string const& text)
{
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_widget_show(label);
    gtk_list_box_insert(GTK_LIST_BOX(m_rows->list), label, -1);
    m_items.push_back(text);
}

void ListBox::clear()
{
    GList* children = gtk_container_get_children(GTK_CONTAINER(m_rows->list));
    for (GList* c = children; c; c = c->next)
        gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    m_items.clear();
}

int ListBox::list_index() const
{
    GtkListBoxRow* row = gtk_list_box_get_selected_row(GTK_LIST_BOX(m_rows->list));
    return row ? gtk_list_box_row_get_index(row) : -1;
}

void ListBox::set_list_index(int index)
{
    GtkListBoxRow* row = index >= 0 ? gtk_list_box_get_row_at_index(GTK_LIST_BOX(m_rows->list), index) : nullptr;
    if (row) {
        allow_selection(m_rows->list);
        gtk_list_box_select_row(GTK_LIST_BOX(m_rows->list), row);
    }
    else
        gtk_list_box_unselect_all(GTK_LIST_BOX(m_rows->list));
}

void ListBox::set_font(Font const& font) { apply_font(m_rows->list, font); }

}
