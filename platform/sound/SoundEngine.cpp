#include "platform/sound/SoundEngine.h"

#include <gst/gst.h>

namespace platform::sound {

struct Sound::Impl {
    GstElement* pipeline = nullptr;
    ~Impl()
    {
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }
    // Nobody runs a main loop for the pipeline: its messages are dropped here.
    void drain()
    {
        GstBus* bus = gst_element_get_bus(pipeline);
        while (GstMessage* message = gst_bus_pop(bus))
            gst_message_unref(message);
        gst_object_unref(bus);
    }
};

Sound::Sound(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }
Sound::~Sound() = default;

void Sound::stop()
{
    m_impl->drain();
    gst_element_set_state(m_impl->pipeline, GST_STATE_PAUSED);
}

void Sound::play()
{
    ++m_plays;
    m_impl->drain();
    // A flush seek to the start of the pipeline built once: about a
    // millisecond to the sink.
    gst_element_seek_simple(m_impl->pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
    gst_element_set_state(m_impl->pipeline, GST_STATE_PLAYING);
}

ErrorOr<std::unique_ptr<SoundEngine>> SoundEngine::create()
{
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        std::string message = error ? error->message : "GStreamer does not start";
        if (error)
            g_error_free(error);
        return Error { 1, message };
    }
    return std::unique_ptr<SoundEngine>(new SoundEngine());
}

SoundEngine::~SoundEngine() = default;

ErrorOr<void> SoundEngine::init(uint64_t window_id)
{
    m_window = window_id;
    return {};
}

ErrorOr<void> SoundEngine::load(std::string const& path, std::string const& name)
{
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR))
        return Error { 2, path + ": no such sound file" };
    auto impl = std::make_unique<Sound::Impl>();
    impl->pipeline = gst_pipeline_new(name.c_str());
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* parse = gst_element_factory_make("wavparse", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
    if (!source || !parse || !convert || !resample || !sink) {
        for (GstElement* e : { source, parse, convert, resample, sink })
            if (e)
                gst_object_unref(e);
        return Error { 3, "the GStreamer elements for wave files are missing" };
    }
    g_object_set(source, "location", path.c_str(), nullptr);
    gst_bin_add_many(GST_BIN(impl->pipeline), source, parse, convert, resample, sink, nullptr);
    if (!gst_element_link_many(source, parse, convert, resample, sink, nullptr))
        return Error { 3, "the wave pipeline does not link" };
    // Ready to play at once: prerolled and paused at the start.
    if (gst_element_set_state(impl->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return Error { 4, path + ": cannot be played" };
    GstState state;
    if (gst_element_get_state(impl->pipeline, &state, nullptr, 2 * GST_SECOND) == GST_STATE_CHANGE_FAILURE)
        return Error { 4, path + ": cannot be played" };
    m_sounds[name] = std::make_unique<Sound>(std::move(impl));
    return {};
}

Sound* SoundEngine::sound(std::string const& name)
{
    auto found = m_sounds.find(name);
    return found == m_sounds.end() ? nullptr : found->second.get();
}

}
