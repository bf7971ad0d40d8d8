#include "platform/sound/SoundEngine.h"

// The casts below are plain: the type checks would call into GStreamer
// directly.
#define G_DISABLE_CAST_CHECKS
#include <gst/gst.h>

#include <dlfcn.h>
#include <type_traits>

namespace platform::sound {

namespace {

// GStreamer is loaded when a sound engine is made, not with the library: a
// game that plays no sound (no sound device) never maps it.
struct Gst {
    decltype(&gst_init_check) init_check;
    decltype(&gst_element_set_state) element_set_state;
    decltype(&gst_element_get_state) element_get_state;
    decltype(&gst_element_get_bus) element_get_bus;
    decltype(&gst_element_seek_simple) element_seek_simple;
    decltype(&gst_element_factory_make) element_factory_make;
    decltype(&gst_element_link_many) element_link_many;
    decltype(&gst_bin_add_many) bin_add_many;
    decltype(&gst_pipeline_new) pipeline_new;
    decltype(&gst_bus_pop) bus_pop;
    decltype(&gst_object_unref) object_unref;
    decltype(&gst_mini_object_unref) mini_object_unref;
};

Gst s_gst {};

// Loads the library and its functions once; false when it or one of them is missing.
bool load_gst()
{
    static bool const loaded = [] {
        void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        bool all = true;
        auto get = [&](auto& function, char const* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            all = all && function;
        };
        get(s_gst.init_check, "gst_init_check");
        get(s_gst.element_set_state, "gst_element_set_state");
        get(s_gst.element_get_state, "gst_element_get_state");
        get(s_gst.element_get_bus, "gst_element_get_bus");
        get(s_gst.element_seek_simple, "gst_element_seek_simple");
        get(s_gst.element_factory_make, "gst_element_factory_make");
        get(s_gst.element_link_many, "gst_element_link_many");
        get(s_gst.bin_add_many, "gst_bin_add_many");
        get(s_gst.pipeline_new, "gst_pipeline_new");
        get(s_gst.bus_pop, "gst_bus_pop");
        get(s_gst.object_unref, "gst_object_unref");
        get(s_gst.mini_object_unref, "gst_mini_object_unref");
        return all;
    }();
    return loaded;
}

}

struct Sound::Impl {
    GstElement* pipeline = nullptr;
    ~Impl()
    {
        if (pipeline) {
            s_gst.element_set_state(pipeline, GST_STATE_NULL);
            s_gst.object_unref(pipeline);
        }
    }
    // Nobody runs a main loop for the pipeline: its messages are dropped here.
    void drain()
    {
        GstBus* bus = s_gst.element_get_bus(pipeline);
        while (GstMessage* message = s_gst.bus_pop(bus))
            s_gst.mini_object_unref(GST_MINI_OBJECT_CAST(message));
        s_gst.object_unref(bus);
    }
};

Sound::Sound(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }
Sound::~Sound() = default;

void Sound::stop()
{
    m_impl->drain();
    s_gst.element_set_state(m_impl->pipeline, GST_STATE_PAUSED);
}

void Sound::play()
{
    ++m_plays;
    m_impl->drain();
    // A flush seek to the start of the pipeline built once: about a
    // millisecond to the sink.
    s_gst.element_seek_simple(m_impl->pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
    s_gst.element_set_state(m_impl->pipeline, GST_STATE_PLAYING);
}

ErrorOr<std::unique_ptr<SoundEngine>> SoundEngine::create()
{
    if (!load_gst())
        return Error { 1, "GStreamer is not installed" };
    GError* error = nullptr;
    if (!s_gst.init_check(nullptr, nullptr, &error)) {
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
    impl->pipeline = s_gst.pipeline_new(name.c_str());
    GstElement* source = s_gst.element_factory_make("filesrc", nullptr);
    GstElement* parse = s_gst.element_factory_make("wavparse", nullptr);
    GstElement* convert = s_gst.element_factory_make("audioconvert", nullptr);
    GstElement* resample = s_gst.element_factory_make("audioresample", nullptr);
    GstElement* sink = s_gst.element_factory_make("autoaudiosink", nullptr);
    if (!source || !parse || !convert || !resample || !sink) {
        for (GstElement* e : { source, parse, convert, resample, sink })
            if (e)
                s_gst.object_unref(e);
        return Error { 3, "the GStreamer elements for wave files are missing" };
    }
    g_object_set(source, "location", path.c_str(), nullptr);
    s_gst.bin_add_many(GST_BIN(impl->pipeline), source, parse, convert, resample, sink, nullptr);
    if (!s_gst.element_link_many(source, parse, convert, resample, sink, nullptr))
        return Error { 3, "the wave pipeline does not link" };
    // Ready to play at once: prerolled and paused at the start.
    if (s_gst.element_set_state(impl->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return Error { 4, path + ": cannot be played" };
    GstState state;
    if (s_gst.element_get_state(impl->pipeline, &state, nullptr, 2 * GST_SECOND) == GST_STATE_CHANGE_FAILURE)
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
