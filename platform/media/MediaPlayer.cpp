// The media player over GStreamer: playbin with the GTK video sink, its
// widget placed in the host window's GtkFixed or GtkLayout. All of it runs on the user
// interface thread; the pipeline's messages arrive through a bus watch on the
// default main context, which the toolkit's main loop and wait loops run.

#include "platform/media/MediaPlayer.h"
#include "platform/media/SoundDevices.h"
#include "platform/media/gtk/GstPlayer.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace platform::media {

namespace {

// How long set_url() waits for the file to open before it lets the opening
// finish in the background.
constexpr auto open_wait = std::chrono::seconds(5);

// Seeking this much before the end shows the last frame of any frame rate.
constexpr double end_margin = 0.001;

Error cannot_create(std::string what)
{
    return Error { MediaError::CannotCreate, "Cannot create the media player: " + std::move(what) };
}

std::string text_of(GError* error, char const* fallback)
{
    std::string text = error && error->message ? error->message : fallback;
    if (error)
        g_error_free(error);
    return text;
}

}

struct MediaPlayer::Impl {
    GtkWidget* container = nullptr;
    GtkWidget* widget = nullptr;      // the sink's widget; we hold a reference
    GstElement* playbin = nullptr;
    GstElement* panorama = nullptr;   // owned by playbin; may be missing
    guint bus_watch = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    int left = 0, top = 0, width = 0, height = 0;
    bool visible = false;

    // The classic control's defaults.
    bool auto_start = true;
    int balance = 0;
    bool mute = false;
    int volume = 50;
    bool stretch = false;
    std::string ui_mode = "full";

    std::string url;
    bool has_item = false;
    double duration = 0;
    int state = PlayState::Undefined;
    bool play_when_open = false;
    bool opened = false;
    std::string open_error;
    std::optional<double> held_at;    // the position shown while the last frame is held
    std::function<void()> on_status;

    static std::unique_ptr<MediaPlayer> make(std::unique_ptr<Impl> impl)
    {
        return std::unique_ptr<MediaPlayer>(new MediaPlayer(std::move(impl)));
    }

    ~Impl()
    {
        *alive = false;
        if (playbin) {
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(playbin);
        }
        if (bus_watch)
            g_source_remove(bus_watch);
        if (widget) {
            if (container && gtk_widget_get_parent(widget) == container)
                gtk_container_remove(GTK_CONTAINER(container), widget);
            g_object_unref(widget);
        }
    }

    void set_state(int value)
    {
        if (value == state)
            return;
        state = value;
        if (on_status) {
            // The handler may destroy the player: nothing of it is touched after.
            auto handler = on_status;
            handler();
        }
    }

    // Without a sound device the video plays silently at its own pace. Asked
    // when the first file opens, not when the player is made: listing the
    // sound devices is a good part of making a player, and a player that
    // never plays (the tutorial's probe, a tutorial without its video) needs
    // no sound. The pipeline is stopped here, so its sink may change.
    bool audio_sink_chosen = false;
    void choose_audio_sink()
    {
        if (audio_sink_chosen)
            return;
        audio_sink_chosen = true;
        if (sound_output_devices() == 0) {
            if (GstElement* silent = gst_element_factory_make("fakesink", nullptr)) {
                g_object_set(silent, "sync", TRUE, nullptr);
                g_object_set(playbin, "audio-sink", silent, nullptr);
            }
        }
    }

    void update_duration()
    {
        gint64 nanoseconds = 0;
        if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &nanoseconds) && nanoseconds > 0)
            duration = double(nanoseconds) / GST_SECOND;
    }

    void place()
    {
        if (!widget || !container)
            return;
        if (GTK_IS_LAYOUT(container))
            gtk_layout_move(GTK_LAYOUT(container), widget, left, top);
        else
            gtk_fixed_move(GTK_FIXED(container), widget, left, top);
        // A size of 0 still asks GTK for one pixel; hide the widget then instead.
        gtk_widget_set_size_request(widget, std::max(width, 1), std::max(height, 1));
        gtk_widget_set_visible(widget, visible && width > 0 && height > 0);
    }

    void apply_volume()
    {
        double linear = gst_stream_volume_convert_volume(GST_STREAM_VOLUME_FORMAT_CUBIC, GST_STREAM_VOLUME_FORMAT_LINEAR, volume / 100.0);
        g_object_set(playbin, "volume", linear, "mute", gboolean(mute), nullptr);
    }

    void seek(double seconds)
    {
        gst_element_seek_simple(playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
            gint64(seconds * GST_SECOND));
    }

    void handle(GstMessage* message)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            open_error = text_of(error, "the file cannot be played");
            gst_element_set_state(playbin, GST_STATE_NULL);
            has_item = false;
            opened = false;
            play_when_open = false;
            held_at.reset();
            set_state(PlayState::Stopped);
            break;
        }
        case GST_MESSAGE_EOS:
            update_duration();
            held_at = duration;
            set_state(PlayState::MediaEnded);
            break;
        case GST_MESSAGE_ASYNC_DONE:
            if (!has_item)
                break;
            update_duration();
            if (!opened) {
                opened = true;
                if (play_when_open) {
                    play_when_open = false;
                    gst_element_set_state(playbin, GST_STATE_PLAYING);
                } else {
                    set_state(PlayState::Ready);
                }
            }
            break;
        case GST_MESSAGE_DURATION_CHANGED:
            update_duration();
            break;
        case GST_MESSAGE_STATE_CHANGED:
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(playbin)) {
                GstState old_state, new_state, pending;
                gst_message_parse_state_changed(message, &old_state, &new_state, &pending);
                if (new_state == GST_STATE_PLAYING && has_item && !held_at)
                    set_state(PlayState::Playing);
            }
            break;
        default:
            break;
        }
    }

    static gboolean on_bus(GstBus*, GstMessage* message, gpointer data)
    {
        static_cast<Impl*>(data)->handle(message);
        return TRUE;
    }
};

MediaPlayer::MediaPlayer(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

MediaPlayer::~MediaPlayer() = default;

namespace {

// The thread of prepare(), until a player is made.
std::mutex g_preparing_mutex;
std::thread* g_preparing = nullptr;

void wait_for_preparation()
{
    std::lock_guard guard(g_preparing_mutex);
    if (g_preparing) {
        g_preparing->join();
        delete g_preparing;
        g_preparing = nullptr;
    }
}

}

void MediaPlayer::prepare()
{
    std::lock_guard guard(g_preparing_mutex);
    if (g_preparing)
        return;
    g_preparing = new std::thread([] {
        // GStreamer's start (its registry of plug-ins) and the plug-ins of
        // the elements create() makes; both may run on any thread. Their
        // results are not kept: create() asks again and finds them ready.
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return;
        for (char const* name : { "playbin", "gtksink", "audioconvert", "audiopanorama" }) {
            if (GstElementFactory* factory = gst_element_factory_find(name)) {
                if (GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
                    gst_object_unref(loaded);
                gst_object_unref(factory);
            }
        }
    });
}

ErrorOr<std::unique_ptr<MediaPlayer>> create_in_container(GtkWidget* fixed)
{
    wait_for_preparation();
    if (!fixed || !(GTK_IS_FIXED(fixed) || GTK_IS_LAYOUT(fixed)))
        return cannot_create("no window to show the video in");
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error))
        return cannot_create("GStreamer cannot start: " + text_of(error, "unknown reason"));

    auto impl = std::make_unique<MediaPlayer::Impl>();
    impl->container = fixed;
    impl->playbin = gst_element_factory_make("playbin", nullptr);
    if (!impl->playbin)
        return cannot_create("the GStreamer element 'playbin' is missing (gstreamer1.0-plugins-base)");
    gst_object_ref_sink(impl->playbin);
    GstElement* sink = gst_element_factory_make("gtksink", nullptr);
    if (!sink)
        return cannot_create("the GStreamer element 'gtksink' is missing (gstreamer1.0-gtk3)");
    g_object_get(sink, "widget", &impl->widget, nullptr);
    if (!impl->widget) {
        gst_object_unref(sink);
        return cannot_create("the GTK video sink has no widget");
    }
    g_object_set(sink, "force-aspect-ratio", TRUE, nullptr);
    g_object_set(impl->playbin, "video-sink", sink, nullptr);

    // Balance through a panorama filter, where the plug-in is installed.
    if (GstElement* filter = gst_parse_bin_from_description("audioconvert ! audiopanorama name=balance", TRUE, nullptr)) {
        impl->panorama = gst_bin_get_by_name(GST_BIN(filter), "balance");
        if (impl->panorama) {
            gst_object_unref(impl->panorama); // the bin keeps it alive
            g_object_set(impl->playbin, "audio-filter", filter, nullptr);
        } else {
            gst_object_unref(filter);
        }
    }
    impl->apply_volume();

    GstBus* bus = gst_element_get_bus(impl->playbin);
    impl->bus_watch = gst_bus_add_watch(bus, &MediaPlayer::Impl::on_bus, impl.get());
    gst_object_unref(bus);

    gtk_widget_set_no_show_all(impl->widget, TRUE);
    gtk_widget_set_visible(impl->widget, FALSE);
    if (GTK_IS_LAYOUT(fixed))
        gtk_layout_put(GTK_LAYOUT(fixed), impl->widget, 0, 0);
    else
        gtk_fixed_put(GTK_FIXED(fixed), impl->widget, 0, 0);
    impl->place();
    return MediaPlayer::Impl::make(std::move(impl));
}

GtkWidget* video_widget(MediaPlayer& player) { return player.impl().widget; }

std::string MediaPlayer::versionInfo() { return "12.0.1.0"; }

void MediaPlayer::set_left(int value) { m_impl->left = value; m_impl->place(); }
void MediaPlayer::set_top(int value) { m_impl->top = value; m_impl->place(); }
void MediaPlayer::set_width(int value) { m_impl->width = std::max(value, 0); m_impl->place(); }
void MediaPlayer::set_height(int value) { m_impl->height = std::max(value, 0); m_impl->place(); }
void MediaPlayer::set_visible(bool value) { m_impl->visible = value; m_impl->place(); }
int MediaPlayer::left() const { return m_impl->left; }
int MediaPlayer::top() const { return m_impl->top; }
int MediaPlayer::width() const { return m_impl->width; }
int MediaPlayer::height() const { return m_impl->height; }
bool MediaPlayer::visible() const { return m_impl->visible; }

void MediaPlayer::set_autoStart(bool value) { m_impl->auto_start = value; }
bool MediaPlayer::autoStart() const { return m_impl->auto_start; }

void MediaPlayer::set_balance(int value)
{
    m_impl->balance = std::clamp(value, -100, 100);
    if (m_impl->panorama)
        g_object_set(m_impl->panorama, "panorama", gfloat(m_impl->balance / 100.0), nullptr);
}
int MediaPlayer::balance() const { return m_impl->balance; }

void MediaPlayer::set_mute(bool value) { m_impl->mute = value; m_impl->apply_volume(); }
bool MediaPlayer::mute() const { return m_impl->mute; }
void MediaPlayer::set_volume(int value) { m_impl->volume = std::clamp(value, 0, 100); m_impl->apply_volume(); }
int MediaPlayer::volume() const { return m_impl->volume; }

void MediaPlayer::set_stretchToFit(bool value)
{
    m_impl->stretch = value;
    GstElement* sink = nullptr;
    g_object_get(m_impl->playbin, "video-sink", &sink, nullptr);
    if (sink) {
        g_object_set(sink, "force-aspect-ratio", gboolean(!value), nullptr);
        gst_object_unref(sink);
    }
}
bool MediaPlayer::stretchToFit() const { return m_impl->stretch; }

void MediaPlayer::set_uiMode(std::string const& mode)
{
    if (mode == "full" || mode == "none")
        m_impl->ui_mode = mode;
}
std::string const& MediaPlayer::uiMode() const { return m_impl->ui_mode; }

ErrorOr<void> MediaPlayer::set_url(std::string const& requested)
{
    // A copy: the caller's text may belong to something a handler closes.
    std::string const path = requested;
    auto& impl = *m_impl;
    gst_element_set_state(impl.playbin, GST_STATE_NULL);
    impl.has_item = false;
    impl.opened = false;
    impl.play_when_open = false;
    impl.duration = 0;
    impl.held_at.reset();
    impl.open_error.clear();
    impl.url = path;
    if (path.empty()) {
        impl.set_state(PlayState::Undefined);
        return {};
    }

    std::string file_name = path;
    if (path.rfind("file:", 0) == 0) {
        gchar* name = g_filename_from_uri(path.c_str(), nullptr, nullptr);
        if (!name) {
            impl.set_state(PlayState::Undefined);
            return Error { MediaError::FileNotFound, "Not a file address: " + path };
        }
        file_name = name;
        g_free(name);
    }
    if (!g_file_test(file_name.c_str(), G_FILE_TEST_IS_REGULAR)) {
        impl.set_state(PlayState::Undefined);
        return Error { MediaError::FileNotFound, "File not found: " + path };
    }
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(file_name.c_str(), &error);
    if (!uri) {
        impl.set_state(PlayState::Undefined);
        return Error { MediaError::CannotOpen, "Cannot open " + path + ": " + text_of(error, "bad file name") };
    }
    g_object_set(impl.playbin, "uri", uri, nullptr);
    g_free(uri);
    impl.choose_audio_sink();

    impl.has_item = true;
    impl.play_when_open = impl.auto_start;
    auto alive = impl.alive;
    impl.set_state(PlayState::Transitioning);
    if (!*alive)
        return Error { MediaError::CannotOpen, "The player was closed while opening " + path };
    if (gst_element_set_state(impl.playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE && impl.open_error.empty())
        impl.open_error = "the media framework refused the file";

    // Wait for the file to open (or fail), keeping the windows alive. The
    // messages are taken here and handled as the bus watch would.
    GstBus* bus = gst_element_get_bus(impl.playbin);
    auto deadline = std::chrono::steady_clock::now() + open_wait;
    while (*alive && impl.has_item && !impl.opened && impl.open_error.empty() && std::chrono::steady_clock::now() < deadline) {
        if (GstMessage* message = gst_bus_timed_pop(bus, 5 * GST_MSECOND)) {
            impl.handle(message);
            gst_message_unref(message);
        }
        while (*alive && g_main_context_iteration(nullptr, FALSE)) { }
    }
    gst_object_unref(bus);
    if (!*alive)
        return Error { MediaError::CannotOpen, "The player was closed while opening " + path };
    if (!impl.open_error.empty()) {
        std::string why = impl.open_error;
        gst_element_set_state(impl.playbin, GST_STATE_NULL);
        impl.has_item = false;
        impl.set_state(PlayState::Undefined);
        return Error { MediaError::CannotOpen, "Cannot play " + path + ": " + why };
    }
    return {};
}

std::string const& MediaPlayer::url() const { return m_impl->url; }

int MediaPlayer::playState() const { return m_impl->state; }

std::optional<MediaItem> MediaPlayer::currentItem() const
{
    if (!m_impl->has_item)
        return std::nullopt;
    return MediaItem { m_impl->url, m_impl->duration };
}

void MediaPlayer::play()
{
    auto& impl = *m_impl;
    if (!impl.has_item)
        return;
    if (!impl.opened) {
        impl.play_when_open = true;
        return;
    }
    if (impl.held_at) {
        // Playing again after the end starts from the beginning.
        impl.held_at.reset();
        impl.seek(0);
    }
    gst_element_set_state(impl.playbin, GST_STATE_PLAYING);
}

void MediaPlayer::pause()
{
    auto& impl = *m_impl;
    if (!impl.has_item || !impl.opened || impl.state == PlayState::MediaEnded)
        return;
    gst_element_set_state(impl.playbin, GST_STATE_PAUSED);
    impl.set_state(PlayState::Paused);
}

void MediaPlayer::stop()
{
    auto& impl = *m_impl;
    if (!impl.has_item)
        return;
    impl.play_when_open = false;
    impl.held_at.reset();
    gst_element_set_state(impl.playbin, GST_STATE_PAUSED);
    if (impl.opened)
        impl.seek(0);
    impl.set_state(PlayState::Stopped);
}

double MediaPlayer::current_position() const
{
    auto& impl = *m_impl;
    if (!impl.has_item)
        return 0;
    if (impl.held_at)
        return *impl.held_at;
    gint64 nanoseconds = 0;
    if (!gst_element_query_position(impl.playbin, GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0)
        return 0;
    return double(nanoseconds) / GST_SECOND;
}

void MediaPlayer::set_current_position(double seconds)
{
    auto& impl = *m_impl;
    if (!impl.has_item || !impl.opened || std::isnan(seconds))
        return;
    seconds = std::max(seconds, 0.0);
    if (impl.duration > 0 && seconds >= impl.duration - end_margin) {
        // Hold the last frame: pause on it and report the end.
        bool was_running = impl.state == PlayState::Playing || impl.state == PlayState::MediaEnded;
        impl.held_at = impl.duration;
        gst_element_set_state(impl.playbin, GST_STATE_PAUSED);
        impl.seek(std::max(impl.duration - end_margin, 0.0));
        if (was_running)
            impl.set_state(PlayState::MediaEnded);
        return;
    }
    bool was_ended = impl.state == PlayState::MediaEnded;
    impl.held_at.reset();
    if (was_ended)
        gst_element_set_state(impl.playbin, GST_STATE_PAUSED);
    impl.seek(seconds);
    if (was_ended)
        impl.set_state(PlayState::Paused);
}

void MediaPlayer::on_status_change(std::function<void()> handler) { m_impl->on_status = std::move(handler); }

}
