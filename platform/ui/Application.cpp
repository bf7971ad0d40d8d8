#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/base/X11Display.h"
#include "platform/ui/gtk/Internal.h"
#include "platform/sys/Library.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <malloc.h>
#include <thread>
#include <unistd.h>

// The compiled-in empty theme (FirstFrameTheme.c, made at build time).
extern "C" void morvane_first_frame_theme_register_resource(void);

namespace platform::ui {

namespace sys = platform::sys;

static bool s_initialized = false;
static bool s_theme_after_first_frame = false;
static bool s_theme_pending = false;
static bool s_prepare_text = false;

void load_theme_after_first_frame() { s_theme_after_first_frame = true; }
void prepare_text_while_starting() { s_prepare_text = true; }

namespace {

// Work started beside the toolkit's start, waited for at exit (a library
// must not be unloaded under it).
struct StartingWork {
    std::thread thread;
    ~StartingWork()
    {
        if (thread.joinable())
            thread.join();
    }
};
StartingWork s_starting_work;

// GTK's own theme draws its radio and check marks from SVG pictures: the
// first one loads librsvg (with its libraries, through gdk-pixbuf's SVG
// loader) and starts it. Loaded here by hand, never through GModule: held
// here while waiting for the dynamic loader's lock, GModule's own lock
// deadlocks with a library being loaded on the main thread meanwhile whose
// constructor opens a module (libsoup, under the browser engine).
void load_svg_library()
{
    static auto& library = *new auto(sys::Library::load("librsvg-2.so.2")); // kept: gdk-pixbuf's loader uses it
    if (library.is_error())
        return;
    using Parse = void* (*)(unsigned char const*, unsigned long, void**);
    auto parse = reinterpret_cast<Parse>(library.value().symbol("rsvg_handle_new_from_data"));
    if (!parse)
        return;
    static char const picture[] = "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>";
    if (void* handle = parse(reinterpret_cast<unsigned char const*>(picture), sizeof picture - 1, nullptr))
        g_object_unref(handle);
}

}

// The desktop theme, when its reading was put off: with GTK_THEME gone again,
// a change notice of the theme's name makes GTK read the theme the desktop
// names (its default, Adwaita, when it names none) and restyle every widget.
void load_pending_theme()
{
    if (!s_theme_pending)
        return;
    s_theme_pending = false;
    g_object_notify(G_OBJECT(gtk_settings_get_default()), "gtk-theme-name");
}

void load_pending_theme_soon()
{
    if (!s_theme_pending)
        return;
    static bool scheduled = false;
    if (scheduled)
        return;
    scheduled = true;
    // After the frame being drawn has reached the X server.
    g_idle_add_full(G_PRIORITY_LOW, [](gpointer) -> gboolean {
        gdk_display_flush(gdk_display_get_default());
        load_pending_theme();
        return G_SOURCE_REMOVE; }, nullptr, nullptr);
}

ErrorOr<void> initialize(int argc, char** argv, Graphics graphics)
{
    if (s_initialized)
        return {};
    // Making cairo's font map starts pango's own thread that reads the font
    // configuration and its caches; GTK uses this same map later.
    if (s_prepare_text)
        (void)pango_cairo_font_map_get_default();
    // GDK reads this when it opens the display.
    if (graphics == Graphics::CairoOnly && !getenv("GDK_GL"))
        setenv("GDK_GL", "disable", 1);
    // The kit draws on X11 only (XWayland on Wayland desktops).
    if (char const* backend = getenv("GDK_BACKEND"); backend && strcmp(backend, "x11") != 0)
        unsetenv("GDK_BACKEND");
    gdk_set_allowed_backends("x11");
    // Window names reach X as UTF-8 and, for WM_NAME (which tools such as
    // xdotool search), as compound text converted through the character
    // type locale: it must be a UTF-8 one even when the environment names
    // none. Number formatting and parsing stay in the C locale.
    gtk_disable_setlocale();
    setlocale(LC_ALL, "");
    if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        setlocale(LC_CTYPE, "C.UTF-8");
    setlocale(LC_NUMERIC, "C");
    // GTK reads the theme named by GTK_THEME when it makes its settings:
    // for a theme put off, the empty one compiled in, named only for that
    // moment so that no child program inherits it.
    bool const put_off_theme = s_theme_after_first_frame && !getenv("GTK_THEME");
    if (put_off_theme) {
        morvane_first_frame_theme_register_resource();
        setenv("GTK_THEME", "MorvaneFirstFrame", 1);
    }
    bool const opened = gtk_init_check(&argc, &argv);
    if (put_off_theme) {
        if (opened)
            (void)gtk_settings_get_default();
        unsetenv("GTK_THEME");
        s_theme_pending = opened;
    }
    if (!opened)
        return Error { 1, "cannot open the X display (DISPLAY is unset or unreachable)" };
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        return Error { 1, "the display is not an X11 display" };
    // Beside the theme's reading (at the first widget), which loads no
    // library: begun earlier it would wait on GTK's own loading.
    if (s_prepare_text)
        s_starting_work.thread = std::thread(load_svg_library);
    s_initialized = true;
    return {};
}

bool is_initialized() { return s_initialized; }

void run() { gtk_main(); }

void quit()
{
    if (gtk_main_level() > 0)
        gtk_main_quit();
}

void do_events()
{
    if (!s_initialized)
        return;
    // Runs what is pending, but returns after about one timer period even when
    // more keeps arriving (a timer whose handler outlasts its period is ready
    // again at once), so that a wait loop built on it always gets control back.
    int64_t const until = g_get_monotonic_time() + 10000;
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
        if (g_get_monotonic_time() >= until)
            break;
    }
}

void pause_with_events(int ms)
{
    if (!s_initialized) {
        g_usleep(gulong(std::max(ms, 0)) * 1000);
        return;
    }
    bool over = false;
    auto end = [](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
    };
    g_timeout_add_full(G_PRIORITY_HIGH, guint(std::max(ms, 0)), end, &over, nullptr);
    while (!over)
        gtk_main_iteration_do(TRUE);
}

void wait_for_events()
{
    if (s_initialized)
        gtk_main_iteration_do(TRUE);
}

void release_unused_memory() { malloc_trim(0); }

void end_program(int status)
{
    if (s_initialized) {
        GdkDisplay* display = gdk_display_get_default();
        gdk_display_flush(display);
        XSync(gdk_x11_display_get_xdisplay(display), False);
    }
    _exit(status);
}

}

namespace platform::ui {

Display* x11_display()
{
    if (!s_initialized)
        return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

}
