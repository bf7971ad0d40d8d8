// The player in a real window on a private X display, playing the kit's own
// tutorial video the way the tutorial window does.

#include "platform/media/MediaPlayer.h"
#include "platform/media/gtk/GstPlayer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::media::MediaPlayer;
namespace PlayState = platform::media::PlayState;

std::string const video = std::string(MORVANE_BUILD_DIR) + "/kit/Games/videos/click.avi";

void pump()
{
    while (g_main_context_iteration(nullptr, FALSE)) { }
}

// The tutorial window's layout on a 1024 x 768 screen: the 700 x 608 player
// at left 162, top 75, on black.
constexpr int player_left = 162, player_top = 75, player_width = 700, player_height = 608;

// One display for the whole test program: GTK connects to a display once per
// process.
testsupport::XSession* display()
{
    static std::unique_ptr<testsupport::XSession> session = [] {
        auto started = testsupport::XSession::start(1024, 768);
        if (started) {
            for (auto const& [name, value] : started->environment())
                setenv(name.c_str(), value.c_str(), 1);
            // The toolkit's start, as every kit program makes it.
            if (platform::ui::initialize(0, nullptr).is_error())
                started.reset();
        }
        return started;
    }();
    return session.get();
}

class MediaPlayerWindow : public testing::Test {
protected:
    void SetUp() override
    {
        session = display();
        ASSERT_TRUE(session);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_move(GTK_WINDOW(window), 0, 0);
        gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
        auto* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "window { background: black; }", -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(css);
        fixed = gtk_fixed_new();
        gtk_container_add(GTK_CONTAINER(window), fixed);
        gtk_widget_show_all(window);
        pump();
    }

    void TearDown() override
    {
        player.reset();
        if (window)
            gtk_widget_destroy(window);
        pump();
    }

    // Made and set up as the tutorial window does.
    void make_player(bool auto_start)
    {
        auto created = platform::media::create_in_container(fixed);
        ASSERT_FALSE(created.is_error()) << created.error().message;
        player = created.release_value();
        player->on_status_change([this] { states.push_back(player->playState()); });
        player->set_left(player_left);
        player->set_top(player_top);
        player->set_autoStart(false);
        player->set_balance(0);
        player->set_mute(false);
        player->set_volume(75);
        player->set_stretchToFit(false);
        player->set_uiMode("full");
        player->set_width(player_width);
        player->set_height(player_height);
        player->set_autoStart(auto_start);
        player->set_visible(true);
    }

    template<typename Condition>
    bool wait_for(Condition condition, int seconds = 10)
    {
        return testsupport::eventually([&] { pump(); return condition(); }, std::chrono::seconds(seconds));
    }

    // A pixel of the screen as the X server shows it, 0xRRGGBB.
    uint32_t screen_pixel(int x, int y)
    {
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
        if (!shot)
            return 0xFFFFFFFF;
        guchar const* p = gdk_pixbuf_get_pixels(shot);
        uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        g_object_unref(shot);
        return rgb;
    }

    // The meadow of the video's playing field, left of the pond.
    bool shows_the_field()
    {
        uint32_t p = screen_pixel(player_left + 100, player_top + 100);
        int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        return g > 120 && g > r + 20 && g > b + 40;
    }

    testsupport::XSession* session = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* fixed = nullptr;
    std::unique_ptr<MediaPlayer> player;
    std::vector<int> states;
};

TEST_F(MediaPlayerWindow, PlaysTheTutorialToTheEndAndHoldsTheLastFrame)
{
    ASSERT_TRUE(std::ifstream(video).good()) << video;
    make_player(true);
    // The tutorial window's handler: at the end, show the last frame.
    player->on_status_change([this] {
        states.push_back(player->playState());
        if ((player->playState() == PlayState::Stopped || player->playState() == PlayState::MediaEnded) && player->currentItem())
            player->set_current_position(player->currentItem()->duration);
    });
    auto opened = player->set_url(video);
    ASSERT_FALSE(opened.is_error()) << opened.error().message;

    ASSERT_TRUE(wait_for([&] { return player->playState() == PlayState::Playing; }, 5));
    ASSERT_TRUE(player->currentItem());
    double duration = player->currentItem()->duration;
    EXPECT_GT(duration, 3.0);
    EXPECT_LT(duration, 6.5);
    EXPECT_TRUE(wait_for([&] { return shows_the_field(); }, 3)) << std::hex << screen_pixel(player_left + 100, player_top + 100);
    ASSERT_TRUE(wait_for([&] { return player->playState() == PlayState::MediaEnded; }, 10));
    EXPECT_EQ(states.back(), PlayState::MediaEnded);
    EXPECT_EQ(states[states.size() - 2], PlayState::Playing);

    // Holding the last frame raises no further state changes (the handler
    // above would otherwise seek again and again).
    size_t changes = states.size();
    wait_for([] { return false; }, 1);
    EXPECT_EQ(states.size(), changes);
    EXPECT_DOUBLE_EQ(player->current_position(), duration);
    EXPECT_TRUE(shows_the_field());
    EXPECT_EQ(screen_pixel(player_left - 5, player_top + 100), 0x000000u);
    session->screenshot(testsupport::make_test_folder("media_player") + "last_frame.png");
}

TEST_F(MediaPlayerWindow, WithoutAutoStartWaitsAndShowsAnySeekedFrame)
{
    make_player(false);
    ASSERT_FALSE(player->set_url(video).is_error());
    ASSERT_TRUE(wait_for([&] { return player->playState() == PlayState::Ready; }, 5));
    ASSERT_TRUE(player->currentItem());
    double duration = player->currentItem()->duration;
    EXPECT_GT(duration, 0);

    player->set_current_position(duration);
    EXPECT_TRUE(wait_for([&] { return shows_the_field(); }, 3));
    EXPECT_DOUBLE_EQ(player->current_position(), duration);
    EXPECT_EQ(player->playState(), PlayState::Ready);

    player->set_current_position(1.0);
    EXPECT_TRUE(wait_for([&] { return std::abs(player->current_position() - 1.0) < 0.05; }, 3)) << player->current_position();
    player->play();
    EXPECT_TRUE(wait_for([&] { return player->playState() == PlayState::Playing; }, 3));
    player->stop();
    EXPECT_EQ(player->playState(), PlayState::Stopped);
}

TEST_F(MediaPlayerWindow, AFileThatIsMissingOrNotAVideoIsAnError)
{
    make_player(true);
    auto missing = player->set_url("/nonexistent/folder/click.avi");
    ASSERT_TRUE(missing.is_error());
    EXPECT_EQ(missing.error().code, platform::media::MediaError::FileNotFound);
    EXPECT_NE(missing.error().message.find("/nonexistent/folder/click.avi"), std::string::npos);
    EXPECT_FALSE(player->currentItem());

    std::string folder = testsupport::make_test_folder("media_player_bad");
    std::ofstream(folder + "notes.avi") << "these are not moving pictures\n";
    auto garbage = player->set_url(folder + "notes.avi");
    ASSERT_TRUE(garbage.is_error());
    EXPECT_EQ(garbage.error().code, platform::media::MediaError::CannotOpen);
    EXPECT_FALSE(player->currentItem());
    EXPECT_NE(player->playState(), PlayState::Playing);

    // The player is still usable afterwards.
    ASSERT_FALSE(player->set_url(video).is_error());
    EXPECT_TRUE(wait_for([&] { return player->playState() == PlayState::Playing; }, 5));
}

TEST_F(MediaPlayerWindow, ClosingWhilePlayingStopsAndLeavesNothingBehind)
{
    make_player(true);
    ASSERT_FALSE(player->set_url(video).is_error());
    ASSERT_TRUE(wait_for([&] { return player->playState() == PlayState::Playing; }, 5));
    ASSERT_TRUE(wait_for([&] { return shows_the_field(); }, 3));
    size_t changes = states.size();
    player.reset();
    // The pipeline's late messages reach no freed player, and the window no
    // longer holds the video.
    wait_for([] { return false; }, 1);
    EXPECT_EQ(states.size(), changes);
    GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
    EXPECT_EQ(g_list_length(children), 0u);
    g_list_free(children);
    EXPECT_TRUE(wait_for([&] { return screen_pixel(player_left + 100, player_top + 100) == 0x000000u; }, 3));
}

TEST_F(MediaPlayerWindow, AHandlerMayCloseThePlayerWhileItOpensAFile)
{
    // The tutorial window can be closed (Esc) the moment the video starts to open.
    make_player(true);
    MediaPlayer* raw = player.get();
    raw->on_status_change([this] {
        if (player && player->playState() == PlayState::Transitioning)
            player.reset();
    });
    auto opened = raw->set_url(video);
    EXPECT_TRUE(opened.is_error());
    EXPECT_FALSE(player);
    wait_for([] { return false; }, 1);
}

TEST(MediaPlayerCreation, WithoutTheMediaFrameworksPluginsGivesAReadableError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A framework with no plug-ins at all, in a fresh process.
            std::string folder = testsupport::make_test_folder("media_no_plugins");
            setenv("GST_PLUGIN_SYSTEM_PATH_1_0", (folder + "none").c_str(), 1);
            setenv("GST_PLUGIN_PATH_1_0", (folder + "none").c_str(), 1);
            setenv("GST_REGISTRY_1_0", (folder + "registry.bin").c_str(), 1);
            auto session = testsupport::XSession::start(320, 240);
            for (auto const& [name, value] : session->environment())
                setenv(name.c_str(), value.c_str(), 1);
            if (!gtk_init_check(nullptr, nullptr)) {
                session.reset();
                std::_Exit(2);
            }
            auto created = platform::media::create_in_container(gtk_fixed_new());
            bool readable = created.is_error() && created.error().code == platform::media::MediaError::CannotCreate
                && created.error().message.find("playbin") != std::string::npos;
            std::fprintf(stderr, "%s\n", created.is_error() ? created.error().message.c_str() : "created");
            // The display goes before the quick exit, or it would outlive the test.
            session.reset();
            std::_Exit(readable ? 0 : 1);
        },
        testing::ExitedWithCode(0), "playbin");
}

}

// The same player in a kit window, the way the tutorial window embeds it.
namespace {

TEST(MediaPlayerInAKitWindow, ShowsTheVideoWhereItIsPlaced)
{
    ASSERT_TRUE(display());
    {
        platform::ui::Form form(platform::ui::BorderStyle::None);
        form.set_background(0x000000);
        form.set_bounds(0, 0, 1024, 768);
        form.show();
        auto created = MediaPlayer::create(form);
        ASSERT_FALSE(created.is_error()) << created.error().message;
        auto player = created.release_value();
        player->set_left(40);
        player->set_top(20);
        player->set_width(350);
        player->set_height(304);
        player->set_visible(true);
        ASSERT_FALSE(player->set_url(video).is_error());
        auto field = [] {
            pump();
            GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 0, 0, 1024, 768);
            if (!shot)
                return false;
            auto pixel = [&](int x, int y) {
                guchar const* p = gdk_pixbuf_get_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot) + x * gdk_pixbuf_get_n_channels(shot);
                return std::array<int, 3> { p[0], p[1], p[2] };
            };
            // Half size: the meadow at (50, 50) of the picture; black beside the player.
            auto inside = pixel(40 + 50, 20 + 50);
            auto beside = pixel(40 + 360, 20 + 50);
            bool ok = inside[1] > 120 && inside[1] > inside[0] + 20 && beside == std::array<int, 3> { 0, 0, 0 };
            g_object_unref(shot);
            return ok;
        };
        EXPECT_TRUE(testsupport::eventually(field, std::chrono::seconds(5)));
        player.reset();
    }
    pump();
}

}
