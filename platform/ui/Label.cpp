#include "platform/ui/Label.h"
#include "platform/ui/gtk/Internal.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace platform::ui {

static void paint_label(Label&, cairo_t*);

static gboolean on_label_draw(GtkWidget*, cairo_t* cr, gpointer data)
{
    paint_label(*static_cast<Label*>(data), cr);
    return TRUE;
}

static GtkWidget* make_label_widget()
{
    // An input-only event window over the control takes its mouse events; a
    // windowless drawing area inside paints the text, so a transparent label
    // shows what lies beneath it.
    GtkWidget* box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    gtk_event_box_set_above_child(GTK_EVENT_BOX(box), TRUE);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_has_window(area, FALSE);
    gtk_container_add(GTK_CONTAINER(box), area);
    gtk_widget_show(area);
    return box;
}

Label::Label(Form& form, int left, int top, int width, int height, std::string const& text)
    : Control(form, make_control_impl(make_label_widget(), left, top, width, height))
    , m_text(text)
{
    GtkWidget* area = gtk_bin_get_child(GTK_BIN(m_impl->widget));
    g_signal_connect(area, "draw", G_CALLBACK(on_label_draw), this);
}

Label::~Label()
{
    GtkWidget* area = gtk_bin_get_child(GTK_BIN(m_impl->widget));
    if (area)
        g_signal_handlers_disconnect_by_data(area, this);
}

// The label's text laid out as it is drawn, wrapped at `width` pixels.
static void set_up_layout(Label const& label, PangoLayout* layout, int width)
{
    auto const& s = label.style();
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, s.font.family.c_str());
    pango_font_description_set_size(font, int(s.font.size_points * PANGO_SCALE));
    pango_font_description_set_weight(font, s.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, s.font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (s.font.underline) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, label.text().c_str(), -1);
    pango_layout_set_width(layout, std::max(width, 1) * PANGO_SCALE);
    if (s.word_wrap)
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    else
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(layout, s.alignment == Alignment::Center ? PANGO_ALIGN_CENTER
            : s.alignment == Alignment::Right                         ? PANGO_ALIGN_RIGHT
                                                                      : PANGO_ALIGN_LEFT);
}

static void paint_label(Label& label, cairo_t* cr)
{
    auto const& s = label.style();
    int w = label.width(), h = label.height();
    if (s.back_style == BackStyle::Opaque) {
        set_source_color(cr, s.background);
        cairo_paint(cr);
    }
    int inset = 0;
    if (s.border == LabelBorder::FixedSingle) {
        set_source_color(cr, 0x000000);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
        inset = 2;
    }
    if (label.text().empty())
        return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    set_up_layout(label, layout, w - 2 * inset);
    cairo_rectangle(cr, inset, inset, w - 2 * inset, h - 2 * inset);
    cairo_clip(cr);
    set_source_color(cr, s.foreground);
    cairo_move_to(cr, inset, inset);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

Rect Label::shown_bounds() const
{
    Rect shown = Control::shown_bounds();
    if (m_text.empty())
        return shown;
    int const inset = m_style.border == LabelBorder::FixedSingle ? 2 : 0;
    // Measured as paint_label draws: with cairo's font map, not the widget's.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    set_up_layout(*this, layout, width() - 2 * inset);
    PangoRectangle logical {};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // Without wrapping a line runs on past the label; centred or right-aligned
    // text may start left of it.
    int const right = logical.x + logical.width + inset;
    int const bottom = logical.y + logical.height + inset;
    shown.x += std::min(0, logical.x);
    shown.width = std::max(shown.width, right) - std::min(0, logical.x);
    shown.height = std::max(shown.height, bottom);
    return shown;
}

void Label::changed() { gtk_widget_queue_draw(m_impl->widget); }
void Label::set_text(std::string const& text) { m_text = text; changed(); }
void Label::set_font(Font const& font) { m_style.font = font; changed(); }
void Label::set_alignment(Alignment a) { m_style.alignment = a; changed(); }
void Label::set_border(LabelBorder b) { m_style.border = b; changed(); }
void Label::set_back_style(BackStyle b) { m_style.back_style = b; changed(); }
void Label::set_foreground(Color c) { m_style.foreground = c; changed(); }
void Label::set_background(Color c) { m_style.background = c; changed(); }
void Label::set_word_wrap(bool on) { m_style.word_wrap = on; changed(); }
}
