// A game that loads the desktop theme after its first frame: GTK starts with
// the empty theme, the desktop theme is there once the first frame is out,
// and a box shown before that frame loads it first.

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace platform::ui;
using namespace std::chrono_literals;

// A button's padding comes from the theme: 0 in the empty one.
int button_padding(GtkWidget* button)
{
    GtkStyleContext* style = gtk_widget_get_style_context(button);
    GtkBorder padding {};
    gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
    return padding.left;
}

void pump_for(std::chrono::milliseconds time)
{
    auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until)
        do_events();
}

// Runs `scenario` in a child process of its own (the toolkit starts once in a
// process) on the session's display; its exit code says what failed.
int in_child(testsupport::XSession const& session, int (*scenario)())
{
    pid_t child = fork();
    if (child == 0) {
        for (auto const& [name, value] : session.environment())
            setenv(name.c_str(), value.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("GTK_THEME");
        load_theme_after_first_frame();
        if (initialize(0, nullptr, Graphics::CairoOnly).is_error())
            _exit(10);
        _exit(scenario());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(FirstFrameTheme, TheDesktopThemeArrivesRightAfterTheFirstFrame)
{
    auto session = testsupport::XSession::start(800, 600);
    ASSERT_TRUE(session);
    EXPECT_EQ(in_child(*session, [] {
        GtkWidget* probe = gtk_button_new_with_label("x");
        if (button_padding(probe) != 0)
            return 1; // the desktop theme was read before the first frame
        if (getenv("GTK_THEME"))
            return 2; // a child program would inherit the empty theme
        Form form(BorderStyle::None);
        form.set_background(0x000000);
        form.set_bounds(0, 0, 200, 100);
        form.show();
        // The first frame comes when a loaded machine gets to it: the events
        // are pumped until the theme is there (within a bound).
        auto until = std::chrono::steady_clock::now() + 30s;
        while (button_padding(probe) == 0 && std::chrono::steady_clock::now() < until)
            pump_for(10ms);
        return button_padding(probe) > 0 ? 0 : 3;
    }), 0);
}

TEST(FirstFrameTheme, ABoxBeforeTheFirstFrameLoadsTheThemeFirst)
{
    auto session = testsupport::XSession::start(800, 600);
    ASSERT_TRUE(session);
    EXPECT_EQ(in_child(*session, [] {
        GtkWidget* probe = gtk_button_new_with_label("x");
        int seen = -1;
        set_dialog_script([&](DialogRequest const&) {
            pump_for(200ms);
            seen = button_padding(probe);
            return DialogResult {};
        });
        message_box("Το παιχνίδι εκτελείται ήδη");
        return seen > 0 ? 0 : 4;
    }), 0);
}

}
