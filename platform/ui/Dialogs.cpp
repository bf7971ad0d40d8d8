#include "platform/ui/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/base/DialogNative.h"
#include "platform/ui/gtk/Internal.h"

#include <gtk/gtk.h>

#include <vector>

namespace platform::ui {

static GtkMessageType message_type(Icon icon)
{
    switch (icon) {
    case Icon::Information: return GTK_MESSAGE_INFO;
    case Icon::Warning: return GTK_MESSAGE_WARNING;
    case Icon::Error: return GTK_MESSAGE_ERROR;
    case Icon::Question: return GTK_MESSAGE_QUESTION;
    case Icon::None: break;
    }
    return GTK_MESSAGE_OTHER;
}

// The box's icon, drawn here so that it looks the same with any icon theme
// (the theme's dialog icons are monochrome, and GTK shows none by itself).
static GtkWidget* icon_image(Icon icon)
{
    if (icon == Icon::None)
        return nullptr;
    int const size = 48;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    char const* mark = "i";
    if (icon == Icon::Warning) {
        cairo_move_to(cr, size / 2.0, 3);
        cairo_line_to(cr, size - 2, size - 4);
        cairo_line_to(cr, 2, size - 4);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.98, 0.78, 0.10);
        mark = "!";
    } else {
        cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0 - 2, 0, 2 * G_PI);
        if (icon == Icon::Error) {
            cairo_set_source_rgb(cr, 0.85, 0.15, 0.12);
            mark = "\xC3\x97"; // multiplication sign
        } else {
            cairo_set_source_rgb(cr, 0.15, 0.40, 0.80);
            mark = icon == Icon::Question ? "?" : "i";
        }
    }
    cairo_fill(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 30);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, mark, &extents);
    double y = icon == Icon::Warning ? size - 10 : size / 2.0 + extents.height / 2;
    cairo_move_to(cr, (size - extents.width) / 2 - extents.x_bearing, y);
    if (icon == Icon::Warning)
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    else
        cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, mark);
    cairo_destroy(cr);
    GtkWidget* image = gtk_image_new_from_surface(surface);
    cairo_surface_destroy(surface);
    gtk_widget_show(image);
    return image;
}

static void prepare(GtkWidget* dialog, std::string const& title)
{
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    // Above the kit's own topmost windows (the black video window).
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
}

static DialogResult run_message(DialogRequest const& request)
{
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, message_type(request.icon),
        GTK_BUTTONS_NONE, "%s", request.text.c_str());
    prepare(dialog, title_of(request));
    if (GtkWidget* image = icon_image(request.icon)) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    auto choices = button_choices(request.buttons);
    for (auto const& choice : choices)
        gtk_dialog_add_button(GTK_DIALOG(dialog), choice.caption, int(choice.answer));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog),
        int(request.default_button != Answer::None ? request.default_button : choices.front().answer));
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    DialogResult result;
    result.answer = response > 0 ? Answer(response) : answer_on_close(request.buttons);
    return result;
}

static DialogResult run_input(DialogRequest const& request)
{
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title_of(request).c_str(), nullptr, GTK_DIALOG_MODAL,
        "OK", int(Answer::Ok), "Άκυρο", int(Answer::Cancel), nullptr);
    prepare(dialog, title_of(request));
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    GtkWidget* prompt = gtk_label_new(request.text.c_str());
    gtk_label_set_xalign(GTK_LABEL(prompt), 0);
    gtk_label_set_line_wrap(GTK_LABEL(prompt), TRUE);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), request.default_value.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_start(GTK_BOX(content), prompt, FALSE, FALSE, 6);
    gtk_box_pack_start(GTK_BOX(content), entry, FALSE, FALSE, 6);
    gtk_container_set_border_width(GTK_CONTAINER(content), 8);
    gtk_widget_show_all(content);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), int(Answer::Ok));
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    DialogResult result;
    // An input box answers its text on OK and "" otherwise.
    if (response == int(Answer::Ok)) {
        result.answer = Answer::Ok;
        result.value = gtk_entry_get_text(GTK_ENTRY(entry));
    } else {
        result.answer = Answer::Cancel;
    }
    gtk_widget_destroy(dialog);
    return result;
}

static DialogResult run_folder(DialogRequest const& request)
{
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title_of(request).c_str(), nullptr,
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Άκυρο", int(Answer::Cancel), "OK", int(Answer::Ok), nullptr);
    prepare(dialog, title_of(request));
    if (!request.default_value.empty())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), request.default_value.c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), int(Answer::Ok));
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    DialogResult result;
    result.answer = Answer::Cancel;
    if (response == int(Answer::Ok)) {
        if (char* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            result.answer = Answer::Ok;
            result.value = folder;
            if (result.value.empty() || result.value.back() != '/')
                result.value += '/';
            g_free(folder);
        }
    }
    gtk_widget_destroy(dialog);
    return result;
}

// A box looks as it always does, even before a game's first frame.
void prepare_dialog() { load_pending_theme(); }

DialogResult show_native_dialog(DialogRequest const& request)
{
    switch (request.kind) {
    case DialogRequest::Kind::Message: return run_message(request);
    case DialogRequest::Kind::Input: return run_input(request);
    case DialogRequest::Kind::Folder: return run_folder(request);
    }
    return {};
}

}
