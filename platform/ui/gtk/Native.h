#pragma once

// For the platform layers that embed GTK widgets in a kit window (the video
// widget, the web view). Only code inside platform/ includes this header.

#include <gtk/gtk.h>

namespace platform::ui {

class Form;

// The container that fills the form's inner area: a GtkLayout (like a
// GtkFixed, but children outside the form are clipped instead of growing it).
// Put a widget at x, y with gtk_layout_put(GTK_LAYOUT(c), w, x, y), size it with
// gtk_widget_set_size_request(w, width, height), move it with gtk_layout_move.
// Widgets added later lie above the form's earlier controls.
//
// After form.set_native_container(NativeContainer::Fixed) it is instead a
// GtkFixed covering the form (inside the layout, so it clips the same way):
// gtk_fixed_put / gtk_fixed_move. The video player's window uses that.
GtkWidget* native_container(Form&);

// The form's GtkWindow.
GtkWidget* native_window(Form&);

}
