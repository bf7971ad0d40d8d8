#include "platform/ui/Form.h"
#include "platform/ui/gtk/Internal.h"

#include <algorithm>

namespace platform::ui {

// The polygon is filled without antialiasing onto a one-bit picture, and the
// region of its set pixels becomes the window's X shape and its input shape,
// so clicks outside go to the window below.
void Form::set_outline(std::span<Point const> polygon)
{
    GtkWidget* window = m_impl->window;
    if (polygon.size() < 3) {
        gtk_widget_shape_combine_region(window, nullptr);
        gtk_widget_input_shape_combine_region(window, nullptr);
        return;
    }
    int width = 1, height = 1;
    for (auto const& p : polygon) {
        width = std::max(width, p.x + 1);
        height = std::max(height, p.y + 1);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_move_to(cr, polygon[0].x, polygon[0].y);
    for (size_t i = 1; i < polygon.size(); ++i)
        cairo_line_to(cr, polygon[i].x, polygon[i].y);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_region_t* region = gdk_cairo_region_create_from_surface(surface);
    gtk_widget_shape_combine_region(window, region);
    gtk_widget_input_shape_combine_region(window, region);
    cairo_region_destroy(region);
    cairo_surface_destroy(surface);
}

void Form::set_control_box(bool on) { gtk_window_set_deletable(GTK_WINDOW(m_impl->window), on); }

}
