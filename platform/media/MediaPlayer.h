#pragma once

// The media player control that the tutorial window embeds: one video file,
// played at a given place and size inside a kit window, with the settings,
// play state and position controls of the classic player control.
//
// Play states carry the classic control's numbers, so code that compares
// playState() with 1 (stopped) or 8 (media ended) reads as it always did.

#include "platform/core/Error.h"
#include "platform/ui/Forward.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::media {

namespace PlayState {
inline constexpr int Undefined = 0;
inline constexpr int Stopped = 1;
inline constexpr int Paused = 2;
inline constexpr int Playing = 3;
inline constexpr int MediaEnded = 8;
inline constexpr int Transitioning = 9;
inline constexpr int Ready = 10;
}

// Error numbers of create() and set_url().
namespace MediaError {
inline constexpr int CannotCreate = 429;   // the player component is missing (no GStreamer, playbin or video sink)
inline constexpr int FileNotFound = 53;    // the file named by set_url() does not exist
inline constexpr int CannotOpen = 5;       // the file exists but cannot be played
}

// The item being played: present from set_url() until the player is closed.
struct MediaItem {
    std::string url;
    double duration = 0;   // seconds; 0 until the file has been opened
};

class MediaPlayer {
public:
    // Makes the player inside the host window. It starts hidden, at (0, 0)
    // with size 0 x 0. Fails with MediaError::CannotCreate and a description
    // naming what is missing when the media framework, its player or its
    // video output cannot be made. The host window must outlive the player.
    static ErrorOr<std::unique_ptr<MediaPlayer>> create(platform::ui::Form& host);

    // Starts the media framework and loads the parts create() needs on a
    // thread of its own, so that a program that will soon make a player (a
    // game before its tutorial) does its other start-up work meanwhile.
    // create() waits for it and answers exactly as without it. Call it after
    // the toolkit has started (platform::ui::initialize).
    static void prepare();

    // Stops playing and removes the player from its window.
    ~MediaPlayer();
    MediaPlayer(MediaPlayer const&) = delete;
    MediaPlayer& operator=(MediaPlayer const&) = delete;

    // The version of the player control interface this layer implements,
    // as "major.minor.build.revision" (see docs/platform-media.md).
    static std::string versionInfo();

    // Place and size in the host window's pixels; visibility.
    void set_left(int);
    void set_top(int);
    void set_width(int);
    void set_height(int);
    void set_visible(bool);
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    bool visible() const;

    // Settings. autoStart: set_url() starts playing at once. balance -100 (left)
    // .. 100 (right); volume 0..100; values outside are clamped.
    void set_autoStart(bool);
    void set_balance(int);
    void set_mute(bool);
    void set_volume(int);
    bool autoStart() const;
    int balance() const;
    bool mute() const;
    int volume() const;

    // stretchToFit false: the picture keeps its proportions inside the player
    // rectangle (black bars); true: it fills the rectangle.
    void set_stretchToFit(bool);
    bool stretchToFit() const;
    // "full" or "none". The kit's player draws no controls of its own in
    // either mode; other texts are refused and the mode is kept.
    void set_uiMode(std::string const&);
    std::string const& uiMode() const;

    // Opens a file (a path or a file: URL). With autoStart it starts playing.
    // A missing or unplayable file gives an error; the player stays usable.
    ErrorOr<void> set_url(std::string const& path);
    std::string const& url() const;

    // 1 stopped, 2 paused, 3 playing, 8 media ended, 9 transitioning, 10 ready.
    int playState() const;

    // The item set by set_url(), with its duration once known.
    std::optional<MediaItem> currentItem() const;

    // Controls.
    void play();
    void pause();
    void stop();
    // Seconds from the start. Setting it seeks; at or beyond the end the last
    // frame stays on screen.
    double current_position() const;
    void set_current_position(double seconds);

    // Fired on every change of playState() (after the change).
    void on_status_change(std::function<void()>);

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    explicit MediaPlayer(std::unique_ptr<Impl>);
    friend struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}
