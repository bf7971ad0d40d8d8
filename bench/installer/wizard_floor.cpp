// The floor for the wizard's first frame: a bare GTK 3 window of the wizard's
// size and caption, fixed and centred, that paints the same banner at its top
// and nothing else.
//   wizard_floor

#include "art/installer/InstallerArt.h"

#include <gtk/gtk.h>

namespace {

constexpr int kWidth = 794, kHeight = 575;

gboolean draw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* banner = static_cast<cairo_surface_t*>(data);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, banner, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

}

int main(int argc, char** argv)
{
    gdk_set_allowed_backends("x11");
    gtk_init(&argc, &argv);
    auto const& picture = art::installer::picBanner;
    cairo_surface_t* banner = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.pixels)), CAIRO_FORMAT_RGB24, picture.width,
        picture.height, picture.width * 4);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Morvane Quintral Installer");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, kWidth, kHeight);
    g_signal_connect(area, "draw", G_CALLBACK(draw), banner);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
