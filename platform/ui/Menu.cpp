#include "platform/ui/Menu.h"

#include <gtk/gtk.h>

namespace platform::ui {

struct Menu::Impl {
    GtkWidget* menu = nullptr;
    std::optional<int> chosen;
    bool closed = false;
};

struct ItemData {
    Menu::Impl* impl;
    int index;
};

static void on_activate(GtkMenuItem*, gpointer data)
{
    auto* item = static_cast<ItemData*>(data);
    item->impl->chosen = item->index;
}

static void on_deactivate(GtkMenuShell*, gpointer data) { static_cast<Menu::Impl*>(data)->closed = true; }

Menu::Menu()
    : m_impl(std::make_unique<Impl>())
{
    m_impl->menu = gtk_menu_new();
    g_object_ref_sink(m_impl->menu);
    g_signal_connect(m_impl->menu, "deactivate", G_CALLBACK(on_deactivate), m_impl.get());
}

Menu::~Menu()
{
    g_signal_handlers_disconnect_by_data(m_impl->menu, m_impl.get());
    gtk_widget_destroy(m_impl->menu);
    g_object_unref(m_impl->menu);
}

int Menu::add_item(std::string const& caption)
{
    int index = count();
    m_items.push_back({ caption, false });
    GtkWidget* item = gtk_menu_item_new_with_label(caption.c_str());
    g_signal_connect_data(item, "activate", G_CALLBACK(on_activate), new ItemData { m_impl.get(), index },
        [](gpointer data, GClosure*) { delete static_cast<ItemData*>(data); }, GConnectFlags(0));
    gtk_menu_shell_append(GTK_MENU_SHELL(m_impl->menu), item);
    gtk_widget_show(item);
    return index;
}

int Menu::add_separator()
{
    int index = count();
    m_items.push_back({ {}, true });
    GtkWidget* item = gtk_separator_menu_item_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(m_impl->menu), item);
    gtk_widget_show(item);
    return index;
}

std::optional<int> Menu::popup()
{
    m_impl->chosen.reset();
    m_impl->closed = false;
    m_open = true;
    // At the pointer, as the event being handled (the press) says.
    GdkEvent* event = gtk_get_current_event();
    gtk_menu_popup_at_pointer(GTK_MENU(m_impl->menu), event);
    if (event)
        gdk_event_free(event);
    // An item's "activate" comes in the same dispatch as the menu's
    // "deactivate", so the choice is known when the loop ends.
    while (!m_impl->closed && gtk_widget_get_visible(m_impl->menu))
        gtk_main_iteration_do(TRUE);
    m_open = false;
    return m_impl->chosen;
}

}
