#include "platform/ui/Frame.h"
#include "platform/ui/gtk/Internal.h"

#include <pango/pangocairo.h>

namespace platform::ui {

static gboolean on_frame_draw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    auto* frame = static_cast<Frame*>(data);
    if (frame->caption().empty())
        return TRUE;
    int const width = gtk_widget_get_allocated_width(widget);
    int const height = gtk_widget_get_allocated_height(widget);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, frame->font().family.c_str());
    pango_font_description_set_absolute_size(description, frame->font().size_points * 96.0 / 72.0 * PANGO_SCALE);
    pango_font_description_set_weight(description, frame->font().bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, frame->caption().c_str(), -1);
    int text_width = 0, text_height = 0;
    pango_layout_get_pixel_size(layout, &text_width, &text_height);
    double const line = text_height / 2 + 0.5;
    // The etched border: a grey line with a white one beside it, broken
    // where the caption stands.
    for (auto [offset, grey] : { std::pair { 0.0, 0.63 }, std::pair { 1.0, 1.0 } }) {
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 6, line + offset);
        cairo_line_to(cr, 0.5 + offset, line + offset);
        cairo_line_to(cr, 0.5 + offset, height - 1.5 + offset);
        cairo_line_to(cr, width - 1.5 + offset, height - 1.5 + offset);
        cairo_line_to(cr, width - 1.5 + offset, line + offset);
        cairo_line_to(cr, 10 + text_width, line + offset);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 8, 0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(description);
    g_object_unref(layout);
    return TRUE;
}

Frame::Frame(Form& form, int left, int top, int width, int height, std::string const& caption)
    : Control(form, make_control_impl(gtk_drawing_area_new(), left, top, width, height))
    , m_caption(caption)
{
    g_signal_connect(m_impl->widget, "draw", G_CALLBACK(on_frame_draw), this);
}

Frame::~Frame() = default;

void Frame::add(Control& member)
{
    m_members.push_back(&member);
    member.set_hidden_by_container(!shows_members());
}

void Frame::set_caption(std::string const& caption)
{
    m_caption = caption;
    gtk_widget_queue_draw(m_impl->widget);
}

bool Frame::shows_members() const { return m_impl->visible && !m_impl->hidden_by_container; }

void Frame::visibility_changed()
{
    for (Control* member : m_members)
        member->set_hidden_by_container(!shows_members());
}

}
