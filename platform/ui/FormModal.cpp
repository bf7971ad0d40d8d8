#include "platform/ui/Form.h"
#include "platform/ui/gtk/Internal.h"

namespace platform::ui {

void Form::show_modal(Form* owner)
{
    auto* window = GTK_WINDOW(m_impl->window);
    gtk_window_set_transient_for(window, owner ? GTK_WINDOW(owner->impl().window) : nullptr);
    gtk_window_set_modal(window, TRUE);
    show();
    activate();
    // The window's own events, the timers and the painting of the others run
    // in here; GTK keeps input away from the other windows while it is modal.
    while (m_impl->loaded)
        gtk_main_iteration_do(TRUE);
    gtk_window_set_modal(window, FALSE);
    gtk_window_set_transient_for(window, nullptr);
}

}
