#pragma once

// The sound part of the typing game's engine, a shared library of its own
// (libmorvane_sound.so, registered like the engine): short wave files loaded
// under a name, each restarted from its beginning when played again.
// GStreamer only in the .cpp file; a machine without a sound device plays
// into nothing.

#include "platform/core/Error.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform::sound {

class Sound {
public:
    ~Sound();
    Sound(Sound const&) = delete;
    Sound& operator=(Sound const&) = delete;

    void stop();
    // From the beginning, whatever it was doing.
    void play();
    // Times play() was called (for tests; the sound itself cannot be heard there).
    int plays() const { return m_plays; }

    struct Impl;
    explicit Sound(std::unique_ptr<Impl>);

private:
    std::unique_ptr<Impl> m_impl;
    int m_plays = 0;
};

class SoundEngine {
public:
    static ErrorOr<std::unique_ptr<SoundEngine>> create();
    ~SoundEngine();

    // The window the sound belongs to (kept for the classic call shape; the
    // sound plays whichever window is active).
    ErrorOr<void> init(uint64_t window_id);
    // Loads the wave file and keeps it ready under the name.
    ErrorOr<void> load(std::string const& path, std::string const& name);
    // The sound of that name, or nullptr.
    Sound* sound(std::string const& name);

private:
    SoundEngine() = default;
    std::map<std::string, std::unique_ptr<Sound>> m_sounds;
    uint64_t m_window = 0;
};

}
