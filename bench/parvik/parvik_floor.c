/* The floor for Parvik's page: a bare WebKitGTK 4.1 window with the settings
 * Parvik's view uses (ephemeral context, document-viewer cache, sandbox, no
 * DMA-BUF renderer, no hardware acceleration, no developer extras, WebGL,
 * console messages or page cache), full screen and without a frame as Parvik
 * is on a 1024x768 screen, showing the same page with the theme folder as its
 * base.
 *   parvik_floor PAGE.html THEME_FOLDER
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    gchar *page = NULL;
    if (!g_file_get_contents(argv[1], &page, NULL, NULL))
        return 1;
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    gdk_set_allowed_backends("x11");
    gtk_init(&argc, &argv);

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GdkRectangle screen;
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    gtk_window_set_default_size(GTK_WINDOW(window), screen.width, screen.height);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    WebKitWebContext *context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, NULL));
    WebKitSettings *settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    gtk_container_add(GTK_CONTAINER(window), view);

    gchar *base = g_filename_to_uri(argv[2], NULL, NULL);
    gchar *base_folder = g_str_has_suffix(base, "/") ? g_strdup(base) : g_strconcat(base, "/", NULL);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, base_folder);
    gtk_widget_show_all(window);
    gtk_window_maximize(GTK_WINDOW(window));
    gtk_main();
    return 0;
}
